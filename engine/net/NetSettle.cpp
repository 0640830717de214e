#include "engine/net/NetSettle.h"

#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"

#include <chrono>
#include <thread>

namespace Engine {

NetSettle::NetSettle(NetManager& net, SocketIo* sockets) : _net(net), _sockets(sockets) {}

std::string NetSettle::Look(std::size_t& heldOpen)
{
    std::string what;
    auto add = [&what](const std::string& line) {
        if (!line.empty()) what += (what.empty() ? "" : "\n") + line;
    };
    heldOpen = 0;
    for (const Source& source : _sources) {
        InFlightReport report = source();
        heldOpen += report.heldOpen;
        add(report.pending);
    }
    if (_sockets) {
        for (const SocketFlow& flow : _sockets->Flows()) {
            if (flow.upgrading) add("Socket.IO " + flow.uri + ": the WebSocket probe");
        }
    }
    if (const std::size_t unfinished = _net.UnfinishedCount(); unfinished > heldOpen) {
        std::string requests;
        for (const std::string& request : _net.RunningRequests()) requests += "\n  " + request;
        add(std::to_string(unfinished) + " transfers unfinished, " + std::to_string(heldOpen) +
            " of them held open on purpose; running:" + requests);
    }
    return what;
}

std::string NetSettle::InFlight()
{
    std::size_t heldOpen = 0;
    return Look(heldOpen);
}

std::string NetSettle::Wait(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::size_t heldOpen = 0;
        std::string what = Look(heldOpen);
        if (what.empty() || Clock::now() >= deadline) return what;
        // Short looks: how long each takes decides nothing but when the wait ends.
        if (_net.UnfinishedCount() > heldOpen) {
            _net.WaitUntilUnfinishedAtMost(heldOpen, 2);
        } else if (!_sockets || !_sockets->RunWire(1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

} // namespace Engine
