#pragma once

#include "engine/app/Engine.h"

namespace Tarvolim::Shell::Testing {

// The frame time the timeline tests play on, and how near a moment must come to its time:
// "within a frame or two".
inline constexpr float TIMELINE_FRAME = 1.0f / 60.0f;
inline constexpr float TIMELINE_NEAR = 2.0f * TIMELINE_FRAME + 1e-4f;

// A game's frames on a clock of its own: each step is one frame of TIMELINE_FRAME. The rig's
// SettledFrames has each frame wait for what is in flight, so that a stand-in's answer comes
// in the next frame however loaded the machine is.
class FrameClock {
public:
    explicit FrameClock(Engine::Runtime& engine) : _engine(&engine) {}

    void Step()
    {
        _now += TIMELINE_FRAME;
        _engine->Step(TIMELINE_FRAME);
    }
    // Seconds since the clock was made, counting the frame being stepped: a handler raised
    // during a step that holds this reference reads that step's time.
    const float& Now() const { return _now; }

private:
    Engine::Runtime* _engine;
    float _now = 0.0f;
};

} // namespace Tarvolim::Shell::Testing
