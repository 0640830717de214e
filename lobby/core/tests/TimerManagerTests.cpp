#include "lobby/core/services/TimerManager.h"

#include "engine/app/Engine.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;

namespace {

class Timers : public ::testing::Test {
protected:
    Timers() { timers.Init(); }
    void Frame(float seconds)
    {
        engine.Step(seconds);
        timers.Update();
    }
    void Frames(int count, float seconds)
    {
        for (int i = 0; i < count; ++i) Frame(seconds);
    }

    Engine::Runtime engine;
    TimerManager timers{engine.GetTime()};
};

struct Counter {
    void Tick(const TimerParameters&) { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(Timers, RepeatingTimerFiresOnTheFirstFrameAfterEachFullPeriod)
{
    struct Case {
        const char* name;
        float frame;
        int framesRun;
        int calls;
    };
    const Case cases[] = {
        {"exactly one period is not yet below zero", 0.25f, 2, 0},
        {"first frame past the period fires", 0.25f, 3, 1},
        {"the overshoot is not carried over", 0.4f, 3, 1},
        {"second call a full period after the first", 0.4f, 4, 2},
        {"steady 60 fps, one call per 0.5 s plus a frame", 1.0f / 60.0f, 62, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime runtime;
        TimerManager local(runtime.GetTime());
        local.Init();
        int calls = 0;
        local.AddTimer([&](const TimerParameters&) { ++calls; }, {}, 0.5f, true);
        for (int i = 0; i < c.framesRun; ++i) runtime.Step(c.frame), local.Update();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(Timers, NothingAdvancesWhileTimeStandsStill)
{
    int calls = 0;
    timers.AddTimer([&](const TimerParameters&) { ++calls; }, {}, 0.5f, true);
    engine.GetTime().SetTimeScale(0.0f);
    Frames(100, 0.1f);
    EXPECT_EQ(calls, 0);
    engine.GetTime().SetTimeScale(1.0f);
    Frames(6, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Timers, AOneShotTimerRunsOnceWithItsParametersAndLeavesOnTheNextPass)
{
    std::vector<int> seen;
    timers.AddTimer([&](const TimerParameters& p) { seen.push_back(std::any_cast<int>(p.at(0))); }, {std::any(7)},
                    0.1f, false);
    Frame(0.2f);
    EXPECT_EQ(seen, std::vector<int>{7});
    EXPECT_EQ(timers.TimerCount(), 1u);
    Frame(0.2f);
    EXPECT_EQ(timers.TimerCount(), 0u);
    Frames(10, 0.2f);
    EXPECT_EQ(seen, std::vector<int>{7});
}

TEST_F(Timers, OneMethodAddedTwiceMakesTwoTimersAndOneStopRemovesBoth)
{
    Counter counter;
    timers.AddTimer(TimerHandler(&counter, &Counter::Tick), {}, 0.5f, true);
    timers.AddTimer(TimerHandler(&counter, &Counter::Tick), {}, 0.5f, true);
    Frames(6, 0.1f);
    EXPECT_EQ(counter.calls, 2);
    // A handler built afresh for the same object and method matches.
    timers.StopTimer(TimerHandler(&counter, &Counter::Tick));
    EXPECT_EQ(timers.TimerCount(), 0u);
}

TEST_F(Timers, StopMatchesOnlyTheSameObjectAndMethodOrTheSameHandler)
{
    Counter a;
    Counter b;
    int lambdaCalls = 0;
    const TimerHandler lambda([&](const TimerParameters&) { ++lambdaCalls; });
    timers.AddTimer(TimerHandler(&a, &Counter::Tick), {}, 0.5f, true);
    timers.AddTimer(lambda, {}, 0.5f, true);
    timers.StopTimer(TimerHandler(&b, &Counter::Tick));
    timers.StopTimer(TimerHandler([](const TimerParameters&) {}));
    EXPECT_EQ(timers.TimerCount(), 2u);
    timers.StopTimer(lambda);
    EXPECT_EQ(timers.TimerCount(), 1u);
    Frames(6, 0.1f);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(lambdaCalls, 0);
}

TEST_F(Timers, AHandlerMayStopItsOwnRepeatingTimer)
{
    int calls = 0;
    TimerHandler self = [](const TimerParameters&) {};
    self = TimerHandler([&](const TimerParameters&) {
        ++calls;
        timers.StopTimer(self);
    });
    timers.AddTimer(self, {}, 0.1f, true);
    Frames(10, 0.15f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timers.TimerCount(), 0u);
}

TEST_F(Timers, ATimerAddedByAHandlerIsFirstAdvancedInTheNextFrame)
{
    int inner = 0;
    timers.AddTimer(
        [&](const TimerParameters&) {
            timers.AddTimer([&](const TimerParameters&) { ++inner; }, {}, 0.05f, false);
        },
        {}, 0.1f, false);
    Frame(0.2f);
    EXPECT_EQ(inner, 0);
    Frame(0.1f);
    EXPECT_EQ(inner, 1);
}

TEST_F(Timers, DisposeRemovesEveryTimer)
{
    int calls = 0;
    timers.AddTimer([&](const TimerParameters&) { ++calls; }, {}, 0.1f, true);
    timers.Dispose();
    Frames(10, 0.2f);
    EXPECT_EQ(calls, 0);
}
