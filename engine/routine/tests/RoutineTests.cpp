/*
 * Exercises the runner through an engine stepped by hand with fixed frame times. Small coroutines
 * append to a string, store the number of the frame they resumed in, or set a flag when their
 * frame is destroyed, and the tests compare these traces after a known number of steps. Tests that
 * loop over cases build a new engine per case, so frame numbers count from that case's start.
 */
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Engine;

namespace {

class Host : public ComponentBase<Host> {};

struct FakeRequest final : IAsyncRequest {
    bool done = false;
    bool IsDone() const override { return done; }
};

// Sets a flag when the routine's frame goes, however it ends.
struct Sentinel {
    // The flag lives outside the coroutine and must outlast it, since it is written while the
    // frame is being destroyed.
    bool* gone;
    ~Sentinel() { *gone = true; }
};

Routine Steps(std::string& log)
{
    log += "a";
    co_await NextFrame();
    log += "b";
    co_await NextFrame();
    log += "c";
}

// Leaves resumedAt untouched if the wait never ends, so a caller's initial 0 means "not resumed".
Routine Wait(float seconds, int& resumedAt, const Time& time)
{
    co_await WaitForSeconds(seconds);
    resumedAt = static_cast<int>(time.FrameCount());
}

// The two waits sum to 1.5 so that the result can be compared with a single Wait of 1.5.
Routine Chained(int& resumedAt, const Time& time)
{
    co_await WaitForSeconds(1.0f);
    co_await WaitForSeconds(0.5f);
    resumedAt = static_cast<int>(time.FrameCount());
}

// Has no way to return, so gone can only become true when the runner destroys the frame.
Routine Forever(bool& gone)
{
    Sentinel sentinel{&gone};
    for (;;) {
        co_await NextFrame();
    }
}

Routine Child(std::string& log)
{
    log += "child;";
    co_await NextFrame();
    log += "child done;";
}

Routine Parent(std::string& log)
{
    log += "parent;";
    co_await Child(log);
    log += "parent done;";
}

// Waits once before throwing, so the exception arises during a step and not inside Start.
Routine Throws(std::string& log)
{
    log += "before;";
    co_await NextFrame();
    throw std::runtime_error("boom");
}

class RoutineTest : public ::testing::Test {
protected:
    ::Engine::Runtime engine;
    // The references here and below are initialised from engine, so it has to be declared before
    // them.
    RoutineRunner& routines = engine.Routines();
    SceneObject& object = engine.Scenes().CreateScene("S").CreateRoot("O");
    Host& host = object.AddComponent<Host>();
    std::string log;
};

} // namespace

// Start logs "a" before it returns, and each step adds one letter. The routine returns in the same
// resumption that logs "c", so its handle is stale right after the second step.
TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOneStepPerFrame)
{
    RoutineHandle handle = routines.Start(host, Steps(log));
    EXPECT_EQ(log, "a");
    EXPECT_TRUE(routines.IsRunning(handle));
    engine.Step(0.1f);
    EXPECT_EQ(log, "ab");
    engine.Step(0.1f);
    EXPECT_EQ(log, "abc");
    EXPECT_FALSE(routines.IsRunning(handle));
    routines.Stop(handle);  // ended: nothing happens
}

TEST_F(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastItsTime)
{
    struct Case { const char* name; float seconds; float frame; float timeScale; int resumedAt; };
    const Case cases[] = {
        {"exact multiple of the frame", 1.0f, 0.25f, 1.0f, 4},
        {"between frames", 1.0f, 0.375f, 1.0f, 3},
        {"zero waits for the next frame", 0.0f, 0.25f, 1.0f, 1},
        {"scaled time: half speed takes twice the frames", 1.0f, 0.25f, 0.5f, 8},
        {"time scale 0 stands still", 1.0f, 0.25f, 0.0f, 0},
    };
    // Frames of 0.375 reach 1.125 on the third step, the first sum at or past 1.0. At half speed a
    // 0.25 frame adds only 0.125, hence eight steps; at time scale 0 nothing adds up and resumedAt
    // keeps its 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        Host& h = e.Scenes().CreateScene("S").CreateRoot("O").AddComponent<Host>();
        e.GetTime().SetTimeScale(c.timeScale);
        int resumedAt = 0;
        e.Routines().Start(h, Wait(c.seconds, resumedAt, e.GetTime()));
        e.StepFrames(10, c.frame);
        EXPECT_EQ(resumedAt, c.resumedAt);
    }
}

