#include "tools/standin/ConnectionPool.h"

#include "tools/standin/Routes.h"

#include <utility>

namespace Standin {

namespace {
thread_local double t_accepted = 0.0;
} // namespace

double ServedConnectionAccepted() { return t_accepted; }

ConnectionPool::ConnectionPool(std::size_t maxThreads, std::shared_ptr<std::atomic<std::uint64_t>> accepted)
    : _maxThreads(maxThreads > 0 ? maxThreads : 1), _accepted(std::move(accepted))
{}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> fn)
{
    if (_accepted) _accepted->fetch_add(1);
    const double accepted = StandinSeconds();
    std::lock_guard<std::mutex> lock(_mutex);
    _jobs.push_back([accepted, fn = std::move(fn)] {
        t_accepted = accepted;
        fn();
    });
    if (_idle < _jobs.size() && _threads.size() < _maxThreads) _threads.emplace_back([this] { Work(); });
    _wake.notify_one();
}

void ConnectionPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _shutdown = true;
        threads.swap(_threads);
    }
    _wake.notify_all();
    for (std::thread& t : threads) t.join();
}

void ConnectionPool::Work()
{
    std::unique_lock<std::mutex> lock(_mutex);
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
    }
}

} // namespace Standin
