#pragma once

#include "lobby/core/services/IService.h"
#include "lobby/core/services/ITimerManager.h"

#include "engine/core/Fwd.h"

#include <memory>
#include <vector>

namespace Tarvolim::Ondrith {

// One scheduled callback.
class Timer {
public:
    Timer(TimerHandler handler, TimerParameters parameters, float time, bool loop);

    // Counts down the frame's scaled time; below zero (strictly) the handler runs. A repeating
    // timer then starts its full period again (the overshoot is not carried over).
    void Update(float deltaTime);

    const TimerHandler& Handler() const { return _handler; }
    bool finished = false;

private:
    float _time;
    float _currentTime;
    bool _loop;
    TimerHandler _handler;
    TimerParameters _parameters;
};

class TimerManager final : public IService, public ITimerManager {
public:
    explicit TimerManager(const Engine::Time& time) : _clock(time) {}

    void Init() override;
    // Walks the timers from the last to the first. A one-shot timer that has run is removed
    // in the pass after; a timer added by a handler is first advanced in the next frame.
    void Update() override;
    void Dispose() override;

    void StopTimer(const TimerHandler& handler) override;
    void AddTimer(TimerHandler handler, TimerParameters parameters, float time, bool loop) override;

private:
    friend struct TimerManagerTestAccess;

    const Engine::Time& _clock;
    // Shared so that a handler may stop its own timer while it runs.
    std::vector<std::shared_ptr<Timer>> _timers;
};

} // namespace Tarvolim::Ondrith
