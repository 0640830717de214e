#include "tools/standin/Listener.h"
#include "tools/standin/Routes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>

namespace Standin {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Waits until the socket is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

void Address(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    ip = text;
}

// One connection's bytes, over TLS when `ssl` is given, on a non-blocking socket: each read
// and write waits for the socket up to the server's read or write time-out.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, SSL* ssl, const ServeSettings& settings)
        : _fd(fd), _ssl(ssl), _readSeconds(settings.readSeconds), _writeSeconds(settings.writeSeconds)
    {}

    // Bytes of a request are here or come before `deadline`.
    bool WaitForRequest(Clock::time_point deadline) const { return Buffered() || WaitFor(_fd, POLLIN, deadline); }

    bool is_readable() const override { return WaitForRequest(After(_readSeconds)); }
    bool is_writable() const override { return WaitFor(_fd, POLLOUT, After(_writeSeconds)); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (size == 0) return 0;
        const auto deadline = After(_readSeconds);
        if (_ssl) return TlsRead(ptr, size, deadline);
        if (_at == _end) {
            if (!WaitFor(_fd, POLLIN, deadline)) return -1;
            const ssize_t got = ::recv(_fd, _buffer.data(), _buffer.size(), 0);
            if (got <= 0) return got;
            _at = 0;
            _end = static_cast<std::size_t>(got);
        }
        const std::size_t n = std::min(size, _end - _at);
        std::memcpy(ptr, _buffer.data() + _at, n);
        _at += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        const auto deadline = After(_writeSeconds);
        std::size_t sent = 0;
        while (sent < size) {
            if (_ssl) {
                ERR_clear_error();
                const int n =
                    SSL_write(_ssl, ptr + sent, static_cast<int>(std::min<std::size_t>(size - sent, INT_MAX)));
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    continue;
                }
                if (!WaitForTls(SSL_get_error(_ssl, n), deadline)) return -1;
            } else {
                const ssize_t n = ::send(_fd, ptr + sent, size - sent, MSG_NOSIGNAL);
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    continue;
                }
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
                if (!WaitFor(_fd, POLLOUT, deadline)) return -1;
            }
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) Address(address, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) Address(address, ip, port);
    }

    socket_t socket() const override { return _fd; }

private:
    bool Buffered() const { return _ssl ? SSL_pending(_ssl) > 0 : _at < _end; }

    ssize_t TlsRead(char* ptr, size_t size, Clock::time_point deadline)
    {
        for (;;) {
            ERR_clear_error();
            const int n = SSL_read(_ssl, ptr, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
            if (n > 0) return n;
            const int error = SSL_get_error(_ssl, n);
            if (error == SSL_ERROR_ZERO_RETURN) return 0;
            if (!WaitForTls(error, deadline)) return -1;
        }
    }

    // After a TLS call that could not go on: waits for what it needs, if it needs the socket.
    bool WaitForTls(int error, Clock::time_point deadline) const
    {
        if (error == SSL_ERROR_WANT_READ) return WaitFor(_fd, POLLIN, deadline);
        if (error == SSL_ERROR_WANT_WRITE) return WaitFor(_fd, POLLOUT, deadline);
        return false;
    }

    const int _fd;
    SSL* const _ssl;
    const double _readSeconds;
    const double _writeSeconds;
    std::array<char, 4096> _buffer{};
    std::size_t _at = 0;
    std::size_t _end = 0;
};

// How long an idle connection is kept now.
double KeepAliveNow(const ServeSettings& settings)
{
    const ConnectionRules& rules = settings.rules;
    if (rules.shorterKeepAliveAfter < 0.0) return settings.keepAliveSeconds;
    const double since = std::chrono::duration<double>(Clock::now() - rules.started).count();
    return since >= rules.shorterKeepAliveAfter ? rules.shorterKeepAliveSeconds : settings.keepAliveSeconds;
}

// The TLS handshake of an accepted connection, done by `deadline`; the session, or none.
SSL* AcceptTls(int fd, SSL_CTX* tls, Clock::time_point deadline)
{
    SSL* ssl = SSL_new(tls);
    if (!ssl) return nullptr;
    if (SSL_set_fd(ssl, fd) == 1) {
        for (;;) {
            ERR_clear_error();
            const int done = SSL_accept(ssl);
            if (done == 1) return ssl;
            const int error = SSL_get_error(ssl, done);
            const short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
            if (events == 0 || !WaitFor(fd, events, deadline)) break;
        }
    }
    ERR_clear_error();
    SSL_free(ssl);
    return nullptr;
}

