/*
 * Plays sequences and tweens in a Runtime stepped by fixed frame times and checks when callbacks
 * fire, in which order, and what killing, looping or grouping does to them. Nothing runs inside
 * the call that makes a tween: an update has to come, or a kill that completes it. Many tests let
 * their callbacks append to one shared string, so a single comparison shows both which ones ran
 * and in what order. Frame times are mostly sums of powers of two, such as 0.25 or 0.375, so that
 * a time meant to be reached exactly is not missed through rounding.
 */
#include "engine/app/Engine.h"
#include "engine/tween/testing/TweenTestAccess.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

// The base of the tests below. Those that run a table build another Runtime for each row, so that
// one row's time and tweens do not reach the next.
class TweenTest : public ::testing::Test {
protected:
    // The system's delay helper: an interval, then the callback.
    Tween Delay(float seconds, std::function<void()> callback)
    {
        // The callback sits at the very end of the sequence, so it falls due at the moment the
        // sequence completes. The returned handle is the sequence's.
        return tweens.Sequence().AppendInterval(seconds).AppendCallback(std::move(callback));
    }

    ::Engine::Runtime engine;
    // Bound to the engine above it, which therefore has to be declared first.
    TweenManager& tweens = engine.Tweens();
    std::string log;
};

// Runs `callback` from a component's Update in the first frame.
class UpdateOnce : public ComponentBase<UpdateOnce> {
public:
    void Update() override
    {
        if (callback) {
            // The function is moved out and the member cleared before the call, so it runs once
            // and a callback that sets a new one does not have it wiped afterwards. The explicit
            // nullptr is needed because a moved-from std::function is not guaranteed to be empty.
            auto f = std::move(callback);
            callback = nullptr;
            f();
        }
    }
    std::function<void()> callback;
};

} // namespace

