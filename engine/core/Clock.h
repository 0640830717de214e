#pragma once

#include <cstdint>
#include <random>

namespace Engine {

// Wall-clock time for the checks that compare dates (cool-downs, play time). Injected so
// that tests move it by hand; nothing below the loop reads the system clock directly.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    // Milliseconds since the Unix epoch, UTC.
    virtual std::int64_t NowUnixMilliseconds() const = 0;
};

class SystemWallClock final : public IWallClock {
public:
    std::int64_t NowUnixMilliseconds() const override;
};

// Random numbers for the few outcomes the client draws itself. Injected and seedable.
class IRandom {
public:
    virtual ~IRandom() = default;
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // A float in [minInclusive, maxInclusive].
    virtual float Range(float minInclusive, float maxInclusive) = 0;
    // A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
};

class SeededRandom final : public IRandom {
public:
    explicit SeededRandom(std::uint64_t seed = 5489u) : _engine(seed) {}
    int Range(int minInclusive, int maxExclusive) override;
    float Range(float minInclusive, float maxInclusive) override;
    void Seed(std::uint64_t seed) { _engine.seed(seed); }

private:
    std::mt19937_64 _engine;
};

} // namespace Engine
