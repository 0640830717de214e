#pragma once

#include "engine/audio/Fwd.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"

namespace Engine {

// The source's volume from where it stands to `endVolume` over `duration` seconds. The
// source is the tween's target: the tween stops with it and KillTweens(source) finds it.
// Pass the manager or the caller's tween group as `tweens`.
Tween DOFade(TweenFactory& tweens, AudioSource& source, float endVolume, float duration);

} // namespace Engine
