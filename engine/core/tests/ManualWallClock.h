/*
 * Serves IWallClock from a stored number of Unix milliseconds that changes only through Set and
 * AdvanceSeconds, so a test decides what time it is.
 */
#pragma once

#include "engine/core/Clock.h"

#include <cstdint>

namespace Engine {

// A wall clock that tests move by hand.
class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(std::int64_t unixMilliseconds = 1'700'000'000'000) : _now(unixMilliseconds) {}
    std::int64_t NowUnixMilliseconds() const override { return _now; }
    void Set(std::int64_t unixMilliseconds) { _now = unixMilliseconds; }
    // Fractions of a millisecond are cut off, not rounded; negative seconds move the clock back.
    void AdvanceSeconds(double seconds) { _now += static_cast<std::int64_t>(seconds * 1000.0); }

private:
    std::int64_t _now;
};

} // namespace Engine
