#include "tools/standin/ConnectionPool.h"

#include "tools/standin/Routes.h"

#include <sys/socket.h>

#include <string>
#include <utility>

namespace Standin {

namespace {
thread_local double t_accepted = 0.0;
thread_local ConnectionPool* t_pool = nullptr;
// The slot of this pool thread; none on the accepting thread, where a refused connection is
// closed.
thread_local void* t_slot = nullptr;
} // namespace

double ServedConnectionAccepted() { return t_accepted; }

ConnectionPool::ConnectionPool(std::size_t maxThreads, std::size_t maxWaiting,
                               std::shared_ptr<std::atomic<std::uint64_t>> accepted)
    : _maxThreads(maxThreads > 0 ? maxThreads : 1), _maxWaiting(maxWaiting), _accepted(std::move(accepted))
{}

ConnectionPool::~ConnectionPool() { shutdown(); }

ConnectionPool* ConnectionPool::Current() { return t_pool; }

void ConnectionPool::enqueue(std::function<void()> fn)
{
    if (_accepted) _accepted->fetch_add(1);
    const double accepted = StandinSeconds();
    std::function<void()> refused;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _jobs.push_back([accepted, fn = std::move(fn)] {
            t_accepted = accepted;
            fn();
        });
        if (_idle + _starting < _jobs.size() && _threads.size() < _maxThreads) {
            Slot& slot = _slots.emplace_back();
            ++_starting;
            _threads.emplace_back([this, &slot] { Work(slot); });
        }
        MakeRoom();
        if (_shutdown) {
            refused = std::move(_jobs.back());
            _jobs.pop_back();
        } else if (_jobs.size() > ComingFree() + _maxWaiting) {
            // The one that has waited longest goes: its client is the likeliest to have given up,
            // and a client that has just come is not turned away behind a burst.
            refused = std::move(_jobs.front());
            _jobs.pop_front();
            if (_refused++ == 0) {
                StandinLog("at the connection limit with none idle: closing the one waiting longest unserved");
            }
        }
        _wake.notify_one();
    }
    if (refused) {
        // Served here, on the accepting thread, it closes its socket at once (Begin says no).
        ConnectionPool* const previous = t_pool;
        t_pool = this;
        refused();
        t_pool = previous;
    }
}

void ConnectionPool::MakeRoom()
{
    while (_jobs.size() > ComingFree()) {
        Slot* oldest = nullptr;
        for (Slot& slot : _slots) {
            if (slot.fd < 0 || slot.closing || slot.phase != Phase::Waiting) continue;
            if (!oldest || slot.idleSince < oldest->idleSince) oldest = &slot;
        }
        if (!oldest) return;
        // Its thread sees the end of the stream at once, closes the socket and comes free.
        ::shutdown(oldest->fd, SHUT_RDWR);
        oldest->closing = true;
        ++_closing;
        if (_madeRoom++ == 0) {
            StandinLog("at the limit of " + std::to_string(_maxThreads) +
                       " connections: closing the one idle longest for each new one");
        }
    }
}

bool ConnectionPool::Begin(int fd)
{
    auto* slot = static_cast<Slot*>(t_slot);
    std::lock_guard<std::mutex> lock(_mutex);
    if (!slot || _shutdown) return false;
    slot->fd = fd;
    slot->phase = Phase::Waiting;
    slot->idleSince = StandinSeconds();
    // Connections still wait for a thread: one idle longer than this (a silent one in its TLS
    // handshake, which calls no Wait until the handshake is done) makes room for them now, not
    // when its first-request time runs out, so a client behind a burst is reached as the burst
    // is closed, whether anything comes after it or not.
    MakeRoom();
    return true;
}

bool ConnectionPool::Wait(bool first)
{
    auto* slot = static_cast<Slot*>(t_slot);
    std::lock_guard<std::mutex> lock(_mutex);
    if (_shutdown) return false;
    if (!slot) return true;
    slot->phase = Phase::Waiting;
    if (!first) slot->idleSince = StandinSeconds();
    MakeRoom();
    return true;
}

void ConnectionPool::Answer()
{
    auto* slot = static_cast<Slot*>(t_slot);
    std::lock_guard<std::mutex> lock(_mutex);
    if (slot) slot->phase = Phase::Answering;
}

void ConnectionPool::End()
{
    auto* slot = static_cast<Slot*>(t_slot);
    std::lock_guard<std::mutex> lock(_mutex);
    if (slot) slot->fd = -1;
}

void ConnectionPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_shutdown && (_madeRoom > 0 || _refused > 0)) {
            StandinLog(std::to_string(_madeRoom) + " idle connections closed to make room, " +
                       std::to_string(_refused) + " waiting ones closed unserved");
        }
        _shutdown = true;
        for (Slot& slot : _slots) {
            if (slot.fd >= 0 && slot.phase == Phase::Waiting) ::shutdown(slot.fd, SHUT_RDWR);
        }
        threads.swap(_threads);
    }
    _wake.notify_all();
    for (std::thread& t : threads) t.join();
}

void ConnectionPool::Work(Slot& slot)
{
    t_pool = this;
    t_slot = &slot;
    std::unique_lock<std::mutex> lock(_mutex);
    --_starting;
    for (;;) {
        ++_idle;
        _wake.wait(lock, [this] { return !_jobs.empty() || _shutdown; });
        --_idle;
        if (_jobs.empty()) return; // shut down with nothing left to serve
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        slot.fd = -1;
        if (slot.closing) {
            slot.closing = false;
            --_closing;
        }
    }
}

} // namespace Standin
