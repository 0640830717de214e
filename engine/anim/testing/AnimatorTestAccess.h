#pragma once

// What an animator's state machine stands at, for tests whose states carry no curves (nothing
// of them is drawn): the state's name, how far it has played and its parameters' values; and
// whether a clip component plays.

#include "engine/anim/Animator.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

struct AnimatorTestAccess {
    // The current state's name; empty when the animator runs no state.
    static std::string StateName(const Animator& animator)
    {
        return animator._hasState ? animator._controller->states[animator._state].clip.name : std::string();
    }
    // Passes of the current state played (1 = the end of its first pass).
    static float NormalizedTime(const Animator& animator) { return animator._playback.NormalizedTime(); }
    // The value of a Bool parameter (read in the program only by the transitions); false, and the
    // animator's warning, when it has none.
    static bool Bool(const Animator& animator, std::string_view name)
    {
        const int i = animator.ParameterFor(name, AnimatorParameterType::Bool);
        return i >= 0 && animator._values[static_cast<std::size_t>(i)].number != 0.0f;
    }
    // The value of a Float parameter; 0, and the animator's warning, when it has none.
    static float Float(const Animator& animator, std::string_view name)
    {
        const int i = animator.ParameterFor(name, AnimatorParameterType::Float);
        return i >= 0 ? animator._values[static_cast<std::size_t>(i)].number : 0.0f;
    }
    // Whether a clip component plays on (a clip without curves shows nothing of it).
    static bool IsPlaying(const Animation& animation) { return animation._playing; }
};

} // namespace Engine
