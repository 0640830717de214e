/*
 * Drives a TimerManager by hand on an engine clock and counts the handler calls. Each frame steps
 * the engine first and updates the manager second, so an update sees the time of the frame just
 * stepped. The handlers are small structs that count, record, stop a timer or add one, and a timer
 * is found again by its object and method. Periods and frame lengths are picked so that a wrong
 * rule would give a different count.
 */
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
    // Declared after the engine because it is built from the engine's clock; it is also destroyed
    // before it.
    TimerManager timers{engine.GetTime()};
};

struct Counter {
    void Tick(const TimerParameters&) { ++calls; }
    void Tock(const TimerParameters&) { ++tocks; }
    int calls = 0;
    int tocks = 0;
};

// Keeps the first parameter of each call.
struct Seen {
    // The parameter must be there and hold exactly an int: at() and any_cast throw otherwise.
    void Tick(const TimerParameters& p) { values.push_back(std::any_cast<int>(p.at(0))); }
    std::vector<int> values;
};

// Stops its own timer at its first call.
struct SelfStopper {
    void Tick(const TimerParameters&)
    {
        ++calls;
        // This runs while the manager is inside Update, so the timer is removed in the middle of
        // its own call.
        timers->StopTimer(TimerHandler(this, &SelfStopper::Tick));
    }
    ITimerManager* timers = nullptr;
    int calls = 0;
};

// Adds a one-shot timer of `inner` when it is called.
struct Adder {
    void Tick(const TimerParameters&) { timers->AddTimer(TimerHandler(inner, &Counter::Tick), {}, 0.05f, false); }
    ITimerManager* timers = nullptr;
    Counter* inner = nullptr;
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
    // A timer fires when its remaining time drops below zero and then restarts at the full period.
    // With 0.25 s frames, 0.5 goes to 0.25, 0 and -0.25, so the third frame fires. With 0.4 s
    // frames, it goes to 0.1 and -0.3, firing on the second and fourth frames; carrying the -0.3
    // over would already fire on the third.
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
        Counter counter;
        local.AddTimer(TimerHandler(&counter, &Counter::Tick), {}, 0.5f, true);
        for (int i = 0; i < c.framesRun; ++i) runtime.Step(c.frame), local.Update();
        EXPECT_EQ(counter.calls, c.calls);
    }
}

TEST_F(Timers, NothingAdvancesWhileTimeStandsStill)
{
    Counter counter;
    timers.AddTimer(TimerHandler(&counter, &Counter::Tick), {}, 0.5f, true);
    engine.GetTime().SetTimeScale(0.0f);
    // These 100 frames would be 10 s at normal scale, enough for many calls.
    Frames(100, 0.1f);
    EXPECT_EQ(counter.calls, 0);
    engine.GetTime().SetTimeScale(1.0f);
    // Five frames land on the 0.5 s boundary, where rounding could decide; the sixth is clearly
    // past it.
    Frames(6, 0.1f);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(Timers, AOneShotTimerRunsOnceWithItsParameters)
{
    Seen seen;
    timers.AddTimer(TimerHandler(&seen, &Seen::Tick), {std::any(7)}, 0.1f, false);
    Frame(0.2f);
    EXPECT_EQ(seen.values, std::vector<int>{7});
    Frames(10, 0.2f);
    EXPECT_EQ(seen.values, std::vector<int>{7});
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
    // Twelve more frames would bring two further calls from each timer if either were still
    // running.
    Frames(12, 0.1f);
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(Timers, StopMatchesOnlyTheSameObjectAndMethod)
{
    Counter a;
    Counter b;
    timers.AddTimer(TimerHandler(&a, &Counter::Tick), {}, 0.5f, true);
    timers.AddTimer(TimerHandler(&a, &Counter::Tock), {}, 0.5f, true);
    // No timer was added for b, so this stop finds no match and must leave both timers of a alone.
    timers.StopTimer(TimerHandler(&b, &Counter::Tick));
    Frames(6, 0.1f);
    EXPECT_EQ(a.calls, 1) << "another object's method stops nothing";
    EXPECT_EQ(a.tocks, 1);
    timers.StopTimer(TimerHandler(&a, &Counter::Tock));
    Frames(6, 0.1f);
    EXPECT_EQ(a.calls, 2) << "another method of the object goes on";
    EXPECT_EQ(a.tocks, 1);
}

TEST_F(Timers, AHandlerMayStopItsOwnRepeatingTimer)
{
    SelfStopper self;
    self.timers = &timers;
    timers.AddTimer(TimerHandler(&self, &SelfStopper::Tick), {}, 0.1f, true);
    // Each 0.15 s frame outlasts the 0.1 s period, so a timer that survived its own stop would be
    // called ten times.
    Frames(10, 0.15f);
    EXPECT_EQ(self.calls, 1);
}

TEST_F(Timers, ATimerAddedByAHandlerIsFirstAdvancedInTheNextFrame)
{
    Counter inner;
    Adder adder;
    adder.timers = &timers;
    adder.inner = &inner;
    timers.AddTimer(TimerHandler(&adder, &Adder::Tick), {}, 0.1f, false);
    // The inner timer's 0.05 s is shorter than this 0.2 s frame, so advancing it in the frame that
    // adds it would fire it at once.
    Frame(0.2f);
    EXPECT_EQ(inner.calls, 0);
    Frame(0.1f);
    EXPECT_EQ(inner.calls, 1);
}

TEST_F(Timers, DisposeRemovesEveryTimer)
{
    Counter counter;
    timers.AddTimer(TimerHandler(&counter, &Counter::Tick), {}, 0.1f, true);
    timers.Dispose();
    // Update still runs after Dispose and must find nothing to advance; a surviving timer would
    // fire in each of these frames.
    Frames(10, 0.2f);
    EXPECT_EQ(counter.calls, 0);
}
