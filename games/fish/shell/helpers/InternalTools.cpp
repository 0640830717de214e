#include "games/fish/shell/helpers/InternalTools.h"

#include "engine/app/Engine.h"
#include "engine/core/Modules.h"
#include "engine/tween/TweenManager.h"

namespace Quastrodel::Tuzmerel::Helpers {

Engine::Tween InternalTools::DoActionDelayed(Engine::TweenFactory& tweens, std::function<void()> callback, float delay)
{
    if (!callback) return {};
    Engine::Tween sequence = tweens.Sequence();
    sequence.AppendInterval(delay).AppendCallback(std::move(callback));
    sequence.Play();
    return sequence;
}

GameTweenGroup::GameTweenGroup(Engine::Runtime& engine)
    : _modules(engine.Modules()), _group(std::make_unique<Engine::TweenGroup>(engine.Tweens()))
{
    _modules.Set<GameTweenGroup>(this);
}

GameTweenGroup::~GameTweenGroup()
{
    if (_modules.Find<GameTweenGroup>() == this) _modules.Set<GameTweenGroup>(nullptr);
}

std::string InternalTools::ReplaceLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, LINE_BREAK.size()) == LINE_BREAK) {
            out.push_back('\n');
            i += LINE_BREAK.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel {

Engine::TweenFactory& GameTweens(Engine::Runtime& engine)
{
    if (auto* game = engine.Modules().Find<Helpers::GameTweenGroup>()) return game->Group();
    return engine.Tweens();
}

std::unique_ptr<Engine::TweenGroup> NewGameTweenGroup(Engine::Runtime& engine)
{
    if (auto* game = engine.Modules().Find<Helpers::GameTweenGroup>())
        return std::make_unique<Engine::TweenGroup>(game->Group());
    return std::make_unique<Engine::TweenGroup>(engine.Tweens());
}

} // namespace Quastrodel::Tuzmerel
