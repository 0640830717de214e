#pragma once

#include <cmath>
#include <cstdint>

namespace Tarvolim::Slots {

// A money value as whole entries for a label: cut toward zero (`floor` rounds down instead);
// a value that is not a number shows 0 and one beyond the 64-bit range its nearest end.
inline std::int64_t WholeForDisplay(double value, bool floor = false)
{
    if (!std::isfinite(value)) return 0;
    const double whole = floor ? std::floor(value) : std::trunc(value);
    constexpr double LIMIT = 9.2e18;
    if (whole >= LIMIT) return static_cast<std::int64_t>(LIMIT);
    if (whole <= -LIMIT) return -static_cast<std::int64_t>(LIMIT);
    return static_cast<std::int64_t>(whole);
}

} // namespace Tarvolim::Slots
