/*
 * Translates session scripts between text and ScriptStep values; it runs none of the steps.
 * ParseScript cuts the text into lines, SplitWords cuts a line into words, and ParseStep checks
 * the words against the form of the step and fills in the fields that its kind uses. Describe goes
 * the other way and writes a step back as a script line, with Quote undoing what SplitWords does
 * to quoted words. Both directions share the table FORMS, so a step has the same word when it is
 * read and when it is reported. Parsing stops at the first bad line, with the origin and line
 * number in the message.
 */
#include "app/Script.h"

#include "engine/input/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace Casino {

namespace {

// Ties a step kind to the word that starts its line.
struct StepForm {
    StepKind kind;
    const char* word;
};

// Searched by word in ParseStep and by kind in WordOf, not indexed, so the order of the rows does
// not matter. A new StepKind needs a row here, a case in ParseStep to check its arguments, and a
// look at Describe, whose default writes just the text field.
constexpr StepForm FORMS[] = {
    {StepKind::Tap, "tap"},
    {StepKind::TapText, "tap-text"},
    {StepKind::Type, "type"},
    {StepKind::Key, "key"},
    {StepKind::Wait, "wait"},
    {StepKind::WaitText, "wait-text"},
    {StepKind::WaitPopup, "wait-popup"},
    {StepKind::WaitPage, "wait-page"},
    {StepKind::WaitNoText, "wait-no-text"},
    {StepKind::WaitNoPopup, "wait-no-popup"},
    {StepKind::ExpectText, "expect-text"},
    {StepKind::ExpectNoText, "expect-no-text"},
    {StepKind::ExpectTextAt, "expect-text-at"},
    {StepKind::ExpectPopup, "expect-popup"},
    {StepKind::ExpectNoPopup, "expect-no-popup"},
    {StepKind::ExpectPage, "expect-page"},
    {StepKind::ExpectNoPage, "expect-no-page"},
    {StepKind::Say, "say"},
    {StepKind::Screenshot, "screenshot"},
    {StepKind::WaitTrace, "wait-trace"},
    {StepKind::Press, "press"},
    {StepKind::Hold, "hold"},
    {StepKind::Release, "release"},
    {StepKind::WaitTap, "wait-tap"},
};

// The characters that separate words and make a line blank; a line holding only these is no step.
constexpr std::string_view BLANKS = " \t\v\f\r";

bool IsBlank(char c) { return BLANKS.find(c) != std::string_view::npos; }

// The question mark stands in for a kind without a row in FORMS.
const char* WordOf(StepKind kind)
{
    for (const StepForm& form : FORMS) {
        if (form.kind == kind) return form.word;
    }
    return "?";
}

// Splits a line into words; quoted words keep their blanks and take escapes.
Engine::Result<std::vector<std::string>> SplitWords(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted word only at the start of a word; within a plain word it is an
        // ordinary character, and so is a backslash.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the very last character has nothing to escape and is added as it
                // is; the quote is then still open, so the line fails just below.
                if (c == '\\' && i < line.size()) {
                    const char e = line[i++];
                    if (e == 'n') word += '\n';
                    else if (e == '"' || e == '\\') word += e;
                    else return Engine::MakeError(std::string("unknown escape \\") + e);
                    continue;
                }
                word += c;
            }
            if (!closed) return Engine::MakeError("a quote is not closed");
            // Refuses "a"b, which could otherwise be taken for one word or for two. The end of the
            // line is as good as a blank here.
            if (i < line.size() && !IsBlank(line[i])) {
                return Engine::MakeError("a quoted word runs into the next");
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) word += line[i++];
        }
        // A pair of quotes with nothing between them still adds an empty word, so say "" has its
        // one argument.
        words.push_back(std::move(word));
    }
    return words;
}

