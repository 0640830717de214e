#pragma once

// Fingers on the screen for tests: the window feeds the input module a mouse alone, so touches
// reach it only from here.

#include "engine/input/Input.h"

#include <utility>

namespace Engine {

struct InputTestAccess {
    // A touch event for one finger, applied with the frame's other events: Began adds it,
    // Moved/Stationary move it, Ended/Canceled end it (it is reported once more with that
    // phase, then removed).
    static void InjectTouch(Input& input, int fingerId, TouchPhase phase, Vector2 screen)
    {
        Input::Pending e;
        e.kind = Input::Pending::Kind::Touch;
        e.code = fingerId;
        e.phase = phase;
        e.position = screen;
        input._pending.push_back(std::move(e));
    }
};

} // namespace Engine
