#include "bench/AllocationCounter.h"
#include "bench/ResultFrames.h"
#include "engine/core/Log.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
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

// The boy's avatar on the game page, or nullptr (the benchmark skipped).
Engine::SkeletonAnimation* BoysAvatar(benchmark::State& state, KenoSession& session)
{
    Engine::Transform* root = session.Page().FindTransform("BackGround_Avatar/Avatar_Boy/Animation_Root");
    auto* avatar = root ? root->GetSceneObject().GetComponent<Engine::SkeletonAnimation>() : nullptr;
    if (!avatar || avatar->GetSkeleton().Data().Attachments().empty()) {
        state.SkipWithError("the boy's avatar has no skeleton");
        return nullptr;
    }
    return avatar;
}

// A skeleton at every limit a skeleton may hold at once (SkeletonLimits), whose attachments
// show the avatar's own pictures and whose animation "idle" moves every bone and slot.
Engine::SkeletonTesting::SkeletonTexts AtEveryLimitWithPicturesOf(const Engine::SkeletonAnimation& avatar)
{
    const auto& pictures = avatar.GetSkeleton().Data().Attachments();
    return Engine::SkeletonTesting::AtEveryLimit([&](std::size_t i) { return pictures[i % pictures.size()].picture; });
}

// The idle frame with the boy's avatar replaced by a skeleton at every limit at once: beside
// KenoFrameIdle, what the most a page's skeleton may hold costs a frame.
void KenoFrameIdleWithASkeletonAtEveryLimit(benchmark::State& state)
{
    auto session = SessionOnTheGamePage(state, "bench-limits");
    if (!session) return;
    Engine::SkeletonAnimation* avatar = BoysAvatar(state, *session);
    if (!avatar) return;
    std::string error;
    const auto data = Engine::ParseSkeletonData(AtEveryLimitWithPicturesOf(*avatar).Json(), error);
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

// How many of `skeleton` one page may hold, up to `wanted`: the most a page of them that the
// template loader takes does.
std::size_t SkeletonsAPageHolds(KenoSession& session, const Engine::SkeletonTesting::SkeletonTexts& skeleton,
                                std::size_t wanted)
{
    std::vector<std::string> avatars;
    for (std::size_t held = 0; held < wanted; ++held) {
        avatars.push_back(skeleton.Object("Avatar"));
        if (!session.engine.Templates().LoadObject(Engine::SkeletonTesting::Page(avatars), "bench/page.json").Ok()) {
            return held;
        }
    }
    return wanted;
}

// The idle frame as the player sees it, the game page drawn at 1920 x 1080 after each frame,
// with the argument's skeletons at every limit at once in the boy's avatar's place (playing
// "idle"), or as many of them as a page of them alone may hold where a page of that many is
// refused ("skeletons" says how many are drawn): 0 is the page as the game ships it.
void KenoFrameIdleDrawn(benchmark::State& state)
{
    auto session = SessionOnTheGamePage(state, "bench-drawn");
    if (!session) return;
    Engine::SkeletonAnimation* avatar = BoysAvatar(state, *session);
    if (!avatar) return;
    const auto wanted = static_cast<std::size_t>(state.range(0));
    std::size_t skeletons = 0;
    if (wanted > 0) {
        const Engine::SkeletonTesting::SkeletonTexts texts = AtEveryLimitWithPicturesOf(*avatar);
        skeletons = SkeletonsAPageHolds(*session, texts, wanted);
        std::string error;
        const auto data = Engine::ParseSkeletonData(texts.Json(), error);
        if (!data || skeletons == 0) {
            state.SkipWithError(("the skeleton at every limit was refused: " + error).c_str());
            return;
        }
        Engine::SceneObject& original = avatar->GetSceneObject();
        Engine::SceneObject* parent = original.Parent();
        for (std::size_t i = 0; i < skeletons; ++i) {
            Engine::SceneObject& copy = i == 0 ? original : session->engine.Scenes().Instantiate(original, parent);
            auto* animation = copy.GetComponent<Engine::SkeletonAnimation>();
            animation->SetData(data);
            animation->SetAnimationName("idle");
        }
    }
    session->Advance(2.0f);
    session->engine.GetPlatform().GetScreen().SetSize(1920, 1080);
    Engine::FrameDrawer drawer(session->engine.Scenes(), session->engine.Render());
    drawer.SetDrawThreads(1);
    if (!drawer.Draw().Ok()) {
        state.SkipWithError("the frame was not drawn");
        return;
    }
    Bench::ProcessCpu cpu;
    for (auto _ : state) {
        if (!cpu.Measure([&] {
                session->engine.Step(FRAME);
                return drawer.Draw().Ok();
            })) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
    cpu.Report(state);
    state.counters["skeletons"] = static_cast<double>(skeletons);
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
// The control, one skeleton at every limit, and a page of fifty.
BENCHMARK(KenoFrameIdleDrawn)->Arg(0)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(KenoFrameDuringResult);
BENCHMARK_MAIN();
