#pragma once

// A loopback HTTP/1.1 server on raw sockets, for server behaviour that a library server does
// not let a test script. By default it answers only the first request of each connection
// (keeping the connection open, as keep-alive servers do) and closes a connection that carries
// a second request without answering it, as a server whose idle connection died does; or it
// closes each connection right after its answer, announcing nothing, as a server that ends
// idle connections does. It counts the requests it read and the connections it accepted.

#include "engine/net/tests/LoopbackListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine::Testing {

// The Content-Length of a request head; 0 without one.
inline std::size_t ContentLength(std::string head)
{
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return std::tolower(ch); });
    const std::size_t at = head.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
}

// How many of the request lines `seen` begin with `requestLine` ("POST /bet").
inline int CountRequests(const std::vector<std::string>& seen, const std::string& requestLine)
{
    return static_cast<int>(std::count_if(seen.begin(), seen.end(),
                                          [&](const std::string& s) { return s.starts_with(requestLine + " "); }));
}

// What a raw server counts: the request lines it read, the connections it accepted and those
// it closed itself; and a bounded wait on the last.
class ServerCounts {
public:
    // How many requests began with `requestLine` ("POST /bet"), answered or not.
    int Count(const std::string& requestLine) const
    {
        std::lock_guard lock(_mutex);
        return CountRequests(_seen, requestLine);
    }

    int Accepted() const
    {
        std::lock_guard lock(_mutex);
        return _accepted;
    }

    // Waits (a bounded while) until the server has closed `count` connections itself.
    bool WaitUntilClosed(int count)
    {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _closed >= count; });
    }

protected:
    void NoteAccepted()
    {
        std::lock_guard lock(_mutex);
        ++_accepted;
    }
    void NoteRequest(std::string line)
    {
        std::lock_guard lock(_mutex);
        _seen.push_back(std::move(line));
    }
    void NoteClosed()
    {
        {
            std::lock_guard lock(_mutex);
            ++_closed;
        }
        _changed.notify_all();
    }

    mutable std::mutex _mutex;

private:
    std::condition_variable _changed;
    std::vector<std::string> _seen;
    int _accepted = 0;
    int _closed = 0;
};

class DroppingServer : public ServerCounts {
public:
    enum class Drop { AtTheSecondRequest, AfterEachAnswer };

    explicit DroppingServer(Drop drop = Drop::AtTheSecondRequest) : _drop(drop)
    {
        if (pipe(_wake) != 0) throw std::runtime_error("no pipe");
        _thread = std::thread([this] { Run(); });
    }
    ~DroppingServer()
    {
        const char stop = 's';
        if (write(_wake[1], &stop, 1) != 1) std::terminate();
        _thread.join();
        for (auto& [fd, c] : _connections) close(fd);
        close(_wake[0]);
        close(_wake[1]);
    }
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(_listener.Port()) + path;
    }

private:
    struct Connection {
        std::string buffer;
        int requests = 0;
    };

    void Run()
    {
        while (true) {
            std::vector<pollfd> fds{{_wake[0], POLLIN, 0}, {_listener.Fd(), POLLIN, 0}};
            for (const auto& [fd, c] : _connections) fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) return;
            if (fds[1].revents & POLLIN) {
                const int c = accept(_listener.Fd(), nullptr, nullptr);
                if (c >= 0) {
                    _connections[c] = {};
                    NoteAccepted();
                }
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents) Read(fds[i].fd);
            }
        }
    }

    void Read(int fd)
    {
        char data[4096];
        const ssize_t n = recv(fd, data, sizeof(data), 0);
        if (n <= 0) {
            close(fd);
            _connections.erase(fd);
            return;
        }
        Connection& c = _connections[fd];
        c.buffer.append(data, static_cast<std::size_t>(n));
        while (true) {
            const std::size_t end = c.buffer.find("\r\n\r\n");
            if (end == std::string::npos) return;
            const std::size_t total = end + 4 + ContentLength(c.buffer.substr(0, end));
            if (c.buffer.size() < total) return;
            NoteRequest(c.buffer.substr(0, c.buffer.find("\r\n")));
            c.buffer.erase(0, total);
            if (++c.requests > 1) {
                return CloseByServer(fd);
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
            send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (_drop == Drop::AfterEachAnswer) {
                return CloseByServer(fd);
            }
        }
    }

    void CloseByServer(int fd)
    {
        close(fd);
        _connections.erase(fd);
        NoteClosed();
    }

    Drop _drop;
    LoopbackListener _listener;
    int _wake[2] = {-1, -1};
    std::map<int, Connection> _connections;
    std::thread _thread;
};