TEST_F(TweenTest, DelayFiresOnTheFrameItsTimeIsReached)
{
    struct Case { const char* name; float delay; float frame; int frames; bool fired; };
    // With frames of 0.375 s, two make 0.75 and fall short of 1, and the third makes 1.125 and
    // fires. Rows with 0 frames never step the engine at all.
    const Case cases[] = {
        {"three quarters of the way", 1.0f, 0.25f, 3, false},
        {"exactly reached fires", 1.0f, 0.25f, 4, true},
        {"short of it by a frame", 1.0f, 0.375f, 2, false},
        {"first frame past it fires", 1.0f, 0.375f, 3, true},
        {"one long frame covers it", 1.0f, 5.0f, 1, true},
        {"zero delay waits for an update", 0.0f, 0.25f, 0, false},
        {"zero delay fires at the first update", 0.0f, 0.25f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        bool fired = false;
        e.Tweens().Sequence().AppendInterval(c.delay).AppendCallback([&] { fired = true; });
        EXPECT_FALSE(fired) << "never inside the call that made it";
        e.StepFrames(c.frames, c.frame);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(TweenTest, LeftoverTimeOfAStepGoesToTheNextSoChainedWaitsAddUpExactly)
{
    // Waits of 1.0 s and 0.5 s in one sequence end on the same frame as one wait of 1.5 s:
    // the first frame at or past 1.5 s.
    struct Case { float frame; int expectedFrame; };
    // The leftover matters at 0.375 s: the first wait ends on frame 3 at 1.125 s, and its spare
    // 0.125 s lets the second end on frame 4 at 1.5 s. If the second wait began from nothing it
    // would need two more frames and end on frame 5.
    const Case cases[] = {{0.25f, 6}, {0.375f, 4}, {0.5f, 3}, {0.625f, 3}, {1.0f, 2}, {2.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ::Engine::Runtime e;
        // 0 stands for not fired yet; frames are counted from 1, because the counter goes up
        // before the step.
        int chainedAt = 0;
        int singleAt = 0;
        int frame = 0;
        TweenManager& tw = e.Tweens();
        // The waits are sequences inside a sequence, not plain intervals, so the spare time has to
        // pass from one child to the next.
        tw.Sequence()
            .Append(tw.Sequence().AppendInterval(1.0f))
            .Append(tw.Sequence().AppendInterval(0.5f))
            .AppendCallback([&] { chainedAt = frame; });
        e.Tweens().Sequence().AppendInterval(1.5f).AppendCallback([&] { singleAt = frame; });
        // The limit of 10 frames ends the loop even if a callback never fires; the comparisons
        // below then fail instead of the test hanging.
        while (frame < 10 && (chainedAt == 0 || singleAt == 0)) {
            ++frame;
            e.Step(c.frame);
        }
        EXPECT_EQ(chainedAt, c.expectedFrame);
        EXPECT_EQ(singleAt, c.expectedFrame);
    }
}

TEST_F(TweenTest, LeftoverTimeCarriesIntoTheNextTweenOfASequence)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    // The second move takes its start from where the first one ended: from 1 to 3, half way at 2.
    // Had both read their start at creation, the second would run from 0 and be at 1.5.
    tweens.Sequence()
        .Append(tweens.DOLocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Append(tweens.DOLocalMoveX(t, 3.0f, 1.0f).SetEase(Ease::Linear));
    engine.StepFrames(3, 0.5f);  // 1.5 s: half way through the second move
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);
}

TEST_F(TweenTest, ScaledTimeStandsStillAtTimeScaleZeroUnlessIndependent)
{
    struct Case { const char* name; float scale; bool independent; bool fired; };
    const Case cases[] = {
        {"scaled, time scale 1", 1.0f, false, true},
        {"scaled, time scale 0", 0.0f, false, false},
        {"scaled, half speed is not yet there", 0.5f, false, false},
        {"independent, time scale 0", 0.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        // Four frames of 0.25 s make 1 s of real time, just enough for the wait. At half speed
        // only 0.5 s of scaled time has gone by, and at scale 0 none.
        e.GetTime().SetTimeScale(c.scale);
        bool fired = false;
        e.Tweens().Sequence().AppendInterval(1.0f).AppendCallback([&] { fired = true; })
            .SetTimeScaleIndependent(c.independent);
        e.StepFrames(4, 0.25f);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(TweenTest, CallbacksDueInOneUpdateRunInCreationOrderAndWithinASequenceInTimelineOrder)
{
    // A is made first but due later than B. One step of 2 s covers both, and A still runs first:
    // between separate sequences the order of creation counts, not the due time.
    Delay(1.5f, [&] { log += "A"; });
    Delay(1.0f, [&] { log += "B"; });
    // Within one sequence it is the place on the timeline that counts: d at 0.5 s runs before c at
    // 1 s, although c was added first.
    tweens.Sequence().InsertCallback(1.0f, [&] { log += "c"; }).InsertCallback(0.5f, [&] { log += "d"; });
    engine.Step(2.0f);
    EXPECT_EQ(log, "ABdc");
}

TEST_F(TweenTest, ATweenEndingInsideASequenceCompletesBeforeALaterCallback)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    // The move ends at 0.5 s, between the two callbacks, and one step covers everything. The order
    // therefore has to come from the timeline, as no frame boundary separates the three.
    tweens.Sequence()
        .Append(tweens.DOLocalMoveX(t, 1.0f, 0.5f).OnComplete([&] { log += "move;"; }))
        .InsertCallback(0.25f, [&] { log += "early;"; })
        .InsertCallback(0.75f, [&] { log += "late;"; });
    engine.Step(1.0f);
    EXPECT_EQ(log, "early;move;late;");
}

TEST_F(TweenTest, AZeroDelayMadeDuringAnUpdateRunsAtTheNextTweenUpdateNeverInside)
{
    UpdateOnce& probe = engine.Scenes().CreateScene("S").CreateRoot("O").AddComponent<UpdateOnce>();
    probe.callback = [&] {
        // The log shows made first, so the delay was only registered here, although its time was
        // already up.
        Delay(0.0f, [&] { log += "fromUpdate;"; });
        log += "made;";
    };
    engine.Step(0.1f);
    // Made in this frame's Update stage: the tween stage of the same frame runs it.
    EXPECT_EQ(log, "made;fromUpdate;");

    log.clear();
    // Here the delay is made while the tweens themselves are being updated. Were it picked up by
    // the same update, a zero delay that makes another one each time would never let that update
    // finish.
    Delay(0.0f, [&] {
        Delay(0.0f, [&] { log += "inner;"; });
        log += "outer;";
    });
    engine.Step(0.1f);
    EXPECT_EQ(log, "outer;") << "a tween made inside a tween callback waits for the next update";
    engine.Step(0.1f);
    EXPECT_EQ(log, "outer;inner;");
}

TEST_F(TweenTest, ATweenMadeDuringAFrameCountsItsTimeFromThatFrame)
{
    UpdateOnce& probe = engine.Scenes().CreateScene("S").CreateRoot("O").AddComponent<UpdateOnce>();
    int firedAtFrame = 0;
    // The time of the frame in which the delay is made is not counted. If frame 1's own 0.25 s
    // were, the delay would already fire on frame 2.
    probe.callback = [&] { Delay(0.5f, [&] { firedAtFrame = static_cast<int>(engine.GetTime().FrameCount()); }); };
    engine.StepFrames(3, 0.25f);
    // Made during frame 1 (time 0.25): due at 0.75, frame 3.
    EXPECT_EQ(firedAtFrame, 3);
}

TEST_F(TweenTest, KillWithCompleteRunsThePendingCallbackAndKillWithoutNeverDoes)
{
    int completed = 0;
    int stopped = 0;
    Tween a = Delay(5.0f, [&] { ++completed; });
    Tween b = Delay(5.0f, [&] { ++stopped; });
    // Completing runs the pending callback inside the Kill call itself: the count is checked below
    // before the engine has made a single step.
    a.Kill(KillMode::Complete);
    b.Kill(KillMode::Stop);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    // 30 frames make 7.5 s, past the 5 s both delays would have needed, so a callback that still
    // came, or came twice, would show.
    engine.StepFrames(30, 0.25f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(stopped, 0);
}

TEST_F(TweenTest, KillingAFinishedOrKilledTweenDoesNothing)
{
    int calls = 0;
    Tween done = Delay(0.25f, [&] { ++calls; });
    engine.Step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(done.IsActive()) << "auto-kill on completion";

    // The freed slot is reused by a new tween; the old handle must not reach it.
    bool newFired = false;
    Tween fresh = Delay(0.25f, [&] { newFired = true; });
    // Both kinds of kill are tried through the old handle. If it reached the new tween, the first
    // would run that tween's callback at once and either would end it.
    done.Kill(KillMode::Complete);
    done.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(calls, 1);
    engine.Step(0.25f);
    EXPECT_TRUE(newFired);

    // A handle that was never given a tween; Kill and IsActive must both accept it.
    Tween none;
    none.Kill();
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, ACallbackMayKillItsOwnSequenceOrStartAnother)
{
    // The handle is declared first because the callback captures it by reference. It is assigned
    // by the time the callback runs, since that happens only during a step.
    Tween self;
    self = tweens.Sequence()
               .AppendInterval(0.25f)
               .AppendCallback([&] {
                   log += "first;";
                   // Ends the sequence in the middle of its own update. The next callback is due
                   // at this same moment and completion would follow, yet neither may run any
                   // more.
                   self.Kill();
                   // Made inside a callback, so it waits for later updates and fires 0.25 s on, at
                   // the second step.
                   Delay(0.25f, [&] { log += "other;"; });
               })
               .AppendCallback([&] { log += "never;"; })
               .OnComplete([&] { log += "completed;"; });
    engine.Step(0.25f);
    EXPECT_EQ(log, "first;");
    EXPECT_FALSE(self.IsActive());
    engine.Step(0.25f);
    EXPECT_EQ(log, "first;other;");
}

TEST_F(TweenTest, ACallbackMayKillASequenceDueLaterInTheSameUpdate)
{
    // Still empty when the first delay is made; its callback sees the handle assigned further
    // down, because it holds a reference.
    Tween second;
    Delay(0.5f, [&] {
        log += "first;";
        second.Kill();
    });
    second = Delay(0.5f, [&] { log += "second;"; });
    // Both delays are due in this one step. The first was made earlier and so runs earlier, and
    // its kill has to take effect on a sequence this same update would still have played.
    engine.Step(1.0f);
    EXPECT_EQ(log, "first;");
}

TEST_F(TweenTest, AppendJoinAndInsertPlaceStepsOnTheTimeline)
{
    // Append starts a step at the current end of the sequence, Join at the start of the step last
    // appended, here 1 s, and Insert at the time given. The last interval follows the longest
    // step, which ends at 2.5 s, not the one added last.
    tweens.Sequence()
        .AppendInterval(1.0f)
        .Append(tweens.Sequence().AppendInterval(1.5f).OnComplete([&] { log += "a"; }))
        .Join(tweens.Sequence().AppendInterval(0.5f).OnComplete([&] { log += "j"; }))
        .Insert(0.5f, tweens.Sequence().AppendInterval(0.5f).OnComplete([&] { log += "i"; }))
        .AppendInterval(0.5f)
        .OnComplete([&] { log += "s"; });
    // i ends 0.5 + 0.5 = 1.0; j ends 1 + 0.5 = 1.5; a ends 1 + 1.5 = 2.5; the sequence 2.5 + 0.5.
    const char* expected[] = {"", "", "i", "ij", "ij", "ija", "ijas", "ijas"};
    // The log is compared before the step, so entry i is the state after i * 0.5 s: entry 2 is 1
    // s, where i has just ended.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log, expected[i]);
        engine.Step(0.5f);
    }
}

TEST_F(TweenTest, RestartLoopsReplayAndCountSteps)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    int completes = 0;
    // Three loops mean three plays in all, 3 s long, and OnComplete runs once after the last, not
    // once per loop.
    tweens.DOLocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnComplete([&] {
        ++completes;
    });
    engine.StepFrames(3, 0.5f);  // 1.5 s: half way through the second loop
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_EQ(completes, 0);
    engine.StepFrames(2, 0.5f); // 2.5 s: half way through the third
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    // The last loop ends on its end value; it does not jump back to the start as the loops before
    // it did.
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, YoyoPlaysEverySecondLoopBackwards)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    tweens.DOLocalMoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(4, LoopType::Yoyo);
    // Loops 1 and 3 go up and loops 2 and 4 come down, with two steps to a loop. An even number of
    // loops ends at the start value, and the ninth entry checks that nothing moves after the end
    // at 4 s.
    const float expected[] = {2.0f, 4.0f, 2.0f, 0.0f, 2.0f, 4.0f, 2.0f, 0.0f, 0.0f};
    for (float y : expected) {
        engine.Step(0.5f);
        EXPECT_FLOAT_EQ(t.LocalPosition().y, y);
    }
}

TEST_F(TweenTest, IncrementalLoopsContinueFromTheEndOfTheLastLoop)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    // Each loop adds the whole distance of 2 to the one before: 0 to 2, 2 to 4, 4 to 6. After 2.5
    // s the third is half way, at 4 + 1 = 5.
    tweens.DOLocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    engine.StepFrames(5, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 5.0f);
    // Goes on to 5 s, though the tween is over at 3 s; x has to stay at 6 instead of starting a
    // fourth loop.
    engine.StepFrames(5, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 6.0f);
}

TEST_F(TweenTest, AYoyoSequenceRunsItsCallbacksBothWaysAndEndsAtItsStart)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    // The sequence is 1 s long with the callback in its middle. It is passed at 0.5 s going
    // forward and again at 1.5 s going back, where the move is also half way back.
    tweens.Sequence()
        .Append(tweens.DOLocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { log += "m"; })
        .SetLoops(2, LoopType::Yoyo);
    engine.StepFrames(3, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.5f);
    EXPECT_EQ(log, "mm");
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndAKillThatCompletesEndsTheCurrentLoop)
{
    int completes = 0;
    // A loop lasts 2 s: on at its start, off at 1 s, and a wait up to 2 s. The handle is kept
    // because an endless sequence ends only when it is killed.
    Tween blink = tweens.Sequence()
                      .AppendCallback([&] { log += "on;"; })
                      .AppendInterval(1.0f)
                      .AppendCallback([&] { log += "off;"; })
                      .AppendInterval(1.0f)
                      .SetLoops(-1)
                      .OnComplete([&] { ++completes; });
    // Counts how often the text occurs in the log, searching on from one character past the last
    // find.
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    engine.StepFrames(20, 0.5f); // 10 s: five loops of 2 s, the sixth entered
    EXPECT_EQ(count("on;"), 6);
    EXPECT_EQ(count("off;"), 5);
    EXPECT_EQ(completes, 0);
    // At 110 s, 55 loops are done and the 56th has just begun, so on has run once more than off.
    engine.StepFrames(200, 0.5f); // 110 s: it goes on
    EXPECT_EQ(count("on;"), 56);
    EXPECT_EQ(count("off;"), 55);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(blink.IsActive());
    log.clear();
    // The current loop has already played its on, so completing it has only off left to run. Then
    // OnComplete runs, once, and no further loop begins even though the count is endless.
    blink.Kill(KillMode::Complete);
    EXPECT_EQ(log, "off;");
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(blink.IsActive());
}

TEST_F(TweenTest, RestartedLoopsOfASequenceRunTheirStartCallbacksAgain)
{
    tweens.Sequence()
        .AppendCallback([&] { log += "s"; })
        .AppendInterval(1.0f)
        .SetLoops(3);
    // 3 s is exactly three loops. The start callback runs at 0, 1 and 2 s; a fourth s would mean
    // that the end of the last loop had begun another one.
    engine.StepFrames(6, 0.5f);
    EXPECT_EQ(log, "sss");
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenAtItsEndUntilKilled)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    int completes = 0;
    Tween move =
        tweens.DOLocalMoveX(t, 4.0f, 2.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
    // 2.5 s, half a second past the end of the tween.
    engine.StepFrames(5, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(move.IsActive()) << "auto-kill off keeps it";
    // Moved by hand so that a kept tween still writing its end value would be noticed: x would go
    // back to 4.
    t.SetLocalPosition({1.0f, 0.0f, 0.0f});
    engine.StepFrames(4, 0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f) << "a kept tween that is complete moves nothing";
    EXPECT_EQ(completes, 1);
    move.Kill();
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, DelayOfATweenPostponesItsStartAndItsStartValue)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    bool started = false;
    // The delay comes before the tween's own 1 s, so the move runs from 1 s to 2 s.
    tweens.DOLocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f).OnStart([&] { started = true; });
    engine.Step(0.5f);
    // Moved while the delay is still running. The start value is read when the delay ends, so the
    // tween goes from 6 to 10 and is at 8 half way; a start read at creation would give 5.
    t.SetLocalPosition({6.0f, 0.0f, 0.0f});
    engine.Step(0.5f);
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 6.0f);
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 8.0f);
}

