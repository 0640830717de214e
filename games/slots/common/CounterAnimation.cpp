/*
 * Runs a number from a start to a target along a curve that is slow at both ends, reporting
 * through callbacks. Animate only stores the run; each Update computes a value before adding the
 * elapsed time, and the call that finds the time used up sets the exact target through Stop.
 */
#include "games/slots/common/CounterAnimation.h"

#include "engine/json/Number.h"
#include "engine/ui/Graphics.h"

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
    // Counting 0 to 100 over 1 s in updates of 0.25 s gives 0, 15.625, 50 and 84.375; the fifth
    // call ends the run at 100.
    CurrentValue = StartValue + (TargetValue - StartValue) * (3.0 * t * t - 2.0 * t * t * t);
    if (_callback) {
        // Called through a copy, because the step may call Animate, which replaces _callback while
        // it is running.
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

void CountTotalWinTo(CounterAnimation& counter, const Engine::Ref<Engine::Text>& label, double& shownTotal,
                     double target, float seconds, std::string (*format)(double))
{
    // Starting from the text avoids a jump: a label at 40 on its way to 100 goes on from 40 when
    // the target becomes 150.
    double shown = shownTotal;
    if (Engine::Text* text = label.Get()) {
        if (auto parsed = Engine::ParseInvariantDouble(text->text.str())) shown = *parsed;
    }
    shownTotal = target;
    if (format(shown) == format(target)) return;
    counter.Animate(
        shown, target, seconds,
        [&counter, label, format] {
            if (Engine::Text* text = label.Get()) text->text = format(counter.CurrentValue);
        },
        [label, format, target] {
            if (Engine::Text* text = label.Get()) text->text = format(target);
        });
}

} // namespace Tarvolim::Slots
