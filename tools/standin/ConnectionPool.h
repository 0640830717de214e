#pragma once

// Internal to the stand-in server: the threads that serve its accepted connections, and the
// limits it keeps at its busiest.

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

// Each accepted connection is served on one thread from its handshake until it closes, idle
// kept-alive time included (ServeConnection). A fixed pool as small as the machine's cores
// makes a new connection wait while a client keeps that many idle, so this one starts another
// thread whenever a connection comes and no thread is free, up to `maxThreads`. Threads stay
// until shutdown.
//
// At that limit it does what a web server does: a connection that comes while every thread is
// taken closes the connection idle longest (a kept one waiting for its next request, or one
// that has sent no request yet) to make room, and waits for that thread. When none is idle, up
// to `maxWaiting` connections wait besides those rooms being made; past that the one that has
// waited longest is closed unserved, so a burst never turns away the client that comes after it.
class ConnectionPool final : public httplib::TaskQueue {
public:
    // `accepted` counts every connection handed over; it outlives the pool.
    ConnectionPool(std::size_t maxThreads, std::size_t maxWaiting,
                   std::shared_ptr<std::atomic<std::uint64_t>> accepted);
    ~ConnectionPool() override;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> fn) override;
    // Closes the idle connections, lets those answering a request finish it, then waits for
    // the threads; connections still waiting are closed unserved.
    void shutdown() override;

    // What the connection served on this thread is doing; see ServeConnection.
    enum class Phase { Waiting, Answering };
    // Takes `fd` as this thread's connection, closing the one idle longest while connections
    // still wait for a thread; false when it is to be closed unserved (the pool is full or
    // shutting down).
    bool Begin(int fd);
    // The connection waits for a request: its first (idle since Begin) or a next one (idle from
    // now). False when the pool is shutting down.
    bool Wait(bool first);
    void Answer();
    // The connection is about to close its socket: the pool no longer closes it.
    void End();

    // The pool serving the connection on this thread, if any.
    static ConnectionPool* Current();

private:
    struct Slot {
        int fd = -1;
        Phase phase = Phase::Waiting;
        double idleSince = 0.0;
        bool closing = false; // shut down to make room; the thread is about to come free
    };

    void Work(Slot& slot);
    void MakeRoom();
    std::size_t ComingFree() const { return _idle + _starting + _closing; }

    const std::size_t _maxThreads;
    const std::size_t _maxWaiting;
    std::shared_ptr<std::atomic<std::uint64_t>> _accepted;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::list<std::function<void()>> _jobs;
    std::list<Slot> _slots; // one per thread
    std::vector<std::thread> _threads;
    std::size_t _idle = 0;     // threads waiting for a connection
    std::size_t _starting = 0; // threads started that have not yet taken one
    std::size_t _closing = 0;  // slots shut down to make room whose threads have not come free
    std::uint64_t _madeRoom = 0;
    std::uint64_t _refused = 0;
    bool _shutdown = false;
};

// When the connection that this server thread is serving was accepted (StandinSeconds).
double ServedConnectionAccepted();

} // namespace Standin
