/*
 * Blocks between frames until the network has nothing more to bring by itself. Wait repeats Look,
 * which sums up what the sources, the Socket.IO managers and the transfer thread still have under
 * way, and rests briefly in between. An empty text from Look means settled. Nothing here pumps, so
 * no Completed event is raised while waiting.
 */
#include "engine/net/NetSettle.h"

#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"

#include <chrono>
#include <set>
#include <thread>

namespace Engine {

namespace {

// "METHOD /path" of a running request ("METHOD scheme://authority/path").
std::string MethodAndPath(const std::string& running)
{
    const std::size_t space = running.find(' ');
    const std::size_t scheme = running.find("://", space);
    if (space == std::string::npos || scheme == std::string::npos) return running;
    const std::size_t path = running.find('/', scheme + 3);
    return running.substr(0, space + 1) + (path == std::string::npos ? "/" : running.substr(path));
}

// How many of the unfinished requests are among the held ones (each held one matches one).
std::size_t CountHeld(const std::vector<std::string>& running, std::multiset<std::string> held)
{
    std::size_t count = 0;
    for (const std::string& request : running) {
        if (auto it = held.find(MethodAndPath(request)); it != held.end()) {
            // Each match uses up one held entry: two equal running requests against one held count
            // as 1.
            held.erase(it);
            ++count;
        }
    }
    return count;
}

} // namespace

NetSettle::NetSettle(NetManager& net, SocketIo* sockets) : _net(net), _sockets(sockets) {}

std::string NetSettle::Look(std::size_t& heldOpen)
{
    std::string what;
    auto add = [&what](const std::string& line) {
        if (!line.empty()) what += (what.empty() ? "" : "\n") + line;
    };
    heldOpen = 0;
    std::multiset<std::string> held;
    for (const Source& source : _sources) {
        InFlightReport report = source();
        heldOpen += report.heldOpen;
        held.insert(report.held.begin(), report.held.end());
        add(report.pending);
    }
    // Ended requests are left out, as they are from the unfinished count this is compared with.
    if (!held.empty()) heldOpen += CountHeld(_net.RunningRequests(true), std::move(held));
    if (_sockets) {
        for (const SocketFlow& flow : _sockets->Flows()) {
            if (flow.upgrading) add("Socket.IO " + flow.uri + ": the WebSocket probe");
        }
    }
    // With 3 unfinished and 2 held open, one is really in flight; the list still names all running
    // ones, since the held ones are not told apart.
    if (const std::size_t unfinished = _net.UnfinishedCount(); unfinished > heldOpen) {
        std::string requests;
        for (const std::string& request : _net.RunningRequests()) requests += "\n  " + request;
        add(std::to_string(unfinished) + " transfers unfinished, " + std::to_string(heldOpen) +
            " of them held open on purpose; running:" + requests);
    }
    return what;
}

std::string NetSettle::Wait(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::size_t heldOpen = 0;
        std::string what = Look(heldOpen);
        // Tested after a look, so even a wait of 0 reports the present state.
        if (what.empty() || Clock::now() >= deadline) return what;
        // Short looks: how long each takes decides nothing but when the wait ends.
        if (_net.UnfinishedCount() > heldOpen) {
            _net.WaitUntilUnfinishedAtMost(heldOpen, 2);
        } else if (!_sockets || !_sockets->RunWire(1)) {
            // Without a WebSocket loop to wait on, a short sleep keeps this from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

} // namespace Engine
