#include "lobby/core/services/TimerManager.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace Tarvolim::Ondrith {

Timer::Timer(TimerHandler handler, TimerParameters parameters, float time, bool loop)
    : _time(time), _currentTime(time), _loop(loop), _handler(std::move(handler)), _parameters(std::move(parameters))
{
}

void Timer::Update(float deltaTime)
{
    _currentTime -= deltaTime;
    if (_currentTime < 0.0f) {
        _handler(_parameters);
        if (_loop) {
            _currentTime = _time;
        } else {
            finished = true;
        }
    }
}

void TimerManager::Init()
{
    _timers.clear();
}

void TimerManager::Update()
{
    const float deltaTime = _clock.DeltaTime();
    for (std::size_t i = _timers.size(); i-- > 0;) {
        if (_timers.empty()) {
            break;
        }
        if (i >= _timers.size() || !_timers[i]) {
            continue;
        }
        if (_timers[i]->finished) {
            _timers.erase(_timers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::shared_ptr<Timer> timer = _timers[i];
        timer->Update(deltaTime);
    }
}

void TimerManager::Dispose()
{
    _timers.clear();
}

void TimerManager::StopTimer(const TimerHandler& handler)
{
    std::erase_if(_timers, [&](const std::shared_ptr<Timer>& t) { return t && t->Handler() == handler; });
}

void TimerManager::AddTimer(TimerHandler handler, TimerParameters parameters, float time, bool loop)
{
    _timers.push_back(std::make_shared<Timer>(std::move(handler), std::move(parameters), time, loop));
}

} // namespace Tarvolim::Ondrith
