#include "games/shell/GameTweens.h"

#include "engine/app/Engine.h"
#include "engine/core/Modules.h"
#include "engine/tween/TweenManager.h"

namespace Tarvolim::Shell {

GameTweenGroup::GameTweenGroup(Engine::Runtime& engine)
    : _modules(engine.Modules()), _group(std::make_unique<Engine::TweenGroup>(engine.Tweens()))
{
    _modules.Set<GameTweenGroup>(this);
}

GameTweenGroup::~GameTweenGroup()
{
    if (_modules.Find<GameTweenGroup>() == this) _modules.Set<GameTweenGroup>(nullptr);
}

GameTweenGroup* GameTweenGroup::Running(Engine::Runtime& engine) { return engine.Modules().Find<GameTweenGroup>(); }

Engine::TweenFactory& GameTweens(Engine::Runtime& engine)
{
    if (auto* game = GameTweenGroup::Running(engine)) return game->Group();
    return engine.Tweens();
}

std::unique_ptr<Engine::TweenGroup> NewGameTweenGroup(Engine::Runtime& engine)
{
    if (auto* game = GameTweenGroup::Running(engine)) return std::make_unique<Engine::TweenGroup>(game->Group());
    return std::make_unique<Engine::TweenGroup>(engine.Tweens());
}

} // namespace Tarvolim::Shell
