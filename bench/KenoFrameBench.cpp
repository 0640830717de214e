#include "bench/AllocationCounter.h"
#include "bench/ResultFrames.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/testing/SkeletonLimitData.h"
#include "games/keno/framework/testing/KenoSession.h"
#include "games/keno/keno/KenoRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace Tarvolim::Keno;
using KenoTesting::KenoSession;

constexpr float FRAME = 1.0f / 60.0f;

// The keno game loaded from its built bundles against the stand-in, on its game page with four
// numbers picked and nothing running.
std::unique_ptr<KenoSession> SessionOnTheGamePage(benchmark::State& state, const char* name)
{
    setenv("CASINO_SOURCE_DIR", CASINO_SOURCE_ROOT, 0);
    // The fixtures' bundles carry no sound clips: their warnings would bury the figures.
    Engine::Log::SetMinimumLevel(Engine::LogLevel::Error);
    auto session = std::make_unique<KenoSession>(name, KenoDefaults(), "keno", &RegisterKeno);
    if (!session->error.empty() || !session->StartGame()) {
        state.SkipWithError(("the game did not start: " + session->error).c_str());
        return nullptr;
    }
    if (!session->ClickIn(*session->Game()->UI().GetPage<MainPage>(), "Button_Boy") || !session->Pick({1, 2, 3, 4})) {
        state.SkipWithError("the game page did not open");
        return nullptr;
    }
    return session;
}

// One frame of the game page standing between rounds: board, avatar, HUD and sounds.
void KenoFrameIdle(benchmark::State& state)
{
    auto session = SessionOnTheGamePage(state, "bench-idle");
    if (!session) return;
    session->Advance(2.0f);
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { session->engine.Step(FRAME); });
    }
    frameAllocations.Report(state);
}

// The idle frame with the boy's avatar replaced by a skeleton at every limit a skeleton may hold
// at once (SkeletonLimits), drawn with the avatar's own pictures and playing its animation that
// moves every bone and slot: beside KenoFrameIdle, what the most a page's skeleton may hold
// costs a frame.
void KenoFrameIdleWithASkeletonAtEveryLimit(benchmark::State& state)
{
    auto session = SessionOnTheGamePage(state, "bench-limits");
    if (!session) return;
    Engine::Transform* root = session->Page().FindTransform("BackGround_Avatar/Avatar_Boy/Animation_Root");
    auto* avatar = root ? root->GetSceneObject().GetComponent<Engine::SkeletonAnimation>() : nullptr;
    if (!avatar || avatar->GetSkeleton().Data().Attachments().empty()) {
        state.SkipWithError("the boy's avatar has no skeleton");
        return;
    }
    const auto& pictures = avatar->GetSkeleton().Data().Attachments();
    std::string error;
    const auto data = Engine::ParseSkeletonData(Engine::SkeletonTesting::AtEveryLimit([&](std::size_t i) {
                                                    return pictures[i % pictures.size()].picture;
                                                }).Json(),
                                                error);
    if (!data) {
        state.SkipWithError(("the skeleton at every limit was refused: " + error).c_str());
        return;
    }
    avatar->SetData(data);
    avatar->SetAnimationName("idle");
    session->Advance(2.0f);
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { session->engine.Step(FRAME); });
    }
    frameAllocations.Report(state);
    state.counters["regions"] = static_cast<double>(avatar->GetSkeleton().Regions().size());
}

// One frame while a round's result plays: from the answer to the round's end, its twenty
// balls drawn one by one onto the board, one of them a hit (one hit of four picks pays nothing,
// so no win popup waits to be closed). The next round is played up to its answer outside the
// timing.
void KenoFrameDuringResult(benchmark::State& state)
{
    auto session = SessionOnTheGamePage(state, "bench-result");
    if (!session) return;
    GamePlayController& controller = session->Controller();
    const auto toAnswer = [&] {
        session->Advance(2.0f);
        session->Script({KenoSession::DrawWith({4}), {80}, {}, std::nullopt});
        return session->PlayAndAwaitDraw("Panel_Down/Button_Play");
    };
    if (!toAnswer()) {
        state.SkipWithError("the round's answer did not come");
        return;
    }
    Bench::FramesWhileResultsPlay(
        state, [&] { session->engine.Step(FRAME); }, [&] { return controller.EndedSpining(); }, toAnswer,
        "the round's answer did not come");
}

} // namespace

BENCHMARK(KenoFrameIdle);
BENCHMARK(KenoFrameIdleWithASkeletonAtEveryLimit);
BENCHMARK(KenoFrameDuringResult);
BENCHMARK_MAIN();
