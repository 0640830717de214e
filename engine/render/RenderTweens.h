#pragma once

#include "engine/render/Renderers.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

// The alpha tween of sprite renderers; the renderer is the tween's target (the tween dies with
// it). Only the alpha: the other channels stay as they are at every advance. Pass the manager or
// the caller's group.
Tween DOFade(TweenFactory& tweens, SpriteRenderer& renderer, float endAlpha, float duration);

} // namespace Engine
