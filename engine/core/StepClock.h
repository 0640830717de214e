#pragma once

#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

// A chain of timed steps kept on the frame clock (a count, a pause, the next count...): each
// step runs from the moment the one before was due to end, not from the frame that saw it end,
// so the chain ends when its times add up to however long the frames are. Without a clock
// (an object made on its own) every step is over at once.
class StepClock {
public:
    explicit StepClock(const Time* time) : _time(time) {}

    // The chain starts now.
    void Start()
    {
        _due = Now();
        _started = true;
    }
    bool Started() const { return _started; }
    // The seconds a step of `seconds`, due from the end of the one before, has left from now (0
    // when it is already over); its end is then when the next one is due from.
    float Next(float seconds)
    {
        if (!_started) Start();
        _due += seconds;
        return static_cast<float>(std::max(0.0, _due - Now()));
    }

private:
    double Now() const { return _time ? _time->TimeSinceStart() : _due; }

    const Time* _time;
    double _due = 0.0;
    bool _started = false;
};

} // namespace Engine
