#pragma once

// Reads an animator's parameter values, which only its transitions read in the program.

#include "engine/anim/Animator.h"

#include <cstddef>
#include <string_view>

namespace Engine {

struct AnimatorParameterAccess {
    // The value of a Bool parameter; false (and the animator's warning) when it has none.
    static bool Bool(const Animator& animator, std::string_view name)
    {
        const int i = animator.ParameterFor(name, AnimatorParameterType::Bool);
        return i >= 0 && animator._values[static_cast<std::size_t>(i)].number != 0.0f;
    }
    // The value of a Float parameter; 0 (and the animator's warning) when it has none.
    static float Float(const Animator& animator, std::string_view name)
    {
        const int i = animator.ParameterFor(name, AnimatorParameterType::Float);
        return i >= 0 ? animator._values[static_cast<std::size_t>(i)].number : 0.0f;
    }
};

} // namespace Engine
