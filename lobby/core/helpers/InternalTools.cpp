/*
 * Stateless helpers for delayed actions, time stamps, grouped digits, phone checks and message
 * markup; each works only on its arguments, so they can be called in any order. Malformed text or
 * numbers lead to a fallback value, not an exception. The longest path is the markup conversion:
 * fixed replacements run first, then a loop rewrites one font tag per pass and searches again from
 * the start of the text, because each edit shifts the positions after it.
 */
#include "lobby/core/helpers/InternalTools.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <vector>

namespace Tarvolim::Ondrith::Helpers {

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

void EraseFirst(std::string& text, std::string_view what)
{
    if (const auto at = text.find(what); at != std::string::npos) {
        text.erase(at, what.size());
    }
}

std::string Trimmed(std::string_view text, std::string_view spaces)
{
    const auto first = text.find_first_not_of(spaces);
    // Text made only of spaces ends here; passing npos on to substr would throw.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(spaces);
    return std::string(text.substr(first, last - first + 1));
}

// The attribute's value: its name removed once, quotes removed, spaces trimmed. Angle
// brackets go too: a value is put back inside a tag and must not open another one.
std::string AttributeValue(std::string part, std::string_view name)
{
    EraseFirst(part, name);
    std::erase_if(part, [](char c) { return c == '"' || c == '<' || c == '>'; });
    return Trimmed(part, " ");
}

} // namespace

Engine::Tween InternalTools::DoActionDelayed(Engine::TweenFactory& tweens, std::function<void()> callback, float delay)
{
    // Calling an empty std::function throws std::bad_function_call, so none is put into a
    // sequence.
    if (!callback) {
        return {};
    }
    return tweens.Sequence().AppendInterval(delay).AppendCallback(std::move(callback));
}

LocalDateTime InternalTools::UnixTimeStampToDateTime(double seconds)
{
    using namespace std::chrono;
    // A server's time beyond what the clock can hold (a stamp in milliseconds or microseconds
    // read as seconds) is shown as the clock's last second on its side, not overflowed.
    const double limit =
        static_cast<double>(duration_cast<std::chrono::seconds>(system_clock::duration::max()).count() - 1);
    // NaN is handled first because clamp would let it through, and rounding it has no defined
    // result; it becomes the epoch.
    seconds = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -limit, limit);
    const auto totalMs = static_cast<std::int64_t>(std::llround(seconds * 1000.0));
    LocalDateTime out;
    out.instant = system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(totalMs)));
    std::int64_t wholeSeconds = totalMs / 1000;
    std::int64_t ms = totalMs % 1000;
    // Division truncates toward zero, so times before 1970 borrow a second to keep the
    // milliseconds in 0..999: -0.5 gives totalMs -500, then ms 500 and wholeSeconds -1.
    if (ms < 0) {
        ms += 1000;
        --wholeSeconds;
    }
    const std::time_t t = static_cast<std::time_t>(wholeSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.millisecond = static_cast<int>(ms);
    return out;
}

std::chrono::milliseconds InternalTools::Now(const Engine::IWallClock& clock)
{
    return std::chrono::milliseconds(clock.NowUnixMilliseconds());
}

std::string InternalTools::Hyphenate(std::string_view text, int groupLength)
{
    // A length of 0 would never advance the loop below, and a negative one would turn into a huge
    // unsigned step.
    if (groupLength < 1) {
        return std::string(text);
    }
    const auto n = static_cast<std::size_t>(groupLength);
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += n) {
        if (i > 0) {
            out += '-';
        }
        out.append(text.substr(i, n));
    }
    return out;
}

