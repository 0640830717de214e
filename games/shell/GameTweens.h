#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Fwd.h"
#include "engine/tween/Fwd.h"

#include <memory>

namespace Tarvolim::Shell {

// The tweens of one running game: every tween and delayed step the game makes belongs to this
// group, which the game's root holds until everything of the game has gone. Its end kills
// whatever is still running, also what the game started while it was being taken down (after
// the lobby had killed every tween), so that no callback reaches an object of a game that has
// been left. While it lives the engine's modules hold it, for GameTweens.
class GameTweenGroup {
public:
    explicit GameTweenGroup(Engine::Runtime& engine);
    ~GameTweenGroup();
    GameTweenGroup(const GameTweenGroup&) = delete;
    GameTweenGroup& operator=(const GameTweenGroup&) = delete;

    Engine::TweenGroup& Group() { return *_group; }

    // The running game's group, or nullptr.
    static GameTweenGroup* Running(Engine::Runtime& engine);

private:
    Engine::ModuleRegistry& _modules;
    std::unique_ptr<Engine::TweenGroup> _group;
};

// What a game makes its tweens with: the running game's group, or, without a running game (a
// class tested on its own), the engine's tweens.
Engine::TweenFactory& GameTweens(Engine::Runtime& engine);
// A group of its own for an object of the game, inside the running game's group.
std::unique_ptr<Engine::TweenGroup> NewGameTweenGroup(Engine::Runtime& engine);

} // namespace Tarvolim::Shell
