#pragma once

#include "bench/HeapCounter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <ctime>

namespace Bench {

// The allocations of a benchmark's frames: per frame on average, and the share of frames
// that allocate at all.
class FrameAllocations {
public:
    template <class Fn>
    void Frame(Fn&& frame)
    {
        const std::size_t before = AllocationsOnThisThread();
        frame();
        const std::size_t made = AllocationsOnThisThread() - before;
        _allocations += made;
        _allocatingFrames += made > 0 ? 1 : 0;
    }

    void Report(benchmark::State& state) const
    {
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(_allocations), benchmark::Counter::kAvgIterations);
        state.counters["allocating_frames"] =
            benchmark::Counter(static_cast<double>(_allocatingFrames), benchmark::Counter::kAvgIterations);
    }

private:
    std::size_t _allocations = 0;
    std::size_t _allocatingFrames = 0;
};

// The processor time of the whole process (every thread, the drawer's workers included) spent
// in the work measured, per iteration: beside the benchmark's own CPU time, the calling
// thread's alone.
class ProcessCpu {
public:
    template <class Fn>
    bool Measure(Fn&& work)
    {
        const double before = Now();
        const bool done = work();
        _seconds += Now() - before;
        return done;
    }

    void Report(benchmark::State& state) const
    {
        state.counters["process_cpu_us"] = benchmark::Counter(_seconds * 1e6, benchmark::Counter::kAvgIterations);
    }

private:
    static double Now()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double _seconds = 0.0;
};

} // namespace Bench
