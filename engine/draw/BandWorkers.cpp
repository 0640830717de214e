/*
 * Hands the bands of a batch to waiting threads and to the caller, and returns when all are drawn.
 * RunOnThreads publishes the batch under the lock and wakes the workers; each thread then claims
 * bands from one atomic counter and adds to a second when a band is done. Whoever finishes the
 * last band wakes the caller. One thread at a time may ask, since a second batch would overwrite
 * the first one's counters.
 */
#include "engine/draw/BandWorkers.h"

#include <algorithm>
#include <cstdlib>

namespace Engine::Drawing {

namespace {

int DefaultThreads()
{
    if (const char* wanted = std::getenv(BandWorkers::THREADS_VARIABLE); wanted && *wanted) {
        char* end = nullptr;
        const long count = std::strtol(wanted, &end, 10);
        // Text after the number, zero and negative counts fall through to the processor's count;
        // "9" is cut to 4.
        if (*end == '\0' && count >= 1) return static_cast<int>(std::min<long>(count, BandWorkers::MOST_THREADS));
    }
    const unsigned processors = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1.
    return std::clamp(static_cast<int>(processors), 1, BandWorkers::MOST_THREADS);
}

} // namespace

BandWorkers::BandWorkers() { SetThreads(0); }

BandWorkers::~BandWorkers() { Stop(); }

void BandWorkers::SetThreads(int count)
{
    const int threads = count > 0 ? std::min(count, MOST_THREADS) : DefaultThreads();
    if (threads == _threads) return;
    Stop();
    _threads = threads;
}

void BandWorkers::Stop()
{
    {
        // Set under the lock, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> hold(_lock);
        _stopping = true;
    }
    _started.notify_all();
    for (std::thread& worker : _workers) worker.join();
    _workers.clear();
    _stopping = false;
}

void BandWorkers::RunOnThreads(int bands, const void* drawing, DrawBand drawBand)
{
    if (_workers.empty()) {
        for (int thread = 1; thread < _threads; ++thread) _workers.emplace_back([this, thread] { Work(thread); });
    }
    Batch batch;
    {
        std::lock_guard<std::mutex> hold(_lock);
        batch = {_batch.number + 1, bands, drawing, drawBand};
        _batch = batch;
        _drawnBands.store(0, std::memory_order_relaxed);
        _nextBand.store(static_cast<std::uint64_t>(batch.number) << 32, std::memory_order_relaxed);
    }
    _started.notify_all();
    DrawBands(batch, 0);
    // Nothing the bands read may change or go before every band is drawn; a worker that has
    // not woken yet takes no part.
    if (_drawnBands.load(std::memory_order_acquire) == bands) return;
    std::unique_lock<std::mutex> hold(_lock);
    _finished.wait(hold, [&] { return _drawnBands.load(std::memory_order_acquire) == bands; });
}

void BandWorkers::DrawBands(const Batch& batch, int thread)
{
    std::uint64_t next = _nextBand.load(std::memory_order_relaxed);
    // For batch 5 of 3 bands the counter runs from 5:0 to 5:3; a late worker holding batch 4 fails
    // the first test.
    while (static_cast<std::uint32_t>(next >> 32) == batch.number &&
           static_cast<int>(next & 0xffffffffU) < batch.bands) {
        // A failed exchange reloads `next`, so both conditions are tested again before another
        // try.
        if (!_nextBand.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) continue;
        batch.drawBand(batch.drawing, static_cast<int>(next & 0xffffffffU), thread);
        if (_drawnBands.fetch_add(1, std::memory_order_acq_rel) + 1 == batch.bands) {
            // The lock taken, the asking thread is either still to look or already waiting.
            {
                std::lock_guard<std::mutex> hold(_lock);
            }
            _finished.notify_one();
            return;
        }
        next = _nextBand.load(std::memory_order_relaxed);
    }
}

void BandWorkers::Work(int thread)
{
    // A new worker may wake for a batch drawn before it existed; that batch's counter is used up,
    // so it draws nothing.
    std::uint32_t seen = 0;
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> hold(_lock);
            _started.wait(hold, [&] { return _stopping || _batch.number != seen; });
            if (_stopping) return;
            batch = _batch;
            seen = batch.number;
        }
        DrawBands(batch, thread);
    }
}

} // namespace Engine::Drawing
