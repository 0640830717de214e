#pragma once

// What an animator's state machine stands at, for tests whose states carry no curves (nothing
// of them is drawn): the state's name and how far it has played; and whether a clip component
// plays.

#include "engine/anim/Animator.h"

#include <string>

namespace Engine {

struct AnimatorTestAccess {
    // The current state's name; empty when the animator runs no state.
    static std::string StateName(const Animator& animator)
    {
        return animator._hasState ? animator._controller->states[animator._state].clip.name : std::string();
    }
    // Passes of the current state played (1 = the end of its first pass).
    static float NormalizedTime(const Animator& animator) { return animator._playback.NormalizedTime(); }
    // Whether a clip component plays on (a clip without curves shows nothing of it).
    static bool IsPlaying(const Animation& animation) { return animation._playing; }
};

} // namespace Engine
