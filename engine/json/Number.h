#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number text that never depends on the process locale: "." is the decimal point, there are
// no group separators, and a formatted double reads back as exactly the same value.
namespace Engine {

// The shortest text that reads back as `value`. Magnitudes from 1e-5 up to 1e15 are written in
// fixed notation with at least one decimal ("10000.0", "0.25"), others with an exponent
// ("1e+20"). Not-a-number and the infinities give "NaN", "Infinity" and "-Infinity".
std::string FormatInvariant(double value);
// The same for a float: the shortest text that reads back as the same float ("0.1", not the
// double expansion of 0.1f).
std::string FormatInvariant(float value);

// Reads a decimal number: optional white space around it, an optional sign, digits with an
// optional "." and exponent. Anything else, and a value outside the double range, is nullopt.
std::optional<double> ParseInvariantDouble(std::string_view text);
// Reads a decimal integer (white space around it and a sign allowed) that fits 64 bits.
std::optional<std::int64_t> ParseInvariantInt64(std::string_view text);

} // namespace Engine
