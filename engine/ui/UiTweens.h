#pragma once

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

namespace Engine {

// The colour tween of UI graphics (images, texts) and the alpha tween of canvas groups. The
// component is the tween's target: the tween dies with it, and KillTweens(component) finds it.
// Pass the manager or the caller's group.
Tween DOColor(TweenFactory& tweens, Graphic& graphic, Color end, float duration);
Tween DOFade(TweenFactory& tweens, CanvasGroup& group, float endAlpha, float duration);

} // namespace Engine
