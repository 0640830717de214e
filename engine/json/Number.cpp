/*
 * Turns doubles and floats into the shortest text that reads back unchanged, and reads decimal
 * text back into numbers. Both formatters share one template, so a float is shortened as a float
 * and not through its double expansion. Both readers trim ASCII white space and settle the sign
 * before std::from_chars, and the whole remaining text must be used up.
 */
#include "engine/json/Number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Engine {

namespace {

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

template <class F>
std::string FormatShortest(F value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero lies below the fixed range and would otherwise get an exponent; signbit is needed
    // because -0.0 == 0.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    char buffer[64];
    const F magnitude = std::fabs(value);
    const bool fixed = magnitude >= static_cast<F>(1e-5) && magnitude < static_cast<F>(1e15);
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Fixed output of a whole number has no point: 10000 becomes "10000.0", while 1e20 stays
    // "1e+20".
    if (fixed && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

std::string FormatInvariant(double value) { return FormatShortest(value); }
std::string FormatInvariant(float value) { return FormatShortest(value); }

std::optional<double> ParseInvariantDouble(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf", "nan" and a second sign; only digits or "." may start.
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Unread characters fail too: "12x" stops at the x.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::int64_t> ParseInvariantInt64(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus itself, so without this check "+-5" would read as -5. Leaving
        // the minus to it also lets the smallest 64-bit value parse.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace Engine
