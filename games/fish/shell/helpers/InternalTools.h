#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Fwd.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/shell/GameTweens.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Quastrodel::Tuzmerel::Helpers {

class InternalTools {
public:
    // The line-break marker of the game's texts.
    static constexpr std::string_view LINE_BREAK = "%n%";

    // The game's one-shot timer: a sequence of an interval of `delay` seconds and the callback,
    // playing at once; a zero delay runs at the next tween update, never inside this call.
    // A null callback schedules nothing and gives an empty handle. Killing all tweens cancels it.
    static Engine::Tween DoActionDelayed(Engine::TweenFactory& tweens, std::function<void()> callback, float delay);
    // Every marker becomes a line break.
    static std::string ReplaceLineBreaks(std::string_view text);
};

// The tweens of one running fish game: every tween and delayed step the game makes belongs to
// this group, which the game's registry holds until its services have gone, so that nothing
// they start while they are disposed reaches a table that has been left.
using GameTweenGroup = Tarvolim::Shell::GameTweenGroup;

} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel {

// What the fish game makes its tweens with: the running game's group, or, without a running
// game (a class tested on its own), the engine's tweens.
Engine::TweenFactory& GameTweens(Engine::Runtime& engine);
// A group of its own for an object of the game, inside the running game's group.
std::unique_ptr<Engine::TweenGroup> NewGameTweenGroup(Engine::Runtime& engine);

} // namespace Quastrodel::Tuzmerel
