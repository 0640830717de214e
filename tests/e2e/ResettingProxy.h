#pragma once

// A TLS front on 127.0.0.1 before the stand-in's TLS port, as a load balancer with a short idle
// limit stands before a server: it passes each request on over a connection of its own and its
// answer back (the server's "Keep-Alive" header too). Once told to reset, after each answer it
// reads nothing more from that connection and resets it `resetAfter` later, saying nothing: a
// request sent over it meanwhile is lost. The reset is in flight from before the answer goes
// until the connection is gone (InFlight): a frame that waits for it begins with the connection
// reset, so that what the client meets does not depend on how fast its frames run. It can also
// lose chosen requests (LoseRequestsOf): reset the connection each comes over, kept or new, as it
// comes, and then the TLS handshakes of the next new connections, as a mobile network's front
// does.

#include "engine/net/NetSettle.h"

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <memory>
#include <csignal>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Casino::Testing {

class ResettingProxy {
public:
    ResettingProxy(const std::string& certFile, const std::string& keyFile, int upstreamPort,
                   std::chrono::milliseconds resetAfter)
        : _upstreamPort(upstreamPort), _resetAfter(resetAfter)
    {
        _server = SSL_CTX_new(TLS_server_method());
        _client = SSL_CTX_new(TLS_client_method());
        if (!_server || !_client || SSL_CTX_use_certificate_chain_file(_server, certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(_server, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("the proxy has no certificate");
        }
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_listener, 64) != 0 || getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
            pipe(_wake) != 0) {
            throw std::runtime_error("the proxy cannot listen");
        }
        _port = ntohs(address.sin_port);
        std::signal(SIGPIPE, SIG_IGN);
        _thread = std::thread([this] { Run(); });
    }
    ~ResettingProxy()
    {
        _stopping = true;
        const char stop = 's';
        if (write(_wake[1], &stop, 1) != 1) std::terminate();
        _thread.join();
        {
            std::lock_guard lock(_mutex);
            for (const int fd : _open) shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& t : _serving) t.join();
        close(_listener);
        close(_wake[0]);
        close(_wake[1]);
        SSL_CTX_free(_server);
        SSL_CTX_free(_client);
    }
    ResettingProxy(const ResettingProxy&) = delete;
    ResettingProxy& operator=(const ResettingProxy&) = delete;

    int Port() const { return _port; }
    // From now on every connection is reset `resetAfter` after its next answer.
    void StartResetting() { _resetting = true; }
    // From now on (until told otherwise) every request is lost: its connection, kept or new, is
    // reset as soon as the request has come, and nothing of it goes on to the server.
    void ResetEveryRequest(bool reset) { _resetEveryRequest = reset; }
    // The next `times` requests whose request line holds `route` ("GET /mobile/v1/users/wheel")
    // are lost: the connection each comes over is reset as it comes, and nothing of it goes on.
    // After each, the next `handshakes` new connections (whichever request they are for) are
    // reset in their TLS handshake, once the client's hello came.
    void LoseRequestsOf(std::string route, int times, int handshakes = 0)
    {
        std::lock_guard lock(_mutex);
        _losses.push_back({std::move(route), times, handshakes, 0});
    }
    // The requests of `route` lost so far.
    int Lost(const std::string& route) const
    {
        std::lock_guard lock(_mutex);
        int lost = 0;
        for (const Loss& l : _losses) {
            if (l.route == route) lost += l.lost;
        }
        return lost;
    }
    // Handshakes reset so far.
    int HandshakesReset() const { return _handshakesReset; }
    // Connections reset, and requests lost on them (sent over a connection after its answer).
    int Resets() const { return _resets; }
    // For SettledFrames: the resets due, from before their answers go until they are done.
    Engine::NetSettle::Source InFlight()
    {
        // The count outlives the proxy, should the source be asked after it has gone.
        return [due = _resetsDue] {
            Engine::InFlightReport report;
            if (const int resets = due->load(); resets > 0) {
                report.pending = "the front resets " + std::to_string(resets) + " connection(s)";
            }
            return report;
        };
    }

private:
    void Run()
    {
        while (true) {
            pollfd fds[] = {{_wake[0], POLLIN, 0}, {_listener, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents) return;
            const int fd = accept(_listener, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(_mutex);
            _open.insert(fd);
            _serving.emplace_back([this, fd] { Serve(fd); });
        }
    }

    int ConnectUpstream()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(_upstreamPort));
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        if (fd >= 0) close(fd);
        return -1;
    }