// Reads an amount from 0 to 86400, a day in seconds, and returns nothing for anything else. The
// step wait also uses it for a number of frames.
std::optional<double> ParseSeconds(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan" for a double. A NaN would slip through both range
    // comparisons, as they are false for it, so the test for a finite value is needed.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0 || value > 24 * 3600.0) {
        return std::nullopt;
    }
    return value;
}

// Takes the name by value because it is lowered in place, which makes "Escape" and "ESCAPE" the
// same key. "enter" is a second name for return.
std::optional<int> ParseKey(std::string name)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::map<std::string, int> named = {
        {"return", Engine::KeyCode::Return},       {"enter", Engine::KeyCode::Return},
        {"escape", Engine::KeyCode::Escape},       {"backspace", Engine::KeyCode::Backspace},
        {"tab", Engine::KeyCode::Tab},             {"space", Engine::KeyCode::Space},
        {"delete", Engine::KeyCode::Delete},       {"up", Engine::KeyCode::UpArrow},
        {"down", Engine::KeyCode::DownArrow},      {"left", Engine::KeyCode::LeftArrow},
        {"right", Engine::KeyCode::RightArrow},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    // A single letter or digit is its own key code, taken from the lowered character: both "A" and
    // "a" give 97. An empty name fails the size test.
    if (name.size() == 1 && (std::isdigit(static_cast<unsigned char>(name[0])) ||
                             std::islower(static_cast<unsigned char>(name[0])))) {
        return static_cast<int>(name[0]);
    }
    return std::nullopt;
}

// A screen coordinate in pixels: a finite number, at most a hundred thousand either way.
std::optional<float> ParseCoordinate(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || std::fabs(value) > 100'000.0) return std::nullopt;
    return static_cast<float>(value);
}

// Reads "[within S]" after the words a wait-until step needs.
Engine::Result<double> ParseLimit(const std::vector<std::string>& words, std::size_t from)
{
    // from is the index of the first word after the required ones. With from = 2, "wait-text
    // Lobby" has 2 words and gets the default limit, while "wait-text Lobby within 5" has 4 words
    // with "within" at index 2 and gives 5.
    if (words.size() == from) return DEFAULT_WAIT_LIMIT;
    if (words.size() != from + 2 || words[from] != "within") {
        return Engine::MakeError("expected nothing more or \"within SECONDS\"");
    }
    auto seconds = ParseSeconds(words[from + 1]);
    if (!seconds) return Engine::MakeError("bad number of seconds '" + words[from + 1] + "'");
    return *seconds;
}

