#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tarvolim::Slots {

// A money value as whole entries for a label: cut toward zero (`floor` rounds down instead).
// Every amount an answer may carry fits; a value that is not a number shows 0 and one beyond
// the 64-bit range its nearest end.
inline std::int64_t WholeForDisplay(double value, bool floor = false)
{
    if (!std::isfinite(value)) return 0;
    const double whole = floor ? std::floor(value) : std::trunc(value);
    constexpr double LIMIT = 9223372036854775808.0; // 2^63
    if (whole >= LIMIT) return std::numeric_limits<std::int64_t>::max();
    if (whole < -LIMIT) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

} // namespace Tarvolim::Slots