bool InternalTools::IsPhoneValid(std::string_view phone)
{
    std::string text = Trimmed(phone, " \t\r\n\v\f");
    // Only these four characters may stand between the digits; a tab inside the number still fails
    // below. "+1 (234) 567-8900" becomes "+12345678900", 12 characters with the plus, and passes.
    std::erase_if(text, [](char c) { return c == ' ' || c == '-' || c == '(' || c == ')'; });
    if (text.size() < 6 || text.size() > 16 || text[0] != '+') {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

std::string InternalTools::HTMLToRichText(std::string text)
{
    ReplaceAll(text, "<i style=\"\"", "<i");
    ReplaceAll(text, "<u style=\"\"", "<u");
    ReplaceAll(text, "<b style=\"\"", "<b");
    ReplaceAll(text, "&nbsp;", " ");

    constexpr std::string_view OPEN = "<font";
    constexpr std::string_view CLOSE = "</font>";
    // Each pass takes one tag out; the cap only guards against text built to make new ones
    // out of the pieces around a removed tag.
    std::size_t passesLeft = text.size() + 1;
    for (std::size_t start = text.find(OPEN); start != std::string::npos; start = text.find(OPEN)) {
        if (passesLeft-- == 0) {
            Engine::Log::Warning("message text: font tags keep reappearing; the rest is left as it is");
            break;
        }
        std::size_t close = text.find(CLOSE);
        if (close != std::string::npos && close < start) {
            // A closing tag with no opening one before it.
            text.erase(close, CLOSE.size());
            continue;
        }
        const std::size_t end = text.find('>', start);
        if (end == std::string::npos) {
            // An unterminated tag: everything after it would be inside the tag.
            text.erase(start);
            break;
        }
        const std::string tag = text.substr(start, end - start + 1);

        std::string attributes = tag;
        // A bare "<font>" has no space and does not match, but what is left names no attribute, so
        // its tags simply disappear.
        EraseFirst(attributes, "<font ");
        EraseFirst(attributes, ">");
        std::string color;
        std::string size;
        std::size_t from = 0;
        while (from <= attributes.size()) {
            const std::size_t space = attributes.find(' ', from);
            const std::string part = attributes.substr(from, space == std::string::npos ? std::string::npos : space - from);
            if (part.find("color=") != std::string::npos) {
                color = AttributeValue(part, "color=");
            } else if (part.find("size=") != std::string::npos) {
                size = AttributeValue(part, "size=");
            }
            if (space == std::string::npos) break;
            from = space + 1;
        }
        int sizeValue = 0;
        if (!size.empty()) {
            // The end pointer is checked too, since from_chars stops at the first non-digit and
            // would accept "12px" as 12.
            const auto [ptr, ec] = std::from_chars(size.data(), size.data() + size.size(), sizeValue);
            if (ec != std::errc() || ptr != size.data() + size.size()) {
                Engine::Log::Warning("message text: font size \"{}\" is not a number", size);
                // Clearing the text drops both the opening and the closing size tag, so the two
                // stay paired.
                size.clear();
            }
        }

        // The end of the range is edited before its beginning, so that start still points at the
        // opening tag when that is replaced.
        const bool closed = close != std::string::npos;
        std::string closing;
        if (!size.empty()) closing += "</size>";
        if (!color.empty()) closing += "</color>";
        if (closed) {
            text.insert(close, closing);
            // The insertion pushed the old closing tag back by the length of the new ones.
            text.erase(close + closing.size(), CLOSE.size());
        } else {
            // No closing tag: the formatting runs to the end of the text.
            text += closing;
        }
        text.erase(start, tag.size());

        std::string opening;
        // Sizes step by 24 for every two units, rounded down: 4 gives 48 and 5 gives 48 as well.
        // Size 1 would halve to 0, so it is set to 24. The product is computed as long long
        // because a large int size would overflow.
        if (!size.empty()) opening += "<size=" + std::to_string(sizeValue == 1 ? 24LL : (static_cast<long long>(sizeValue) / 2) * 24) + ">";
        if (!color.empty()) opening += "<color=" + color + ">";
        text.insert(start, opening);
    }
    return text;
}

} // namespace Tarvolim::Ondrith::Helpers