// Needs at least one word, which ParseScript ensures by skipping blank lines before it splits.
// Fields that the step's kind does not use keep their defaults.
Engine::Result<ScriptStep> ParseStep(const std::vector<std::string>& words)
{
    ScriptStep step;
    const StepForm* form = nullptr;
    for (const StepForm& f : FORMS) {
        if (words[0] == f.word) form = &f;
    }
    if (!form) return Engine::MakeError("unknown step '" + words[0] + "'");
    step.kind = form->kind;
    const std::size_t args = words.size() - 1;
    // Checks the exact number of arguments, not counting the step's own word, and puts the usage
    // into the error.
    auto expect = [&](std::size_t count, const char* usage) -> Engine::Result<void> {
        if (args != count) return Engine::MakeError(std::string("expected: ") + usage);
        return {};
    };
    switch (step.kind) {
    case StepKind::Tap:
        if (auto r = expect(1, "tap PATH"); !r) return r.GetError();
        step.path = words[1];
        break;
    case StepKind::Screenshot:
        if (auto r = expect(1, "screenshot FILE.png"); !r) return r.GetError();
        step.path = words[1];
        break;
    case StepKind::Type:
        if (auto r = expect(2, "type PATH TEXT"); !r) return r.GetError();
        step.path = words[1];
        step.text = words[2];
        break;
    case StepKind::ExpectTextAt:
        if (auto r = expect(2, "expect-text-at PATH TEXT"); !r) return r.GetError();
        step.path = words[1];
        step.text = words[2];
        break;
    case StepKind::Key: {
        if (auto r = expect(1, "key NAME"); !r) return r.GetError();
        auto key = ParseKey(words[1]);
        if (!key) return Engine::MakeError("unknown key '" + words[1] + "'");
        step.key = *key;
        // The name is kept as the script spelled it, so that Describe can show it; the key code
        // alone would not give it back.
        step.text = words[1];
        break;
    }
    case StepKind::Wait: {
        if (args < 1 || args > 2) return Engine::MakeError("expected: wait N [seconds|frames]");
        auto amount = ParseSeconds(words[1]);
        if (!amount) return Engine::MakeError("bad amount '" + words[1] + "'");
        // Without a unit the amount is seconds. Just one of the two fields is set: "wait 90
        // frames" gives frames 90 and seconds 0, "wait 1.5" gives seconds 1.5 and frames 0.
        const std::string unit = args == 2 ? words[2] : "seconds";
        if (unit == "frames" || unit == "frame") {
            if (*amount != std::floor(*amount)) return Engine::MakeError("frames are counted whole");
            // The cast cannot overflow, since ParseSeconds allows at most 86400.
            step.frames = static_cast<int>(*amount);
        } else if (unit == "seconds" || unit == "second" || unit == "s") {
            step.seconds = *amount;
        } else {
            return Engine::MakeError("unknown unit '" + unit + "'");
        }
        break;
    }
    case StepKind::Press:
    case StepKind::Hold: {
        // The two steps share the screen point; hold adds a third argument for how long.
        const bool hold = step.kind == StepKind::Hold;
        if (auto r = expect(hold ? 3 : 2, hold ? "hold X Y SECONDS" : "press X Y"); !r) return r.GetError();
        auto x = ParseCoordinate(words[1]);
        auto y = ParseCoordinate(words[2]);
        if (!x || !y) return Engine::MakeError("bad screen point '" + words[1] + " " + words[2] + "'");
        step.x = *x;
        step.y = *y;
        if (hold) {
            auto seconds = ParseSeconds(words[3]);
            if (!seconds) return Engine::MakeError("bad number of seconds '" + words[3] + "'");
            step.seconds = *seconds;
        }
        break;
    }
    case StepKind::Release:
        if (auto r = expect(0, "release"); !r) return r.GetError();
        break;
    case StepKind::WaitText:
    case StepKind::WaitPopup:
    case StepKind::WaitPage:
    case StepKind::WaitNoText:
    case StepKind::WaitNoPopup:
    case StepKind::WaitTrace:
    case StepKind::WaitTap: {
        // The waiting steps differ in where their argument goes: a widget path for wait-tap, the
        // text field for the others. The limit lands in seconds for all of them.
        const bool path = step.kind == StepKind::WaitTap;
        if (args != 1 && args != 3) {
            return Engine::MakeError(std::string("expected: ") + form->word + (path ? " PATH" : " TEXT") +
                                     " [within SECONDS]");
        }
        (path ? step.path : step.text) = words[1];
        auto limit = ParseLimit(words, 2);
        if (!limit) return limit.GetError();
        step.seconds = limit.Value();
        break;
    }
    case StepKind::TapText:
    case StepKind::ExpectText:
    case StepKind::ExpectNoText:
    case StepKind::ExpectPopup:
    case StepKind::ExpectNoPopup:
    case StepKind::ExpectPage:
    case StepKind::ExpectNoPage:
    case StepKind::Say:
        if (args != 1) return Engine::MakeError(std::string("expected: ") + form->word + " TEXT");
        step.text = words[1];
        break;
    }
    return step;
}

// Writes text so that SplitWords reads the same text back: a line break becomes \n, and a quote or
// backslash gets a backslash before it. Tabs and other blanks stay as they are, since quoted words
// keep them.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

