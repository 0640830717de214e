#pragma once

#include "engine/app/Fwd.h"

#include <optional>

namespace Quastrodel::Tuzmerel::Helpers {
class AnimationSequence;
}

namespace Quastrodel::Tuzmerel::Gameplay::Data {

struct SpriteAnimationInfo;

// Stops `frames` and plays the record's sprites on it, by their bundle names, at the record's
// rate, direction and first frame; `loop` replaces the record's own looping when given.
void PlaySpriteFrames(Engine::Runtime& engine, Helpers::AnimationSequence& frames, const SpriteAnimationInfo& info,
                      std::optional<bool> loop = std::nullopt);

} // namespace Quastrodel::Tuzmerel::Gameplay::Data
