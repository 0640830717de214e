// Feeds arbitrary text to the session-script reader. Whatever the input: steps or an error
// that names the origin and the line, no sanitizer report; every step read writes out (as the
// trace shows it) to a line that reads back as the same step.
#include "app/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool SameSeconds(double a, double b) { return std::fabs(a - b) <= 1e-6 * (1.0 + std::fabs(a)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto steps = Casino::ParseScript(text, "fuzz.script");
    if (!steps) {
        if (steps.ErrorMessage().rfind("fuzz.script:", 0) != 0) std::abort();
        return 0;
    }
    for (const Casino::ScriptStep& step : steps.Value()) {
        if (step.line < 1 || step.seconds < 0.0 || step.frames < 0) std::abort();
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
