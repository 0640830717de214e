#include "games/slots/common/CounterAnimation.h"

#include <algorithm>

namespace Tarvolim::Slots {

void CounterAnimation::Animate(double from, double to, float duration, std::function<void()> onStep,
                               std::function<void()> onFinish)
{
    CurrentValue = StartValue = from;
    TargetValue = to;
    _currentDuration = 0.0f;
    _targetDuration = duration;
    _callback = std::move(onStep);
    _finishCallback = std::move(onFinish);
    IsAnimating = true;
}

void CounterAnimation::Update(float deltaTime)
{
    if (!IsAnimating) {
        return;
    }
    if (_currentDuration >= _targetDuration) {
        Stop();
        return;
    }
    const double t =
        std::clamp(_targetDuration > 0.0f ? static_cast<double>(_currentDuration / _targetDuration) : 1.0, 0.0, 1.0);
    CurrentValue = StartValue + (TargetValue - StartValue) * (3.0 * t * t - 2.0 * t * t * t);
    if (_callback) {
        auto step = _callback;
        step();
    }
    _currentDuration += deltaTime;
}

void CounterAnimation::Stop()
{
    if (!IsAnimating) {
        return;
    }
    IsAnimating = false;
    CurrentValue = TargetValue;
    // Taken first: the finish may start the next run of this counter.
    auto finish = std::move(_finishCallback);
    _finishCallback = nullptr;
    if (finish) finish();
}

} // namespace Tarvolim::Slots
