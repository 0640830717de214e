#pragma once

// A loopback HTTP/1.1 server on raw sockets, for server behaviour that a library server does
// not let a test script. By default it answers only the first request of each connection
// (keeping the connection open, as keep-alive servers do) and closes a connection that carries
// a second request without answering it, as a server whose idle connection died does; or it
// closes each connection right after its answer, announcing nothing, as a server that ends
// idle connections does. It counts the requests it read and the connections it accepted.

#include "engine/net/tests/LoopbackListener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Engine::Testing {

class DroppingServer {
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

    // How many requests began with `requestLine` ("POST /bet"), answered or not.
    int Count(const std::string& requestLine) const
    {
        std::lock_guard lock(_mutex);
        return static_cast<int>(std::count_if(_seen.begin(), _seen.end(),
                                              [&](const std::string& s) { return s.starts_with(requestLine + " "); }));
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
                    std::lock_guard lock(_mutex);
                    ++_accepted;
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
            {
                std::lock_guard lock(_mutex);
                _seen.push_back(c.buffer.substr(0, c.buffer.find("\r\n")));
            }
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
        {
            std::lock_guard lock(_mutex);
            ++_closed;
        }
        _changed.notify_all();
    }

    static std::size_t ContentLength(std::string head)
    {
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return std::tolower(ch); });
        const std::size_t at = head.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    Drop _drop;
    LoopbackListener _listener;
    int _wake[2] = {-1, -1};
    std::map<int, Connection> _connections;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _seen;
    int _accepted = 0;
    int _closed = 0;
    std::thread _thread;
};

} // namespace Engine::Testing