// A path as a word: quoted only when it would not read back as one.
std::string PathWord(const std::string& path)
{
    // An empty path has to be quoted, or the word would vanish from the line.
    const bool plain = !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
        return IsBlank(c) || c == '\n' || c == '"' || c == '\\';
    });
    return plain ? path : Quote(path);
}

// Shortens the six decimals of std::to_string: 1.5 comes as "1.500000" and becomes "1.5". Describe
// uses it for screen coordinates as well.
std::string FormatSeconds(double seconds)
{
    std::string text = std::to_string(seconds);
    // The decimal point stops the trimming, so 30 goes from "30.000000" to "30." and then to "30",
    // keeping the zero that belongs to the number.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

} // namespace

// Returns the steps in script order. A text with nothing but blank lines and comments gives an
// empty list, not an error.
Engine::Result<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string_view origin)
{
    // Measured on the whole text, comments included; exactly MAX_SCRIPT_BYTES is still accepted.
    if (text.size() > MAX_SCRIPT_BYTES) {
        return Engine::MakeError(std::string(origin) + ": longer than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes");
    }
    std::vector<ScriptStep> steps;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line break; it then ends where the text ends.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(BLANKS);
        // A # begins a comment only as the first character that is not blank. Further along it
        // belongs to a word, so "say #1" writes #1.
        if (first == std::string_view::npos || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& message) {
            return Engine::MakeError(std::string(origin) + ":" + std::to_string(lineNumber) + ": " + message);
        };
        // Tested after blank and comment lines were skipped, so they do not count towards the
        // limit. Step number MAX_SCRIPT_STEPS is still taken; the next one fails.
        if (steps.size() == MAX_SCRIPT_STEPS) return fail("more than " + std::to_string(MAX_SCRIPT_STEPS) + " steps");
        auto words = SplitWords(line);
        if (!words) return fail(words.ErrorMessage());
        auto step = ParseStep(words.Value());
        if (!step) return fail(step.ErrorMessage());
        // ParseStep does not know the line, so it is filled in here.
        step.Value().line = lineNumber;
        steps.push_back(std::move(step.Value()));
        if (end == text.size()) break;
    }
    return steps;
}

// Limits are written out even when the script left them to the default: "wait-tap A" is described
// as "wait-tap A within 30".
std::string Describe(const ScriptStep& step)
{
    std::string out = WordOf(step.kind);
    switch (step.kind) {
    case StepKind::Tap:
    case StepKind::Screenshot: return out + " " + PathWord(step.path);
    case StepKind::WaitTap: return out + " " + PathWord(step.path) + " within " + FormatSeconds(step.seconds);
    case StepKind::Type:
    case StepKind::ExpectTextAt: return out + " " + PathWord(step.path) + " " + Quote(step.text);
    // Needs no quoting, because the names that ParseKey accepts hold no blanks, quotes or
    // backslashes.
    case StepKind::Key: return out + " " + step.text;
    case StepKind::Wait:
        // A wait of zero length is written as "0 frames" whichever unit the script used, since
        // both fields are then 0.
        return step.frames > 0 || step.seconds == 0.0 ? out + " " + std::to_string(step.frames) + " frames"
                                                      : out + " " + FormatSeconds(step.seconds) + " seconds";
    case StepKind::WaitText:
    case StepKind::WaitPopup:
    case StepKind::WaitPage:
    case StepKind::WaitNoText:
    case StepKind::WaitNoPopup:
    case StepKind::WaitTrace: return out + " " + Quote(step.text) + " within " + FormatSeconds(step.seconds);
    case StepKind::Press: return out + " " + FormatSeconds(step.x) + " " + FormatSeconds(step.y);
    case StepKind::Hold:
        return out + " " + FormatSeconds(step.x) + " " + FormatSeconds(step.y) + " " + FormatSeconds(step.seconds);
    case StepKind::Release: return out;
    // Covers the steps with a single text argument, such as tap-text, say and most expect steps.
    default: return out + " " + Quote(step.text);
    }
}

} // namespace Casino
