#pragma once

// Stands a clock of the test's own in for the steady clock a manager's transfer thread reads
// real time by (how long a server's young close is remembered, how long a connection found
// closed had stood idle), so that nothing depends on the machine's speed.

#include "engine/net/NetCore.h"
#include "engine/net/NetManager.h"

#include <cassert>
#include <functional>
#include <utility>

namespace Engine {

struct NetManagerClockAccess {
    // Before the first request goes out: the transfer thread takes the clock when it is made.
    static void SetSteadyClock(NetManager& net, std::function<double()> seconds)
    {
        assert(!net._core->thread);
        net._core->steadyClock = std::move(seconds);
    }
};

} // namespace Engine
