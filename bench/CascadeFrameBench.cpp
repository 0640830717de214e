#include "bench/AllocationCounter.h"
#include "bench/ResultFrames.h"
#include "engine/core/Log.h"
#include "games/slots/cascade/testing/CascadeSession.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "tools/standin/CascadeBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace CascadeTesting;

const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

// A cascade game (WumbriHastel) loaded from its built bundles against the stand-in, its board
// built and nothing running.
std::unique_ptr<CascadeSession> StartedSession(benchmark::State& state, const char* name)
{
    setenv("CASINO_SOURCE_DIR", CASINO_SOURCE_ROOT, 0);
    // The fixtures' bundles carry no sound clips: their warnings would bury the figures.
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    auto session = std::make_unique<CascadeSession>(name, Tarvolim::WumbriHastel::WumbriHastelDef());
    // Enough money for every spin a run takes.
    if (session->error.empty()) {
        session->standin.server->State().With(
            [](Standin::StateData& d) { d.FindByCode(CascadeSession::PLAYER_CODE)->balance = 100000000; });
    }
    if (!session->StartGame()) {
        state.SkipWithError(("the game did not start: " + session->error).c_str());
        return nullptr;
    }
    return session;
}

// One frame of the game standing between spins: board, HUD, popups and sounds.
void CascadeFrameIdle(benchmark::State& state)
{
    auto session = StartedSession(state, "bench-idle");
    if (!session) return;
    session->engine.StepFrames(120);
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { session->engine.Step(FRAME); });
    }
    frameAllocations.Report(state);
}

// One frame while a spin's result plays: from the board's result shown (every column stopped)
// to the spin's end, over three win steps at least (blow-ups, the survivors' slides, the win
// counter and popup). The next spin is started and run to its result outside the timing.
void CascadeFrameDuringResult(benchmark::State& state)
{
    auto session = StartedSession(state, "bench-result");
    if (!session) return;
    auto& machine = *session->Machine();
    const Standin::CascadeGameData game = Standin::WumbriHastelBackendData();
    const std::vector<int> stops = FindCascadeStops(game, SIZES, machine.TotalBet(), [](const Standin::CascadeSpin& s) {
        return s.reward > 0 && !s.scatterBonus && s.boards.size() >= 3;
    });
    if (stops.empty()) {
        state.SkipWithError("no winning spin found");
        return;
    }
    bool shown = false;
    auto resultShown = machine.OnResultShown.Connect([&] { shown = true; });
    // Spins once more and runs to its result; false when it does not get there.
    const auto toResult = [&] {
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        spin.sizes = SIZES;
        session->Script(spin);
        shown = false;
        return session->RunUntil([&] { return !machine.IsSpinning() && machine.EndedSpinning(); }) &&
               machine.Run(true) && session->RunUntil([&] { return shown; });
    };
    if (!toResult()) {
        state.SkipWithError("the spin's result did not show");
        return;
    }
    Bench::FramesWhileResultsPlay(
        state, [&] { session->engine.Step(FRAME); }, [&] { return machine.EndedSpinning(); }, toResult,
        "the spin's result did not show");
}

} // namespace

BENCHMARK(CascadeFrameIdle);
BENCHMARK(CascadeFrameDuringResult);
BENCHMARK_MAIN();