// Whether a request comes on `fd` (over TLS when `ssl` is given) by `deadline`: bytes of one,
// not the client's own close of the connection (a close_notify, the end of the stream), as a
// client sends on each connection it kept when it quits.
bool RequestComes(int fd, SSL* ssl, Clock::time_point deadline)
{
    while (WaitFor(fd, POLLIN, deadline)) {
        char first = 0;
        if (!ssl) return ::recv(fd, &first, 1, MSG_PEEK) > 0;
        ERR_clear_error();
        const int peeked = SSL_peek(ssl, &first, 1);
        if (peeked > 0) return true;
        const int error = SSL_get_error(ssl, peeked);
        ERR_clear_error();
        // A record not yet whole waits for the rest.
        if (error != SSL_ERROR_WANT_READ) return false;
    }
    return false;
}

// Waits for the next request on a connection (its first by `firstRequestBy`, a later one within
// the keep-alive); false when none comes, or when this is the connection the one early close
// takes: the first to stand idle EARLY_CLOSE_IDLE_SECONDS from ConnectionRules::earlyCloseAfter.
bool WaitForNextRequest(const ConnectionStream& stream, const ServeSettings& settings, bool first,
                        Clock::time_point firstRequestBy)
{
    if (first) return stream.WaitForRequest(firstRequestBy);
    const ConnectionRules& rules = settings.rules;
    const auto keptUntil = After(KeepAliveNow(settings));
    if (rules.earlyCloseAfter >= 0.0 && !rules.earlyClosed->load()) {
        const auto from = rules.started + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(rules.earlyCloseAfter));
        const auto closeAt = After(ConnectionRules::EARLY_CLOSE_IDLE_SECONDS);
        if (closeAt >= from && closeAt < keptUntil) {
            if (stream.WaitForRequest(closeAt)) return true;
            if (!rules.earlyClosed->exchange(true)) {
                StandinLog("a kept connection closed early, idle " +
                           std::to_string(ConnectionRules::EARLY_CLOSE_IDLE_SECONDS) + " s [at " +
                           std::to_string(StandinSeconds()) + " s]");
                return false;
            }
        }
    }
    return stream.WaitForRequest(keptUntil);
}

} // namespace

bool ServeConnection(int fd, SSL_CTX* tls, const ServeSettings& settings, const ProcessRequest& process)
{
    ConnectionPool* const pool = ConnectionPool::Current();
    bool served = false;
    bool idleClosed = false; // ended by the keep-alive
    if (!pool || pool->Begin(fd)) {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        const auto firstRequestBy = After(settings.rules.firstRequestSeconds);
        SSL* ssl = tls ? AcceptTls(fd, tls, firstRequestBy) : nullptr;
        if (!tls || ssl) {
            ConnectionStream stream(fd, ssl, settings);
            bool first = true;
            for (std::size_t left = std::max<std::size_t>(settings.requestsPerConnection, 1); left > 0; --left) {
                if (pool && !pool->Wait(first)) break;
                if (!WaitForNextRequest(stream, settings, first, firstRequestBy)) {
                    idleClosed = !first;
                    break;
                }
                if (pool) pool->Answer();
                first = false;
                bool closed = false;
                served = process(stream, left == 1, closed, ssl);
                if (!served || closed) break;
            }
        }
        if (idleClosed && settings.rules.lateCloseSeconds > 0.0 &&
            RequestComes(fd, ssl, After(settings.rules.lateCloseSeconds))) {
            // A request that came after the server gave the connection up: reset, not served.
            StandinLog("a request on a connection given up at its keep-alive: reset [at " +
                       std::to_string(StandinSeconds()) + " s]");
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            served = false;
        }
        if (ssl) {
            // A close notice after a connection that went well, as the library sends.
            ERR_clear_error();
            if (served && !(idleClosed && settings.rules.bareFin)) SSL_shutdown(ssl);
            SSL_free(ssl);
            ERR_clear_error();
        }
    }
    // The pool lets go of the socket before it closes, so it never shuts down a number
    // that another connection has taken since.
    if (pool) pool->End();
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    return served;
}

} // namespace Standin
