#pragma once

#include <cstdint>

namespace Engine {

// Frame time. The loop (or a test) advances it once per frame with the real time that
// passed; everything scaled stands still while timeScale is 0.
class Time {
public:
    // Seconds of the current frame, scaled by timeScale.
    float DeltaTime() const { return _deltaTime; }
    // Seconds of the current frame, not scaled.
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    // A negative scale is treated as 0.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    // Scaled seconds since start.
    double TimeSinceStart() const { return _time; }
    // Unscaled seconds since start.
    double RealtimeSinceStartup() const { return _realtime; }
    std::int64_t FrameCount() const { return _frameCount; }

    // Starts a new frame that took `unscaledSeconds` of real time (negative counts as 0).
    void Advance(float unscaledSeconds)
    {
        if (unscaledSeconds < 0.0f) {
            unscaledSeconds = 0.0f;
        }
        _unscaledDeltaTime = unscaledSeconds;
        _deltaTime = unscaledSeconds * _timeScale;
        _time += _deltaTime;
        _realtime += unscaledSeconds;
        ++_frameCount;
    }

private:
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    double _time = 0.0;
    double _realtime = 0.0;
    std::int64_t _frameCount = 0;
};

} // namespace Engine
