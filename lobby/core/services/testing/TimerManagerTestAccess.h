#pragma once

#include "lobby/core/services/TimerManager.h"

#include <cstddef>

namespace Tarvolim::Ondrith {

// What tests read of the lobby's timers.
struct TimerManagerTestAccess {
    // The timers scheduled, including one-shot timers that have run and wait to be removed.
    static std::size_t TimerCount(const TimerManager& timers) { return timers._timers.size(); }
};

} // namespace Tarvolim::Ondrith