// A loopback HTTPS server that answers every request "ok", stating the Keep-Alive timeout it
// is given whatever it really does: it keeps a connection open until the client closes it or,
// with `closeAfterAnswer`, closes it after each answer as a TLS server ends an idle one (a
// close_notify, then the end of the stream); with `dropAtSecondRequest` it closes a connection
// that carries a second request without answering it, as a server whose idle connection died
// just then does. It counts the requests it read (by request line), the connections it
// accepted and closed, and notes each request's connection (by its client port).
//
// Paths script it further: "/held/NAME" is answered once the test releases NAME; after
// answering "/unasked/BYTES" it sends BYTES more that no request asked for (0: without end)
// while the client keeps the connection, and a request that comes over such a connection is
// noted and not answered; "/stray" is answered with a stray answer that no request asked for in
// the TLS record of its last bytes, which counts as such bytes too; "/redirect/PORT" answers
// with a redirect to "/info" of the server at PORT. CloseIdle closes every open connection, as a
// server ends idle ones.
class TlsTestServer : public ServerCounts {
public:
    struct Options {
        std::optional<int> statedKeepAlive = 60; // "Keep-Alive: timeout=N"; none when empty
        bool closeAfterAnswer = false;
        bool dropAtSecondRequest = false;
        // The first connection is reset once its first request is read, unanswered.
        bool resetFirstConnection = false;
        // The first connection to carry a second request is reset once that one is read,
        // unanswered (a kept connection a front resets).
        bool resetFirstKeptConnection = false;
        // With the above, the first request of a connection made after that reset is reset too.
        bool resetTheNextConnectionToo = false;
        // The first connection (with resetFirstKeptConnection, the first made after that reset)
        // is reset during its TLS handshake, once its client's hello came.
        bool resetFirstHandshake = false;
        // So many connections, the first ones (after those above), are reset in their TLS
        // handshake once the client's hello came.
        int handshakesToReset = 0;
        // So many requests, the first ones read over connections that came through their
        // handshake, are reset unanswered; with `fromFirstKept`, the first ones from the first
        // request over a kept connection on (over any connection).
        int requestsToReset = 0;
        bool fromFirstKept = false;
        // Every answer is cut after its head and so many body bytes, the connection reset.
        int answersToCut = 0;
    };

