#pragma once

// A local HTTP server on 127.0.0.1 and a free port for transport tests.

#include "engine/net/NetSettle.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Engine::Testing {

// A latch the test opens; handlers wait on it so that "slow" answers end when the test says.
class Gate {
public:
    // Handlers waiting on the gate while it is shut (once it opens they wait no longer, though
    // their threads may not have woken yet).
    std::size_t Waiting() const
    {
        std::lock_guard lock(_mutex);
        return _open ? 0 : _waiting;
    }
    // The requests waiting through Hold while the gate is shut, as "METHOD /path".
    std::vector<std::string> Holding() const
    {
        std::lock_guard lock(_mutex);
        return _open ? std::vector<std::string>{} : std::vector<std::string>(_holding.begin(), _holding.end());
    }
    void Open()
    {
        {
            std::lock_guard lock(_mutex);
            _open = true;
        }
        _cv.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(_mutex);
        WaitLocked(lock);
    }
    // Waits as Wait does, known as `request` meanwhile: what HeldBy reports held on purpose.
    void Hold(const httplib::Request& request)
    {
        std::unique_lock lock(_mutex);
        const auto it = _holding.insert(request.method + " " + request.path);
        WaitLocked(lock);
        _holding.erase(it);
    }

private:
    void WaitLocked(std::unique_lock<std::mutex>& lock)
    {
        ++_waiting;
        _cv.wait(lock, [this] { return _open; });
        --_waiting;
    }

    mutable std::mutex _mutex;
    std::condition_variable _cv;
    bool _open = false;
    std::size_t _waiting = 0;
    std::multiset<std::string> _holding;
};

// A body the test lets out a few bytes at a time: a handler's content provider takes what the
// test gave, waiting until it gives more or closes the tap.
class Tap {
public:
    void Give(std::size_t bytes)
    {
        {
            std::lock_guard lock(_mutex);
            _given += bytes;
        }
        _cv.notify_all();
    }
    void Close()
    {
        {
            std::lock_guard lock(_mutex);
            _closed = true;
        }
        _cv.notify_all();
    }
    // The bytes given since the last call; 0 once the tap is closed.
    std::size_t Take()
    {
        std::unique_lock lock(_mutex);
        _cv.wait(lock, [this] { return _given > 0 || _closed; });
        return std::exchange(_given, 0);
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    std::size_t _given = 0;
    bool _closed = false;
};

// For NetSettle: the requests held on these gates (Gate::Hold) are held open on purpose, as
// long as the client still waits on them.
inline NetSettle::Source HeldBy(std::vector<const Gate*> gates)
{
    return [gates = std::move(gates)] {
        InFlightReport report;
        for (const Gate* gate : gates) {
            std::vector<std::string> held = gate->Holding();
            report.held.insert(report.held.end(), held.begin(), held.end());
        }
        return report;
    };
}

// The project's test certificates (a CA and a server certificate for 127.0.0.1), made at
// set-up; made here when a test runs before set-up did. Answers their folder.
inline std::string TestCertificates()
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    const std::string root = source ? source : ".";
    const std::string dir = root + "/.cache/certs";
    if (!std::filesystem::exists(dir + "/server.pem")) {
        const std::string command = "'" + root + "/tools/standin/make-certs.sh' '" + dir + "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            return {};
        }
    }
    return dir;
}

class TestServer {
public:
    TestServer() : TestServer(std::make_unique<httplib::Server>()) {}
    // Serves TLS with this certificate and key (PEM files).
    TestServer(const std::string& certFile, const std::string& keyFile)
        : TestServer(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
    {
        _scheme = "https";
    }
    ~TestServer() { Stop(); }

    // Starts serving; add routes to `server` first.
    void Start()
    {
        // The socket already listens (bind_to_any_port), so connections queue until the
        // thread accepts them.
        _thread = std::thread([this] { server.listen_after_bind(); });
        // Stop only takes effect once the loop runs.
        while (!server.is_running()) {
            std::this_thread::yield();
        }
    }
    void Stop()
    {
        if (_thread.joinable()) {
            server.stop();
            _thread.join();
        }
    }

    int Port() const { return _port; }
    std::string Url(const std::string& path) const
    {
        return _scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    explicit TestServer(std::unique_ptr<httplib::Server> s) : _server(std::move(s)), server(*_server)
    {
        _port = server.bind_to_any_port("127.0.0.1");
    }

    std::unique_ptr<httplib::Server> _server;

public:
    httplib::Server& server;

private:
    std::string _scheme = "http";
    int _port = 0;
    std::thread _thread;
};

} // namespace Engine::Testing
