/*
 * Resolves the record's sprite names through the engine's renderer and restarts the sequence with
 * them. The order is stop, load, play, so the frames are replaced only after the old run has been
 * stopped.
 */
#include "games/fish/play/data/SpriteFrames.h"

#include "engine/app/Engine.h"
#include "engine/render/RenderSystem.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/shell/helpers/AnimationSequence.h"

#include <string>
#include <utility>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Data {

void PlaySpriteFrames(Engine::Runtime& engine, Helpers::AnimationSequence& frames, const SpriteAnimationInfo& info,
                      std::optional<bool> loop)
{
    std::vector<Engine::SpritePtr> sprites;
    sprites.reserve(info.sprites.size());
    for (const std::string& name : info.sprites) sprites.push_back(engine.Render().SpriteByName(name));
    frames.Stop(true);
    frames.LoadFrames(std::move(sprites), info.reverse);
    // A given `false` still overrides a looping record: the record's flag counts only when `loop`
    // is empty.
    frames.Play(static_cast<float>(info.frameRate), loop.value_or(info.loop), info.startFrame);
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Data
