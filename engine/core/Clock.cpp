/*
 * Supplies the system's wall-clock time and seeded random numbers behind the interfaces that
 * callers are given.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace Engine {

std::int64_t SystemWallClock::NowUnixMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SeededRandom::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution includes both ends, hence the minus one: Range(0, 6) draws 0 to 5. The
    // check above keeps the bounds in order.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(_engine);
}

float SeededRandom::Range(float minInclusive, float maxInclusive)
{
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    float v = dist(_engine);
    // Floating-point rounding must not carry a result past the promised maximum.
    return v > maxInclusive ? maxInclusive : v;
}

} // namespace Engine
