#pragma once

#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"

#include <functional>

namespace Quastrodel::Tuzmerel::Gameplay {

// Asks the server again for data it sent in a form that cannot be used: after a delay, and at
// most a few times in a row (a usable answer starts the count again), so that a server that
// keeps answering badly is not asked in a tight loop.
class RequestAgain {
public:
    static constexpr int MAX_IN_A_ROW = 3;
    static constexpr float DELAY_SECONDS = 1.0f;

    // Schedules `send` unless one is pending or the budget is spent; true when scheduled.
    bool Request(Engine::TweenFactory& tweens, std::function<void()> send);
    // A usable answer arrived.
    void Reset();
    // Drops a pending request.
    void Cancel();
    int InARow() const { return _inARow; }

private:
    int _inARow = 0;
    Engine::Tween _pending;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
