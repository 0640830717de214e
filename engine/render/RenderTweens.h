#pragma once

#include "engine/render/Renderers.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

// Colour and alpha tweens of sprite renderers; the renderer is the tween's target (the
// tween dies with it). Pass the manager or the caller's group.
Tween DOColor(TweenFactory& tweens, SpriteRenderer& renderer, Color end, float duration);
// Only the alpha; the other channels stay as they are at every advance.
Tween DOFade(TweenFactory& tweens, SpriteRenderer& renderer, float endAlpha, float duration);

} // namespace Engine
