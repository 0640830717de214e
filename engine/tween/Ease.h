#pragma once

#include <cstdint>

namespace Engine {

// Easing curves of tweens. Each maps the linear progress 0..1 of one loop to the eased
// progress (0 at the start, 1 at the end; the back curves overshoot past 1 before settling).
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    OutBack,
    OutBounce,
    // Steady progress, the same as Linear: a flash ease flashes only when given a flash
    // count, and nothing here asks for one.
    Flash,
    // Draws back below the start before it moves to the end.
    InBack,
};

// The ease a property tween gets unless told otherwise. Sequences play their own timeline
// linearly unless told otherwise.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Eased progress for linear progress t (clamped to 0..1).
float Evaluate(Ease ease, float t);

} // namespace Engine
