#include "games/fish/shell/helpers/InternalTools.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Helpers {

Engine::Tween InternalTools::DoActionDelayed(Engine::TweenFactory& tweens, std::function<void()> callback, float delay)
{
    if (!callback) return {};
    Engine::Tween sequence = tweens.Sequence();
    sequence.AppendInterval(delay).AppendCallback(std::move(callback));
    sequence.Play();
    return sequence;
}

double StepClock::Now() const { return _time ? _time->TimeSinceStart() : _due; }

void StepClock::Start()
{
    _due = Now();
    _started = true;
}

float StepClock::Next(float seconds)
{
    if (!_started) Start();
    _due += seconds;
    return static_cast<float>(std::max(0.0, _due - Now()));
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

Engine::TweenFactory& GameTweens(Engine::Runtime& engine) { return Tarvolim::Shell::GameTweens(engine); }

std::unique_ptr<Engine::TweenGroup> NewGameTweenGroup(Engine::Runtime& engine)
{
    return Tarvolim::Shell::NewGameTweenGroup(engine);
}

} // namespace Quastrodel::Tuzmerel