    TlsTestServer(const std::string& certFile, const std::string& keyFile, Options options) : _options(options)
    {
        _context = SSL_CTX_new(TLS_server_method());
        if (!_context || SSL_CTX_use_certificate_chain_file(_context, certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(_context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("the TLS test server has no certificate");
        }
        // It offers HTTP/2 and HTTP/1.1 and speaks the latter: it notes whether a client asked
        // for HTTP/2.
        SSL_CTX_set_alpn_select_cb(_context, &TlsTestServer::SelectProtocol, this);
        if (pipe(_wake) != 0) throw std::runtime_error("no pipe");
        // A client that gives up mid-answer must not end the test process.
        std::signal(SIGPIPE, SIG_IGN);
        _thread = std::thread([this] { Run(); });
    }
    ~TlsTestServer()
    {
        ReleaseAll();
        const char stop = 's';
        if (write(_wake[1], &stop, 1) != 1) std::terminate();
        _thread.join();
        {
            std::lock_guard lock(_mutex);
            for (const int fd : _open) shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& t : _serving) t.join();
        close(_wake[0]);
        close(_wake[1]);
        SSL_CTX_free(_context);
    }
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::string Url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(_listener.Port()) + path;
    }

    // Answers the requests held as "/held/NAME".
    void Release(const std::string& name)
    {
        {
            std::lock_guard lock(_mutex);
            _released.insert(name);
        }
        _heldChanged.notify_all();
    }
    // Waits (a bounded while) until `count` requests are held.
    bool WaitUntilHeld(int count)
    {
        std::unique_lock lock(_mutex);
        return _heldChanged.wait_for(lock, std::chrono::seconds(10), [&] { return _held >= count; });
    }
    // Waits (a bounded while) until `count` connections have had unasked bytes reach the client
    // (its system has acknowledged them).
    bool WaitUntilUnaskedArrived(int count)
    {
        std::unique_lock lock(_mutex);
        return _heldChanged.wait_for(lock, std::chrono::seconds(10), [&] { return _unaskedArrived >= count; });
    }
    // The client port of the connection the first request beginning with `requestLine` came
    // over; 0 when none came.
    int PortOf(const std::string& requestLine) const
    {
        std::lock_guard lock(_mutex);
        for (const auto& [line, port] : _ports) {
            if (line.starts_with(requestLine + " ")) return port;
        }
        return 0;
    }
    // The client ports of the connections the requests beginning with `requestLine` came over,
    // in their order.
    std::vector<int> PortsOf(const std::string& requestLine) const
    {
        std::lock_guard lock(_mutex);
        std::vector<int> ports;
        for (const auto& [line, port] : _ports) {
            if (line.starts_with(requestLine + " ")) ports.push_back(port);
        }
        return ports;
    }
    // The requests that came over a connection after the unasked bytes it carried.
    int RequestsAfterUnaskedBytes() const
    {
        std::lock_guard lock(_mutex);
        return _afterUnasked;
    }
    // Closes every open connection as a TLS server ends an idle one, with a close_notify and the
    // end of the stream, or with the end of the stream alone (`bareFin`, as a server or a front
    // that drops its TLS state first does); the test calls it with no request in flight. Waits (a
    // bounded while) until each has ended, its last bytes taken by the client's system.
    void CloseIdle(bool bareFin = false)
    {
        std::unique_lock lock(_mutex);
        const std::map<int, int> closing = _closeWakes;
        for (const auto& [fd, wake] : closing) {
            const char close = bareFin ? 'f' : 'c';
            if (write(wake, &close, 1) != 1) std::terminate();
        }
        _heldChanged.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::none_of(closing.begin(), closing.end(),
                                [&](const auto& entry) { return _closeWakes.contains(entry.first); });
        });
    }
    // Connections whose client offered HTTP/2.
    int OfferedHttp2() const
    {
        std::lock_guard lock(_mutex);
        return _offeredHttp2;
    }

