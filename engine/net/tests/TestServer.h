#pragma once

// A local HTTP server on 127.0.0.1 and a free port for transport tests.

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Engine::Testing {

// A latch the test opens; handlers wait on it so that "slow" answers end when the test says.
class Gate {
public:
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
        _cv.wait(lock, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _open = false;
};

class TestServer {
public:
    TestServer()
    {
        _port = server.bind_to_any_port("127.0.0.1");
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
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    httplib::Server server;

private:
    int _port = 0;
    std::thread _thread;
};

} // namespace Engine::Testing
