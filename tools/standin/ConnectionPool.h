#pragma once

// Internal to the stand-in server: the threads that serve its accepted connections.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Standin {

// The library serves each accepted connection on one thread from its handshake until it
// closes, idle kept-alive time included. A fixed pool as small as the machine's cores makes a
// new connection wait while a client keeps that many idle, so this one starts another thread
// whenever a connection comes and no thread is free, up to `maxThreads` (a connection past that
// waits for a free one, as before). Threads stay until shutdown.
class ConnectionPool final : public httplib::TaskQueue {
public:
    // `accepted` counts every connection handed over; it outlives the pool.
    ConnectionPool(std::size_t maxThreads, std::shared_ptr<std::atomic<std::uint64_t>> accepted);
    ~ConnectionPool() override;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> fn) override;
    // Waits for the connections being served to end, then for the threads.
    void shutdown() override;

private:
    void Work();

    const std::size_t _maxThreads;
    std::shared_ptr<std::atomic<std::uint64_t>> _accepted;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::list<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    std::size_t _idle = 0;
    bool _shutdown = false;
};

// When the connection that this server thread is serving was accepted (StandinSeconds).
double ServedConnectionAccepted();

} // namespace Standin
