#include "games/fish/play/objects/Math.h"

#include <cmath>
#include <limits>

namespace Quastrodel::Tuzmerel::Gameplay::Helpers {

namespace {
// Two decimals, halves to the even neighbour (nearbyint under the default rounding mode).
double RoundToCents(double value) { return std::nearbyint(value * 100.0) / 100.0; }
} // namespace

Engine::Vector2 Math::GetPolarPosition(Engine::Vector2 vector, float degrees, float radius, bool addOffset90,
                                       bool negativeY)
{
    const float a = (degrees + (addOffset90 ? 90.0f : 0.0f)) * 0.017453292f;
    const float s = negativeY ? -1.0f : 1.0f;
    return {vector.x + std::cos(a) * radius, vector.y + s * std::sin(a) * radius};
}

float Math::Mod360(float value)
{
    // Within two turns of 0 one subtraction at most gives fmod's remainder, and exactly: it is a
    // multiple of the value's spacing smaller than the value. -360 is left to fmod (-0 there).
    if (value >= 0.0f) {
        if (value < 360.0f) return value;
        if (value < 720.0f) return value - 360.0f;
    } else if (value > -360.0f) {
        return value;
    } else if (value > -720.0f && value < -360.0f) {
        return value + 360.0f;
    }
    return std::fmod(value, 360.0f);
}

float Math::WrapDegrees(float angle) { return Mod360(Mod360(angle + 180.0f) + 360.0f) - 180.0f; }

float Math::AngleBetween(float x1, float y1, float x2, float y2) { return std::atan2(y2 - y1, x2 - x1); }

float Math::ShortestBetween(float angle1, float angle2)
{
    const float d = angle2 - angle1;
    if (d == 0.0f) return 0.0f;
    // Within half a turn the quotient is below 1 (the largest float below 360 divided by 360
    // rounds below 1), so no turn is taken off.
    const float half = d + 180.0f;
    if (half >= 0.0f && half < 360.0f) return d;
    return d - std::floor(half / 360.0f) * 360.0f;
}

float Math::LerpAngle(float from, float to, float t)
{
    float delta = Mod360(to - from);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * Engine::Mathf::Clamp01(t);
}

std::int64_t Math::ToEntries(double value, bool roundDigits)
{
    const double amount = roundDigits ? RoundToCents(value) : value;
    return static_cast<std::int64_t>(std::nearbyint(amount * 100.0));
}

double Math::GetWonAmount(double value, bool forceEntries)
{
    return forceEntries ? static_cast<double>(ToEntries(value, true)) : RoundToCents(value);
}

std::int64_t Math::TruncatedEntries(double entries)
{
    // 2^63: the first whole count above the signed 64-bit range.
    constexpr double LIMIT = 9223372036854775808.0;
    if (std::isnan(entries)) return 0;
    if (entries >= LIMIT) return std::numeric_limits<std::int64_t>::max();
    if (entries < -LIMIT) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(entries);
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Helpers
