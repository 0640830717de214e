#pragma once

// Threads that draw a frame's bands of rows beside the thread that asks. They are made once
// (the first time there is more than one band to draw on them) and wait between batches; the
// bands of a batch are handed out one at a time by a counter, so that no lock is taken while
// bands are drawn. Which thread draws a band never changes what it shows: each band is drawn
// by one thread, on its own rows.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Drawing {

class BandWorkers {
public:
    // At most this many threads draw (the asking one included), however many the processor has.
    static constexpr int MOST_THREADS = 4;
    // Set to a number, the threads to draw on (1: the asking thread alone).
    static constexpr const char* THREADS_VARIABLE = "CASINO_DRAW_THREADS";

    BandWorkers();
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    // The threads to draw on, the asking one included: `count` (cut to [1, MOST_THREADS]), or
    // with 0 the default: THREADS_VARIABLE where set, otherwise the processor's, at most
    // MOST_THREADS.
    void SetThreads(int count);
    int Threads() const { return _threads; }

    // Calls `draw(band, thread)` for every band in [0, bands), each band once, `thread` in
    // [0, Threads()) the one drawing it (0 the asking thread); returns once all are drawn.
    template <typename Draw>
    void Run(int bands, const Draw& draw)
    {
        if (_threads <= 1 || bands <= 1) {
            for (int band = 0; band < bands; ++band) draw(band, 0);
            return;
        }
        RunOnThreads(bands, &draw, [](const void* drawing, int band, int thread) {
            (*static_cast<const Draw*>(drawing))(band, thread);
        });
    }

private:
    using DrawBand = void (*)(const void* drawing, int band, int thread);
    // What a thread needs of a batch, copied under the lock when the batch is announced.
    struct Batch {
        std::uint32_t number = 0;
        int bands = 0;
        const void* drawing = nullptr;
        DrawBand drawBand = nullptr;
    };
    void RunOnThreads(int bands, const void* drawing, DrawBand drawBand);
    void Work(int thread);
    // Draws bands of `batch` while it has some left to hand out.
    void DrawBands(const Batch& batch, int thread);
    void Stop();

    int _threads = 1;
    std::vector<std::thread> _workers;
    // The batch's number (high half) and its next band (low half): a thread that woke for a
    // batch already drawn takes nothing of the next one.
    std::atomic<std::uint64_t> _nextBand{0};
    std::atomic<int> _drawnBands{0};
    // Guarded by the lock: the batch announced, the end.
    std::mutex _lock;
    std::condition_variable _started, _finished;
    Batch _batch;
    bool _stopping = false;
};

} // namespace Engine::Drawing
