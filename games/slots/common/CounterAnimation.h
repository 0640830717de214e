#pragma once

#include <functional>

namespace Tarvolim::Slots {

// One animated number: a smoothstep from a start to a target over a duration, stepped by
// its owner once a frame. The values are money, so they are doubles: every amount an answer
// may carry is counted to and shown exactly.
class CounterAnimation {
public:
    // Replaces any run in progress. `onStep` runs on every step but the last; `onFinish` once.
    void Animate(double from, double to, float duration, std::function<void()> onStep, std::function<void()> onFinish);
    void Update(float deltaTime);
    // Ends the run at once as its last step would.
    void Stop();

    double CurrentValue = 0.0;
    double StartValue = 0.0;
    double TargetValue = 0.0;
    bool IsAnimating = false;

private:
    float _currentDuration = 0.0f;
    float _targetDuration = 0.0f;
    std::function<void()> _callback;
    std::function<void()> _finishCallback;
};

} // namespace Tarvolim::Slots
