/*
 * The getter and setter hold the component by reference, so it must outlive the tween's last step;
 * SetTarget is what ends the tween when the component goes.
 */
#include "engine/ui/UiTweens.h"

namespace Engine {

Tween DOColor(TweenFactory& tweens, Graphic& graphic, Color end, float duration)
{
    return tweens.DOColor([&graphic] { return graphic.color; }, [&graphic](Color c) { graphic.color = c; }, end, duration)
        .SetTarget(graphic);
}

Tween DOFade(TweenFactory& tweens, CanvasGroup& group, float endAlpha, float duration)
{
    return tweens.DOFloat([&group] { return group.alpha; }, [&group](float a) { group.alpha = a; }, endAlpha, duration)
        .SetTarget(group);
}

} // namespace Engine
