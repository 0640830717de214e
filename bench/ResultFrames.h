#pragma once

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace Bench {

// One frame per iteration while a game's results play: `step` runs a frame, `ended` says that
// the result has played out, and `next` starts the next one and runs it up to its result
// outside the timing (false, failing the benchmark with `failure`, when it does not get there).
// The first result has been started already. Reports the frames' allocations and the frames
// one result takes.
template <class Step, class Ended, class Next>
void FramesWhileResultsPlay(benchmark::State& state, Step step, Ended ended, Next next, const char* failure)
{
    int frames = 0;
    int results = 1;
    FrameAllocations frameAllocations;
    for (auto _ : state) {
        if (ended()) {
            state.PauseTiming();
            const bool again = next();
            state.ResumeTiming();
            if (!again) {
                state.SkipWithError(failure);
                return;
            }
            ++results;
        }
        frameAllocations.Frame(step);
        ++frames;
    }
    frameAllocations.Report(state);
    state.counters["frames_per_result"] = static_cast<double>(frames) / results;
}

} // namespace Bench
