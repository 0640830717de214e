/*
 * Turns linear progress into eased progress by running one of tweeny's curves between 0 and 1.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

namespace Engine {

float Evaluate(Ease ease, float t)
{
    // Both ends return before a curve runs, so rounding in a curve can't leave a finished tween
    // just short of its end value or a rewound one just off its start.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    using E = tweeny::easing;
    switch (ease) {
    case Ease::Linear:
    case Ease::Flash:
        return t;
    case Ease::InSine:
        return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
        return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
        return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuad:
        return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad:
        return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
        return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
        return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
        return E::bounceOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

} // namespace Engine
