#pragma once

#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"

#include <functional>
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

} // namespace Quastrodel::Tuzmerel::Helpers
