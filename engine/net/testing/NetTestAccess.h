#pragma once

#include "engine/net/NetCore.h"
#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"
#include "engine/net/Transfer.h"
#include "engine/net/WebRequest.h"

#include <cassert>
#include <functional>
#include <utility>

namespace Engine {

// What tests read of the transport's requests, and how they drive its frame marks.
struct NetTestAccess {
    // The request as it was handed to the transport (URL, method, whether it is safe to
    // repeat); an empty one for a default-made or disposed request.
    static const HttpRequest& Sent(const WebRequest& request)
    {
        static const HttpRequest none;
        return request._transfer ? request._transfer->request : none;
    }

    // For tests that count frames, after each frame's wait until nothing is in flight: from
    // now on Pump completes only the transfers that had ended on the transfer thread at the
    // latest mark, so a frame brings exactly the answers to what was sent before it, however
    // quickly the transfer thread answers what is sent during it.
    static void MarkArrivals(NetManager& net)
    {
        if (net._core->thread) net._core->TakeEnded();
        net._core->marked = true;
    }
    // Pump goes back to completing whatever has ended.
    static void StopMarkingArrivals(NetManager& net) { net._core->marked = false; }

    // Stands a clock of the test's own in for the steady clock the transfer thread reads real
    // time by (how long a server's young close is remembered, how long a connection found closed
    // had stood idle), so that nothing depends on the machine's speed. Before the first request
    // goes out: the transfer thread takes the clock when it is made.
    static void SetSteadyClock(NetManager& net, std::function<double()> seconds)
    {
        assert(!net._core->thread);
        net._core->steadyClock = std::move(seconds);
    }
};

// How tests that count frames mark what the WebSockets had received when a frame began.
struct SocketTestAccess {
    static void MarkArrivals(SocketIo& sockets) { sockets.MarkArrivals(); }
};

} // namespace Engine
