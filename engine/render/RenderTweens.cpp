/*
 * Fades through callbacks that hold the renderer by reference, which is why the tween is bound to
 * its lifetime with SetTarget.
 */
#include "engine/render/RenderTweens.h"

namespace Engine {

Tween DOFade(TweenFactory& tweens, SpriteRenderer& renderer, float endAlpha, float duration)
{
    return tweens.DOFade([&renderer] { return renderer.color; }, [&renderer](Color c) { renderer.color = c; }, endAlpha,
                         duration)
        .SetTarget(renderer);
}

} // namespace Engine
