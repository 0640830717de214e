#include "bench/AllocationCounter.h"
#include "games/slots/payline/testing/HudRig.h"

#include <benchmark/benchmark.h>

namespace {

using namespace SlotsMachineTesting;

// One frame of the slot game (machine, HUD, popups, sounds) while all five reels spin. A
// spin whose watchdog ends it is followed by a new one outside the timing. Both benchmarks
// count the allocations of the frames: the frames that allocate at all are those where a
// reel stops or a spin ends.
void FrameWhileReelsSpin(benchmark::State& state)
{
    HudRig hud;
    hud.rig.player.SetUserData(Player{1e9, 0.0});
    hud.Machine().Run(true);
    hud.Step(30);
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        if (!hud.Machine().IsSpinning) {
            state.PauseTiming();
            hud.Step(120);
            hud.Machine().Run(true);
            hud.Step(30);
            state.ResumeTiming();
        }
        frameAllocations.Frame([&] { hud.rig.engine.Step(MachineRig::FRAME); });
    }
    frameAllocations.Report(state);
}

// One frame while the win lines of a three-line win blink in turn with their frames.
void FrameWhileWinLinesShow(benchmark::State& state)
{
    HudRig hud;
    hud.rig.player.SetUserData(Player{1e9, 0.0});
    const std::vector<SpinResultWinInfoItem> lines{{3, 12.5, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}},
                                                   {7, 6.0, {{2, 0, 2}, {3, 1, 3}, {4, 2, 4}}},
                                                   {11, 4.0, {{2, 0, 2}, {2, 1, 2}, {5, 2, 5}}}};
    auto win = [&] {
        hud.Machine().Run(true);
        if (!hud.rig.betCallbacks.empty()) hud.rig.betCallbacks.back()(true);
        hud.Machine().HandleBetResponse(MachineRig::Result({2, 2, 2, 2, 2}, 22.5, lines));
        hud.rig.StepUntilIdle();
        hud.Step(2);
    };
    win();
    int frames = 0;
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        // A line sequence runs for about four seconds per line; then a new win starts it again.
        if (++frames > 600) {
            state.PauseTiming();
            win();
            frames = 0;
            state.ResumeTiming();
        }
        frameAllocations.Frame([&] { hud.rig.engine.Step(MachineRig::FRAME); });
    }
    frameAllocations.Report(state);
}

} // namespace

BENCHMARK(FrameWhileReelsSpin);
BENCHMARK(FrameWhileWinLinesShow);
BENCHMARK_MAIN();
