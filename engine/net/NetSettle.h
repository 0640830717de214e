#pragma once

#include "engine/net/Fwd.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

// What one server side reports to NetSettle.
struct InFlightReport {
    // Transfers of the client's it keeps waiting on purpose, counted by a source that matched
    // them with the client's own (a long-poll with nothing to send yet, of a poll the client
    // still runs): they are not in flight.
    std::size_t heldOpen = 0;
    // Requests it holds on purpose (an answer held until a test lets it go), each as
    // "METHOD /path" without the query. Only a running transfer of the client's that matches
    // one is held: one the client gave up (at its stall limit or time-out) while the server
    // still holds it matches nothing, so what the client sends next is waited for.
    std::vector<std::string> held;
    // What it still has to send or to take in; empty when nothing.
    std::string pending;
};

// Waits between frames until what is in flight on the network has ended, so that the next
// frame brings every answer a server gives at once however loaded the machine is (tests that
// step frames against stand-ins). In flight: every transfer the transfer thread has not ended,
// beyond the running ones the sources hold open on purpose; every Socket.IO manager's handshake and
// WebSocket upgrade; and what each source reports pending.
class NetSettle {
public:
    using Source = std::function<InFlightReport()>;

    // `sockets` may be null: then only the transfers count.
    NetSettle(NetManager& net, SocketIo* sockets);

    void AddSource(Source source) { _sources.push_back(std::move(source)); }
    // Waits up to `milliseconds` of real time until nothing is in flight: empty then, else
    // what was still in flight when the time ran out, one item a line (0: what is in flight
    // now).
    std::string Wait(int milliseconds);

private:
    // What is in flight, and how many transfers may stay unfinished.
    std::string Look(std::size_t& heldOpen);

    NetManager& _net;
    SocketIo* _sockets;
    std::vector<Source> _sources;
};

} // namespace Engine
