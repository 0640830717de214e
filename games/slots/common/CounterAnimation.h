#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <functional>
#include <string>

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

// Counts the total win `label` from the amount it shows (`shownTotal` when it shows no number)
// to `target` over `seconds`, each step written by `format`; nothing runs when the two read the
// same. `shownTotal` becomes the target. A HUD's catch-up of its total with the books.
void CountTotalWinTo(CounterAnimation& counter, const Engine::Ref<Engine::Text>& label, double& shownTotal,
                     double target, float seconds, std::string (*format)(double));

} // namespace Tarvolim::Slots