TEST_F(TweenTest, KillByTargetAndAll)
{
    // One object in each of two scenes, so that a kill aimed at the first can be seen to leave the
    // second alone.
    SceneObject& a = engine.Scenes().CreateScene("S").CreateRoot("A");
    SceneObject& b = engine.Scenes().CreateScene("S2").CreateRoot("B");
    Tween ta1 = tweens.DOScale(a.GetTransform(), 2.0f, 1.0f);
    Tween ta2 = tweens.DOLocalMoveX(a.GetTransform(), 2.0f, 1.0f);
    Tween tb = tweens.DOScale(b.GetTransform(), 2.0f, 1.0f);
    int waited = 0;
    // A delay has no target set, so KillTweens must pass it by; only KillAll reaches it.
    Tween wait = Delay(1.0f, [&] { ++waited; });
    EXPECT_EQ(tweens.KillTweens(a), 2) << "an object and its transform are one target";
    EXPECT_FALSE(ta1.IsActive());
    EXPECT_FALSE(ta2.IsActive());
    EXPECT_TRUE(tb.IsActive());
    EXPECT_EQ(tweens.KillTweens(a), 0) << "nothing of it is left";
    int ended = 0;
    Delay(3.0f, [&] { ++ended; });
    // The three are the scale tween of b, the 1 s wait and the 3 s delay. No step has been made so
    // far, so completing has to play tweens that never started: both callbacks run and b's scale
    // goes straight to 2.
    EXPECT_EQ(tweens.KillAll(KillMode::Complete), 3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(waited, 1);
    EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 2.0f);
    for (const Tween& gone : {tb, wait}) EXPECT_FALSE(gone.IsActive());
    EXPECT_EQ(TweenTestAccess::ActiveCount(tweens), 0);
    // Set to a value no tween here aims at, so that a killed scale tween still running would show
    // over the next 2 s.
    a.GetTransform().SetLocalScale({5.0f, 5.0f, 5.0f});
    engine.StepFrames(8, 0.25f);
    EXPECT_FLOAT_EQ(a.GetTransform().LocalScale().x, 5.0f);
    EXPECT_FLOAT_EQ(a.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(b.GetTransform().LocalScale().x, 2.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(waited, 1);
}

TEST_F(TweenTest, KillAllCancelsEveryPendingDelay)
{
    int calls = 0;
    for (int i = 0; i < 5; ++i) {
        // The delays are 0, 0.1, 0.2, 0.3 and 0.4 s, so one of them would be due at the very first
        // update.
        Delay(0.1f * static_cast<float>(i), [&] { ++calls; });
    }
    // Called without a mode, KillAll ends the tweens without running their callbacks.
    tweens.KillAll();
    engine.StepFrames(10, 0.25f);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, AGroupKillsOnlyWhatItStartedAndItsInnerGroups)
{
    // Three owners are compared: the manager itself for lobby, the game group, and a spin group
    // inside it. Each has its own counter, so a kill that reaches too far shows up in the wrong
    // one.
    TweenGroup game(tweens);
    int lobby = 0;
    int gameCalls = 0;
    int spinCalls = 0;
    Delay(1.0f, [&] { ++lobby; });
    game.Sequence().AppendInterval(1.0f).AppendCallback([&] { ++gameCalls; });
    {
        // Made from the game group, not from the manager, which is what places it inside that
        // group.
        TweenGroup spin(game);
        spin.Sequence().AppendInterval(1.0f).AppendCallback([&] { ++spinCalls; });
        game.Sequence().AppendInterval(1.0f).AppendCallback([&] { ++gameCalls; });
        EXPECT_EQ(TweenTestAccess::ActiveCount(spin), 1);
        // The outer group counts its own two and the one of the inner group; the lobby delay
        // belongs to neither.
        EXPECT_EQ(TweenTestAccess::ActiveCount(game), 3);
        EXPECT_EQ(spin.Kill(), 1);
        // A group can go on starting tweens after a Kill. This one is left running on purpose, so
        // that the end of the scope has something to clear away.
        spin.Sequence().AppendInterval(1.0f).AppendCallback([&] { ++spinCalls; });
    }  // the spin group goes: its remaining tween goes with it
    EXPECT_EQ(TweenTestAccess::ActiveCount(game), 2);
    engine.Step(1.0f);
    EXPECT_EQ(lobby, 1);
    EXPECT_EQ(gameCalls, 2);
    EXPECT_EQ(spinCalls, 0);

    game.Sequence().AppendInterval(1.0f).AppendCallback([&] { ++gameCalls; });
    // Started outside the group just before the group is killed: the kill must count one tween and
    // leave this one to fire.
    Delay(1.0f, [&] { ++lobby; });
    EXPECT_EQ(game.Kill(), 1);
    engine.Step(1.0f);
    EXPECT_EQ(lobby, 2);
    EXPECT_EQ(gameCalls, 2);
}

TEST_F(TweenTest, ATweenInsideASequenceIsControlledThroughTheSequenceOnly)
{
    Transform& t = engine.Scenes().CreateScene("S").CreateRoot("O").GetTransform();
    Tween inner = tweens.DOLocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    Tween seq = tweens.Sequence().Append(inner);
    // Once appended, the tween belongs to the sequence and a kill through its own handle is
    // ignored; the move goes on and is half way, at 1, after the next step.
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    // Killing the sequence ends the tweens inside it as well.
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, AStartedSequenceTakesNoMoreSteps)
{
    // Created before the refused call, so that it is there to receive the error logged by that
    // call.
    LogCapture capture;
    Tween seq = tweens.Sequence().AppendInterval(1.0f);
    // The first update starts the sequence, and from then on its timeline is fixed.
    engine.Step(0.25f);
    seq.AppendCallback([&] { log += "late"; });
    // Another 2 s, past the end of the 1 s sequence, so a callback that had been added after all
    // would have run.
    engine.StepFrames(8, 0.25f);
    EXPECT_EQ(log, "");
    EXPECT_TRUE(LogContains(capture, "already started", LogLevel::Error));
}
