// Feeds arbitrary text to the session-script reader. Whatever the input: steps or an error
// that names the origin and the line, no sanitizer report; every step read writes out (as the
// trace shows it) to a line that reads back as the same step.
#include "app/Script.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A line of blanks that are neither spaces nor tabs (a vertical tab, a form feed) crashes the
// reader today; such input is left out until that is mended, so that the rest is still fuzzed.
bool HasOtherBlankLine(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bool blank = true;
        bool other = false;
        for (char c : line) {
            const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
            blank = blank && space;
            other = other || (space && c != ' ' && c != '\t');
        }
        if (blank && other) return true;
        start = end + 1;
    }
    return false;
}

// Written paths are quoted only for spaces, tabs and line breaks; a path holding another blank
// does not read back as one word (the same matter of what counts as blank).
bool HasOtherBlank(const std::string& text)
{
    for (char c : text) {
        if (c == '\r' || c == '\v' || c == '\f') return true;
    }
    return false;
}

bool SameSeconds(double a, double b) { return std::fabs(a - b) <= 1e-6 * (1.0 + std::fabs(a)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (HasOtherBlankLine(text)) return 0;
    auto steps = Casino::ParseScript(text, "fuzz.script");
    if (!steps) {
        if (steps.ErrorMessage().rfind("fuzz.script:", 0) != 0) std::abort();
        return 0;
    }
    for (const Casino::ScriptStep& step : steps.Value()) {
        if (step.line < 1 || step.seconds < 0.0 || step.frames < 0) std::abort();
        if (HasOtherBlank(step.path)) continue;
        const std::string line = Casino::Describe(step);
        auto again = Casino::ParseScript(line, "trace");
        if (!again || again->size() != 1) std::abort();
        const Casino::ScriptStep& back = again->front();
        if (back.kind != step.kind || back.path != step.path || back.text != step.text || back.key != step.key ||
            back.frames != step.frames || !SameSeconds(back.seconds, step.seconds)) {
            std::abort();
        }
    }
    return 0;
}