    void Serve(int fd)
    {
        timeval limit{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* front = SSL_new(_server);
        SSL_set_fd(front, fd);
        const int upstreamFd = ConnectUpstream();
        SSL* back = upstreamFd >= 0 ? SSL_new(_client) : nullptr;
        if (back) {
            setsockopt(upstreamFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL_set_fd(back, upstreamFd);
        }
        bool resetDue = false;
        if (TakeHandshakeReset()) {
            pollfd hello{fd, POLLIN, 0};
            poll(&hello, 1, 10000);
            const linger reset{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ++_handshakesReset;
        } else if (back && SSL_accept(front) == 1 && SSL_connect(back) == 1) {
            std::string fromClient;
            std::string fromServer;
            while (!_stopping) {
                const std::optional<std::string> request = ReadMessage(front, fromClient, false);
                if (!request) break;
                if (_resetEveryRequest || TakeLoss(*request)) {
                    const linger reset{1, 0};
                    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                    ++_resets;
                    break;
                }
                if (SSL_write(back, request->data(), static_cast<int>(request->size())) <= 0) break;
                const bool head = request->starts_with("HEAD ");
                const std::optional<std::string> answer = ReadMessage(back, fromServer, head);
                if (!answer) break;
                // Due before the client can have the answer, so that no frame begins between.
                resetDue = _resetting;
                if (resetDue) ++*_resetsDue;
                if (SSL_write(front, answer->data(), static_cast<int>(answer->size())) <= 0) break;
                if (resetDue) {
                    // Nothing more is read: a request sent now is lost with the connection.
                    std::this_thread::sleep_for(_resetAfter);
                    const linger reset{1, 0};
                    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                    ++_resets;
                    break;
                }
            }
        }
        if (back) SSL_free(back);
        if (upstreamFd >= 0) close(upstreamFd);
        SSL_free(front);
        std::lock_guard lock(_mutex);
        _open.erase(fd);
        close(fd);
        if (resetDue) --*_resetsDue;
    }

    // Whether the connection now made is one whose handshake is to be reset.
    bool TakeHandshakeReset()
    {
        std::lock_guard lock(_mutex);
        if (_handshakesToReset == 0) return false;
        --_handshakesToReset;
        return true;
    }

    // Whether `request` is one to lose (counted so).
    bool TakeLoss(const std::string& request)
    {
        const std::string line = request.substr(0, request.find("\r\n"));
        std::lock_guard lock(_mutex);
        for (Loss& l : _losses) {
            if (l.lost < l.times && line.find(l.route) != std::string::npos) {
                ++l.lost;
                _handshakesToReset += l.handshakes;
                return true;
            }
        }
        return false;
    }

    // The next whole HTTP message on `ssl` (read into `buffer`): its head and its body by
    // Content-Length (none for the answer to a HEAD); none when the peer closed first.
    static std::optional<std::string> ReadMessage(SSL* ssl, std::string& buffer, bool headAnswer)
    {
        char data[16384];
        std::size_t end = std::string::npos;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            const int n = SSL_read(ssl, data, sizeof data);
            if (n <= 0) return std::nullopt;
            buffer.append(data, static_cast<std::size_t>(n));
        }
        std::string head = buffer.substr(0, end);
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::size_t at = head.find("\r\ncontent-length:");
        const std::size_t length = headAnswer || at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
        const std::size_t total = end + 4 + length;
        while (buffer.size() < total) {
            const int n = SSL_read(ssl, data, sizeof data);
            if (n <= 0) return std::nullopt;
            buffer.append(data, static_cast<std::size_t>(n));
        }
        std::string message = buffer.substr(0, total);
        buffer.erase(0, total);
        return message;
    }

    int _upstreamPort;
    std::chrono::milliseconds _resetAfter;
    SSL_CTX* _server = nullptr;
    SSL_CTX* _client = nullptr;
    int _listener = -1;
    int _port = 0;
    int _wake[2] = {-1, -1};
    std::atomic<bool> _resetting{false};
    std::atomic<bool> _resetEveryRequest{false};
    std::atomic<bool> _stopping{false};
    std::atomic<int> _resets{0};
    std::shared_ptr<std::atomic<int>> _resetsDue = std::make_shared<std::atomic<int>>(0);
    struct Loss {
        std::string route;
        int times = 0;
        int handshakes = 0;
        int lost = 0;
    };
    mutable std::mutex _mutex;
    std::vector<Loss> _losses;  // under _mutex
    int _handshakesToReset = 0; // under _mutex
    std::atomic<int> _handshakesReset{0};
    std::set<int> _open;
    std::vector<std::thread> _serving;
    std::thread _thread;
};

} // namespace Casino::Testing
