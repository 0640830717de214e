/*
 * Fades volume through a getter and setter.
 */
#include "engine/audio/AudioTweens.h"

#include "engine/audio/Audio.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

Tween DOFade(TweenFactory& tweens, AudioSource& source, float endVolume, float duration)
{
    // Both lambdas capture the source by reference, so it must outlive their calls.
    return tweens
        .DOFloat([&source] { return source.Volume(); }, [&source](float v) { source.SetVolume(v); }, endVolume,
                 duration)
        .SetTarget(source);
}

} // namespace Engine