TEST_F(RoutineTest, ConsecutiveWaitsAddUpLikeOneWait)
{
    struct Case { float frame; int expected; };
    const Case cases[] = {{0.25f, 6}, {0.375f, 4}, {0.625f, 3}, {0.4f, 4}};
    // With frames of 0.625 the first wait ends on step 2 at 1.25 and passes on 0.25, so the second
    // reaches 0.875 on step 3. Without the carry it would hold 0.625 there and still pass, but at
    // 0.375 it would need step 5 instead of 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ::Engine::Runtime e;
        Host& h = e.Scenes().CreateScene("S").CreateRoot("O").AddComponent<Host>();
        int chained = 0;
        int single = 0;
        e.Routines().Start(h, Chained(chained, e.GetTime()));
        e.Routines().Start(h, Wait(1.5f, single, e.GetTime()));
        e.StepFrames(10, c.frame);
        EXPECT_EQ(chained, c.expected);
        EXPECT_EQ(single, c.expected);
    }
}

TEST_F(RoutineTest, WaitUntilAndWaitForARequestResumeOnTheFrameAfterTheyHold)
{
    bool ready = false;
    FakeRequest request;
    // Captures nothing and takes its data as parameters, so the coroutine does not depend on the
    // lambda object. The inner predicate may capture, because it is stored in the promise for the
    // length of the wait.
    auto untilRoutine = [](bool& flag, std::string& out) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        out += "until;";
    };
    auto requestRoutine = [](FakeRequest& r, std::string& out) -> Routine {
        co_await WaitFor(r);
        out += "request;";
    };
    routines.Start(host, untilRoutine(ready, log));
    routines.Start(host, requestRoutine(request, log));
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(log, "");
    ready = true;
    request.done = true;
    EXPECT_EQ(log, "") << "never inside the frame: checked at the routine stage";
    engine.Step(0.1f);
    // Both conditions came true between the same two steps, so the order shows that routines
    // resume in the order they were started.
    EXPECT_EQ(log, "until;request;");
}

TEST_F(RoutineTest, AWaitBegunInAFrameIsNotCheckedUntilTheNextFrame)
{
    // The condition holds from the beginning, yet the wait still suspends: await_ready is false
    // for every frame wait, so Start returns with nothing logged.
    bool ready = true;
    auto routine = [](bool& flag, std::string& out) -> Routine {
        co_await WaitUntil([&flag] { return flag; });
        out += "resumed;";
    };
    routines.Start(host, routine(ready, log));
    EXPECT_EQ(log, "");
    engine.Step(0.1f);
    EXPECT_EQ(log, "resumed;");
}

