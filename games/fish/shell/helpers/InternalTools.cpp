/*
 * Offers a delayed callback, the text marker replacement and the fish game's access to the shared
 * shell tweens.
 */
#include "games/fish/shell/helpers/InternalTools.h"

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

std::string InternalTools::ReplaceLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Scans once from left to right, and a matched marker is skipped whole: "a%n%b" becomes a,
    // line break, b, while "%n%n%" becomes a line break followed by "n%", as the middle percent
    // sign is already used up.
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

Engine::TweenFactory& GameTweens(Engine::Runtime& engine) { return Tarvolim::Shell::GameTweens(engine); }

std::unique_ptr<Engine::TweenGroup> NewGameTweenGroup(Engine::Runtime& engine)
{
    return Tarvolim::Shell::NewGameTweenGroup(engine);
}

} // namespace Quastrodel::Tuzmerel