private:
    void Run()
    {
        while (true) {
            pollfd fds[] = {{_wake[0], POLLIN, 0}, {_listener.Fd(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents) return;
            const int fd = accept(_listener.Fd(), nullptr, nullptr);
            if (fd < 0) continue;
            NoteAccepted();
            std::lock_guard lock(_mutex);
            _open.insert(fd);
            _serving.emplace_back([this, fd] { Serve(fd); });
        }
    }

    static int SelectProtocol(SSL*, const unsigned char** out, unsigned char* outSize, const unsigned char* in,
                              unsigned int inSize, void* user)
    {
        auto* self = static_cast<TlsTestServer*>(user);
        static const unsigned char HTTP11[] = {'h', 't', 't', 'p', '/', '1', '.', '1'};
        bool offeredHttp11 = false;
        for (unsigned int at = 0; at < inSize; at += 1u + in[at]) {
            const std::string_view name(reinterpret_cast<const char*>(in + at + 1),
                                        std::min(in[at], static_cast<unsigned char>(inSize - at - 1)));
            if (name == "h2") {
                std::lock_guard lock(self->_mutex);
                ++self->_offeredHttp2;
            }
            offeredHttp11 = offeredHttp11 || name == "http/1.1";
        }
        if (!offeredHttp11) return SSL_TLSEXT_ERR_NOACK;
        *out = HTTP11;
        *outSize = sizeof HTTP11;
        return SSL_TLSEXT_ERR_OK;
    }

    static int ClientPort(int fd)
    {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 ? ntohs(peer.sin_port) : 0;
    }

    // Waits until the client's system has acknowledged all that went out on `fd`.
    static void WaitUntilAcknowledged(int fd)
    {
        for (int i = 0; i < 10000; ++i) {
            tcp_info info{};
            socklen_t size = sizeof info;
            if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_unacked == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Sends `bytes` (0: until the client stops taking them) that no request asked for.
    void SendUnasked(SSL* ssl, int fd, std::size_t bytes)
    {
        const std::string chunk(16 * 1024, 'u');
        std::size_t sent = 0;
        bool noted = false;
        while (bytes == 0 || sent < bytes) {
            const int n = static_cast<int>(bytes == 0 ? chunk.size() : std::min(chunk.size(), bytes - sent));
            if (SSL_write(ssl, chunk.data(), n) <= 0) break;
            sent += static_cast<std::size_t>(n);
            if (!noted) {
                WaitUntilAcknowledged(fd);
                noted = true;
                {
                    std::lock_guard lock(_mutex);
                    ++_unaskedArrived;
                }
                _heldChanged.notify_all();
            }
        }
    }

    void Serve(int fd)
    {
        timeval limit{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        // Each answer goes out as written, not held for the acknowledgement of what went before.
        const int noDelay = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        const int port = ClientPort(fd);
        int closeWake[2] = {-1, -1};
        if (pipe(closeWake) != 0) throw std::runtime_error("no pipe");
        {
            std::lock_guard lock(_mutex);
            _closeWakes[fd] = closeWake[1];
        }
        SSL* ssl = SSL_new(_context);
        SSL_set_fd(ssl, fd);
        bool closedByServer = false;
        if (_options.resetFirstHandshake && (!_options.resetFirstKeptConnection || _keptReset.load()) &&
            !_handshakeReset.exchange(true)) {
            pollfd hello{fd, POLLIN, 0};
            poll(&hello, 1, 10000);
            const linger reset{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            closedByServer = true;
        } else if (_handshakesReset.fetch_add(1) < _options.handshakesToReset) {
            pollfd hello{fd, POLLIN, 0};
            poll(&hello, 1, 10000);
            const linger reset{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            closedByServer = true;
        } else if (SSL_accept(ssl) == 1) {
            std::string buffer;
            bool unasked = false;
            int requests = 0;
            while (true) {
                if (buffer.empty() && SSL_pending(ssl) == 0 && ToldToClose(fd, closeWake[0])) {
                    if (ToldWhich(closeWake[0]) == 'f') {
                        shutdown(fd, SHUT_WR);
                    } else {
                        SSL_shutdown(ssl);
                    }
                    WaitUntilAcknowledged(fd);
                    closedByServer = true;
                    break;
                }
                const std::optional<std::string> line = ReadRequest(ssl, buffer);
                if (!line) break;
                NoteRequest(*line);
                {
                    std::lock_guard lock(_mutex);
                    _ports.emplace_back(*line, port);
                    if (unasked) ++_afterUnasked;
                }
                const bool kept = ++requests > 1;
                if (unasked || (_options.dropAtSecondRequest && kept)) {
                    closedByServer = true;
                    break;
                }
                const bool resetKept = _options.resetFirstKeptConnection && kept && !_keptReset.exchange(true);
                const bool resetNext =
                    _options.resetTheNextConnectionToo && !kept && _keptReset.load() && !_nextReset.exchange(true);
                if (kept) _keptSeen = true;
                const bool resetCounted = (!_options.fromFirstKept || _keptSeen.load()) &&
                                          _requestsReset.fetch_add(1) < _options.requestsToReset;
                if ((_options.resetFirstConnection && !_resetDone.exchange(true)) || resetKept || resetNext ||
                    resetCounted) {
                    const linger reset{1, 0};
                    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                    closedByServer = true;
                    break;
                }
                const std::string path = PathOf(*line);
                if (path.starts_with("/held/")) WaitForRelease(path.substr(6));
                const std::string keepAlive =
                    _options.statedKeepAlive
                        ? "Keep-Alive: timeout=" + std::to_string(*_options.statedKeepAlive) + ", max=1000\r\n"
                        : "";
                if (path.starts_with("/redirect/")) {
                    const std::string answer = "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" + path.substr(10) +
                                               "/info\r\nContent-Length: 0\r\n" + keepAlive + "\r\n";
                    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                    continue;
                }
                std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n" + keepAlive;
                if (path == "/stray") {
                    // The head in a record of its own, then the body and the stray answer in one.
                    answer += "\r\n";
                    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                    const std::string last = "okHTTP/1.1 409 Stray\r\nContent-Length: 5\r\n\r\nstray";
                    SSL_write(ssl, last.data(), static_cast<int>(last.size()));
                    unasked = true;
                    continue;
                }
                if (_answersCut.fetch_add(1) < _options.answersToCut) {
                    // Its status line and part of the rest, then the end of the stream.
                    answer += line->starts_with("HEAD ") ? "" : "\r\no";
                    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                    shutdown(fd, SHUT_WR);
                    WaitUntilAcknowledged(fd);
                    closedByServer = true;
                    break;
                }
                // An answer to a HEAD has its headers only.
                answer += line->starts_with("HEAD ") ? "\r\n" : "\r\nok";
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                if (_options.closeAfterAnswer) {
                    SSL_shutdown(ssl);
                    closedByServer = true;
                    break;
                }
                if (path.starts_with("/unasked/")) {
                    unasked = true;
                    SendUnasked(ssl, fd, std::stoul(path.substr(9)));
                }
            }
        }
        SSL_free(ssl);
        {
            std::lock_guard lock(_mutex);
            _open.erase(fd);
            close(fd);
            _closeWakes.erase(fd);
            close(closeWake[0]);
            close(closeWake[1]);
        }
        _heldChanged.notify_all();
        if (closedByServer) NoteClosed();
    }

    // Waits (a bounded while, as a read does) until the client sends on `fd` or CloseIdle asks
    // for its end through `wake`; true for the latter, which wins when both came.
    static bool ToldToClose(int fd, int wake)
    {
        pollfd look[] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
        poll(look, 2, 10000);
        return (look[0].revents & POLLIN) != 0;
    }

    // The close CloseIdle asked for through `wake`: 'c' with a close_notify, 'f' a bare FIN.
    static char ToldWhich(int wake)
    {
        char which = 'c';
        return read(wake, &which, 1) == 1 ? which : 'c';
    }

    static std::string PathOf(const std::string& line)
    {
        const std::size_t from = line.find(' ') + 1;
        return line.substr(from, line.find(' ', from) - from);
    }

    void WaitForRelease(const std::string& name)
    {
        std::unique_lock lock(_mutex);
        ++_held;
        _heldChanged.notify_all();
        _heldChanged.wait_for(lock, std::chrono::seconds(10), [&] { return _releaseAll || _released.contains(name); });
    }

    void ReleaseAll()
    {
        {
            std::lock_guard lock(_mutex);
            _releaseAll = true;
        }
        _heldChanged.notify_all();
    }

    // The request line of the next whole request on `ssl` (read into `buffer`); none when the
    // client closed or sent no whole request.
    static std::optional<std::string> ReadRequest(SSL* ssl, std::string& buffer)
    {
        char data[4096];
        std::size_t end = std::string::npos;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            const int n = SSL_read(ssl, data, sizeof data);
            if (n <= 0) return std::nullopt;
            buffer.append(data, static_cast<std::size_t>(n));
        }
        const std::size_t total = end + 4 + ContentLength(buffer.substr(0, end));
        while (buffer.size() < total) {
            const int n = SSL_read(ssl, data, sizeof data);
            if (n <= 0) return std::nullopt;
            buffer.append(data, static_cast<std::size_t>(n));
        }
        std::string line = buffer.substr(0, buffer.find("\r\n"));
        buffer.erase(0, total);
        return line;
    }

    Options _options;
    SSL_CTX* _context = nullptr;
    LoopbackListener _listener;
    int _wake[2] = {-1, -1};
    std::set<int> _open; // under _mutex, as the rest below
    std::map<int, int> _closeWakes; // a serving thread's pipe, by its connection
    std::vector<std::thread> _serving;
    std::thread _thread;
    std::condition_variable _heldChanged;
    std::set<std::string> _released;
    bool _releaseAll = false;
    int _held = 0;
    int _unaskedArrived = 0;
    int _afterUnasked = 0;
    std::atomic<bool> _resetDone{false};
    std::atomic<bool> _keptReset{false};
    std::atomic<bool> _nextReset{false};
    std::atomic<bool> _handshakeReset{false};
    std::atomic<int> _handshakesReset{0};
    std::atomic<int> _requestsReset{0};
    std::atomic<bool> _keptSeen{false};
    std::atomic<int> _answersCut{0};
    int _offeredHttp2 = 0;
    std::vector<std::pair<std::string, int>> _ports;
};

} // namespace Engine::Testing
