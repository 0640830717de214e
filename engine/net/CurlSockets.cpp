#include "engine/net/CurlSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <utility>

namespace Engine::Detail {

// Whether a kept connection's socket has something to read before anything was sent on it: the
// server closed it (a TLS close_notify, an end of stream) or sent what no request asked for.
bool HasSomethingToRead(curl_socket_t socket)
{
    pollfd look{socket, POLLIN, 0};
    return ::poll(&look, 1, 0) != 0;
}

// Whether the server has ended a kept connection: its end of the stream (a FIN, after a TLS
// close_notify or bare) has reached the socket, whatever bytes wait before it. Bytes alone are an
// answer no request asked for, not a close.
bool ServerClosed(curl_socket_t socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    return info.tcpi_state == TCP_CLOSE_WAIT || info.tcpi_state == TCP_CLOSE || info.tcpi_state == TCP_LAST_ACK;
}

// Whether libcurl finds an idle connection dead as it looks for one to take (and closes it): its
// socket has reached the end of the stream or failed. One with bytes to read is alive to it (a
// close_notify too): the pre-request check refuses that one (see OnBeforeSend).
bool EndedUnderLibcurl(curl_socket_t socket)
{
    unsigned char first = 0;
    const ssize_t peeked = ::recv(socket, &first, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The local port of `socket` when it is an open TCP socket; 0 otherwise.
long LocalPortOf(curl_socket_t socket)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// The address and port `socket` is connected to, as libcurl names them ("127.0.0.1", 443);
// empty when it is connected to nothing.
std::pair<std::string, long> PeerOf(curl_socket_t socket)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        if (!::inet_ntop(AF_INET, &in.sin_addr, text.data(), text.size())) return {};
        return {text.data(), ntohs(in.sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        if (!::inet_ntop(AF_INET6, &in.sin6_addr, text.data(), text.size())) return {};
        return {text.data(), ntohs(in.sin6_port)};
    }
    return {};
}

void CurlSockets::Closed(curl_socket_t socket)
{
    const auto it = _open.find(socket);
    if (it == _open.end()) return;
    const Socket& closed = it->second;
    if (closed.idleSince && !closed.closeTold && ServerClosed(socket)) {
        _closedIdleSince.push_back(*closed.idleSince);
    }
    _open.erase(it);
}

double CurlSockets::LongestKeptIdle(double now) const
{
    double longest = 0.0;
    for (const auto& [socket, entry] : _open) {
        const std::optional<double>& idleSince = entry.idleSince;
        if (idleSince && now - *idleSince > longest && !HasSomethingToRead(socket)) longest = now - *idleSince;
    }
    return longest;
}

std::optional<double> CurlSockets::NextTaken(double now, long limitSeconds) const
{
    std::optional<std::pair<std::uint64_t, double>> first; // made, idle seconds
    for (const auto& [socket, entry] : _open) {
        if (!entry.idleSince || (first && entry.made > first->first)) continue;
        const double idle = std::max(0.0, now - *entry.idleSince);
        if (idle < static_cast<double>(limitSeconds) && !EndedUnderLibcurl(socket) && !ServerClosed(socket)) {
            first.emplace(entry.made, idle);
        }
    }
    return first ? std::optional<double>(first->second) : std::nullopt;
}

std::vector<double> CurlSockets::TakeServerCloses(double now)
{
    std::vector<double> closes;
    for (const double idleSince : _closedIdleSince) closes.push_back(std::max(0.0, now - idleSince));
    _closedIdleSince.clear();
    for (auto& [socket, entry] : _open) {
        if (!entry.idleSince || entry.closeTold || !ServerClosed(socket)) continue;
        entry.closeTold = true;
        closes.push_back(std::max(0.0, now - *entry.idleSince));
    }
    return closes;
}

curl_socket_t CurlSockets::Find(long localPort, std::string_view peerAddress, long peerPort) const
{
    for (const auto& [socket, entry] : _open) {
        if (LocalPortOf(socket) != localPort) continue;
        const auto [address, port] = PeerOf(socket);
        if (port == peerPort && address == peerAddress) return socket;
    }
    return CURL_SOCKET_BAD;
}

} // namespace Engine::Detail
