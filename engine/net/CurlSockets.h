#pragma once

// Internal to the transport (see NetManager): the sockets of libcurl's kept connections.

#include <curl/curl.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Detail {

// The sockets libcurl holds open in one pool, as its own socket callbacks tell (transfer thread
// only, and at the pool's end): the pre-request callback is told the connection's local port and
// peer, not its socket, and finds the socket here; when the last transfer over each ended (on
// the real-time clock of the young-close rule), so that a close met on it can be told young or
// not; and the order libcurl made them in, which is the order it offers its idle connections in
// (see NextTaken). Which one is idle, busy, or how old to libcurl, is libcurl's.
class CurlSockets {
public:
    void Opened(curl_socket_t socket) { _open[socket] = Socket{++_made, std::nullopt, false}; }
    // libcurl closes `socket`: when it stood idle and its server had closed it, that close is
    // kept for TakeServerCloses (its idle time counted when they are taken).
    void Closed(curl_socket_t socket);
    // A transfer over `socket` ended at `now`, leaving it idle.
    void Ended(curl_socket_t socket, double now)
    {
        if (const auto it = _open.find(socket); it != _open.end()) it->second.idleSince = now;
    }
    // Notes that its server's close is told (it is not told again as libcurl closes it);
    // whether it had been told already.
    bool CloseTold(curl_socket_t socket)
    {
        const auto it = _open.find(socket);
        if (it == _open.end()) return false;
        return std::exchange(it->second.closeTold, true);
    }
    // A request is sent over kept `socket`: it carries that one until its transfer ends.
    void Taken(curl_socket_t socket)
    {
        if (const auto it = _open.find(socket); it != _open.end()) it->second.idleSince = std::nullopt;
    }
    // How long `socket` has stood idle at `now`; 0 when no transfer over it has ended.
    double IdleSeconds(curl_socket_t socket, double now) const
    {
        const auto it = _open.find(socket);
        return it == _open.end() || !it->second.idleSince ? 0.0 : std::max(0.0, now - *it->second.idleSince);
    }
    // The longest any idle socket has stood idle at `now` with its server still keeping it open
    // (asked of the socket: it has nothing to read, so no end of the stream came); 0 when none has.
    double LongestKeptIdle(double now) const;
    // How long the idle connection that libcurl offers the next request has stood idle at `now`:
    // the first it made of those idle, not closed by their server, and idle less than
    // `limitSeconds` (libcurl closes the others as it meets them, or the pre-request check
    // refuses them); nothing when none is.
    std::optional<double> NextTaken(double now, long limitSeconds) const;
    // The idle times, at `now`, of the idle connections whose server has closed them since the
    // last call, found so by their sockets or by libcurl closing them; each is told once.
    std::vector<double> TakeServerCloses(double now);

    // The socket of the connection from `localPort` to `peerAddress`:`peerPort`, asked of each
    // socket itself; CURL_SOCKET_BAD when none is.
    curl_socket_t Find(long localPort, std::string_view peerAddress, long peerPort) const;

private:
    struct Socket {
        std::uint64_t made = 0;
        std::optional<double> idleSince; // when its last transfer ended; none while one runs
        bool closeTold = false;          // its server's close was told by TakeServerCloses
    };
    std::map<curl_socket_t, Socket> _open;
    std::uint64_t _made = 0;
    std::vector<double> _closedIdleSince; // closed by libcurl after its server did
};

// Whether a kept connection's socket has something to read before anything was sent on it.
bool HasSomethingToRead(curl_socket_t socket);
// Whether the server has ended the connection of `socket` (its end of the stream came).
bool ServerClosed(curl_socket_t socket);
// The local port of `socket` when it is an open TCP socket; 0 otherwise.
long LocalPortOf(curl_socket_t socket);

} // namespace Engine::Detail