TEST_F(RoutineTest, StopsWhenItsHostIsDestroyedOrDeactivatedOrStopped)
{
    struct Case {
        const char* name;
        std::function<void(::Engine::Runtime&, SceneObject&, Host&, RoutineHandle)> end;
    };
    const Case cases[] = {
        {"host component destroyed", [](::Engine::Runtime&, SceneObject&, Host& h, RoutineHandle) { Destroy(h); }},
        {"host object destroyed", [](::Engine::Runtime&, SceneObject& o, Host&, RoutineHandle) { Destroy(o); }},
        {"host object deactivated",
         [](::Engine::Runtime&, SceneObject& o, Host&, RoutineHandle) { o.SetActive(false); }},
        {"stopped by handle", [](::Engine::Runtime& e, SceneObject&, Host&, RoutineHandle r) { e.Routines().Stop(r); }},
        {"stopped by host",
         [](::Engine::Runtime& e, SceneObject&, Host& h, RoutineHandle) { e.Routines().StopAll(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        SceneObject& o = e.Scenes().CreateScene("S").CreateRoot("O");
        Host& h = o.AddComponent<Host>();
        bool gone = false;
        RoutineHandle r = e.Routines().Start(h, Forever(gone));
        e.Step(0.1f);
        EXPECT_FALSE(gone);
        c.end(e, o, h, r);
        // Stopping by handle or host destroys the frame at once, but a deactivated host is only
        // noticed in Update, so frames must pass before the check.
        e.StepFrames(2, 0.1f);
        EXPECT_TRUE(gone) << "its frame and locals are gone";
        EXPECT_FALSE(e.Routines().IsRunning(r));
        EXPECT_EQ(e.Routines().RunningCount(), 0);
    }
}

TEST_F(RoutineTest, AnInactiveObjectStartsNothing)
{
    LogCapture capture;
    object.SetActive(false);
    // The coroutine object is created but never resumed, so not even the "a" before its first wait
    // is logged.
    RoutineHandle r = routines.Start(host, Steps(log));
    EXPECT_EQ(log, "");
    EXPECT_FALSE(routines.IsRunning(r));
    EXPECT_TRUE(capture.Contains("inactive object", LogLevel::Error));
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndAStaleHandleStopsNothing)
{
    // Passed by reference because the handle exists only after Start returns. The routine first
    // reads it after its wait, when the assignment below has been made.
    RoutineHandle self;
    auto selfStopping = [](RoutineRunner& runner, RoutineHandle& me, std::string& out) -> Routine {
        out += "one;";
        co_await NextFrame();
        // Only marks the running routine, so the next line still executes; the runner ends it when
        // the following wait gives control back.
        runner.Stop(me);
        out += "rest of the step;";
        co_await NextFrame();
        out += "never;";
    };
    self = routines.Start(host, selfStopping(routines, self, log));
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(log, "one;rest of the step;");
    EXPECT_FALSE(routines.IsRunning(self));

    // The slot is reused; the old handle must not reach the new routine.
    bool gone = false;
    RoutineHandle fresh = routines.Start(host, Forever(gone));
    routines.Stop(self);
    EXPECT_TRUE(routines.IsRunning(fresh));
    // Index 0 does name an existing slot here; it is generation 0 that keeps a default handle from
    // matching it.
    routines.Stop(RoutineHandle{});
    EXPECT_TRUE(routines.IsRunning(fresh));
    // Stopped here, while `gone` still exists.
    routines.Stop(fresh);
    EXPECT_TRUE(gone);
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsToItsEndBeforeTheCallerGoesOn)
{
    // The child runs inside Start up to its own wait. In the next step it ends and the parent
    // continues in the same resumption, so one step logs both endings.
    RoutineHandle r = routines.Start(host, Parent(log));
    EXPECT_EQ(log, "parent;child;");
    engine.Step(0.1f);
    EXPECT_EQ(log, "parent;child;child done;parent done;");
    EXPECT_FALSE(routines.IsRunning(r));
}

TEST_F(RoutineTest, AnErrorInARoutineIsLoggedAndStopsOnlyThatRoutine)
{
    LogCapture capture;
    RoutineHandle bad = routines.Start(host, Throws(log));
    RoutineHandle good = routines.Start(host, Steps(log));
    // The failing routine is first in the order and is removed during the pass; the other must
    // still get its turn and log "b".
    engine.Step(0.1f);
    EXPECT_FALSE(routines.IsRunning(bad));
    EXPECT_TRUE(routines.IsRunning(good));
    EXPECT_TRUE(capture.Contains("boom", LogLevel::Error));
    EXPECT_EQ(log, "before;ab");
}

TEST_F(RoutineTest, ComponentsFindTheRunnerAndRoutinesRunBeforeUpdates)
{
    struct Probe : ComponentBase<Probe> {
        std::string* out = nullptr;
        void Update() override { *out += "U"; }
    };
    Probe& probe = object.AddComponent<Probe>();
    probe.out = &log;
    ASSERT_EQ(probe.GetModule<RoutineRunner>(), &routines);
    auto routine = [](std::string& out) -> Routine {
        for (;;) {
            co_await NextFrame();
            out += "R";
        }
    };
    routines.Start(probe, routine(log));
    // The routine waits before it first appends, so Start logs nothing and each step gives one "R"
    // followed by the component's "U".
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(log, "RURU");
}
