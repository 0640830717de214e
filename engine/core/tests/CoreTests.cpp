/*
 * Tests of the core helpers: frame time, step chains, the hand-moved clock, seeded random numbers,
 * the log, Result and integer parsing. Time and randomness are driven by explicit frames, set
 * times and seeds, so the expected numbers don't depend on when or how fast the tests run. Where a
 * rule has several edge cases they sit in a table, and the failing row is named in the output.
 */
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/core/StepClock.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/core/tests/ManualWallClock.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Engine;

TEST(Time, ScaledTimeStandsStillAtScaleZero)
{
    Time time;
    // This frame runs at the default scale of 1, so the scaled clock is already at 0.5 when the
    // scale drops to 0 and must stay there.
    time.Advance(0.5f);
    time.SetTimeScale(0.0f);
    time.Advance(0.5f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(time.TimeSinceStart(), 0.5);
    EXPECT_DOUBLE_EQ(time.RealtimeSinceStartup(), 1.0);
    EXPECT_EQ(time.FrameCount(), 2);
}

TEST(Time, NegativeFrameOrScaleCountsAsZero)
{
    Time time;
    time.SetTimeScale(-2.0f);
    time.Advance(0.5f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(time.TimeSinceStart(), 0.0);
    time.SetTimeScale(1.0f);
    // The scale is back at 1 here, so only the negative frame length can make the delta 0.
    time.Advance(-1.0f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.0f);
}

// A chain of steps ends when its lengths add up, whichever frames it is seen in: a frame late
// past one step's end takes that much off the next.
TEST(StepClock, AChainEndsWhenItsStepsAddUpWhateverTheFrames)
{
    struct Case {
        const char* what;
        float frame;     // seconds each frame takes
        float seenAfter; // seconds into the step the frame that sees its end comes
    };
    // Frame lengths are exact binary fractions, so the summed times can be compared without
    // rounding. Frames of 0.75 pass 2 seconds at 0.75, 1.5, 2.25.
    const Case cases[] = {{"frames on the step's end", 0.5f, 2.0f}, {"a frame late", 0.75f, 2.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time time;
        StepClock clock(&time);
        EXPECT_FALSE(clock.Started());
        // Next starts the chain itself when Start() wasn't called: due at 0 + 2.
        EXPECT_FLOAT_EQ(clock.Next(2.0f), 2.0f);
        EXPECT_TRUE(clock.Started());
        while (time.TimeSinceStart() < 2.0) time.Advance(c.frame);
        EXPECT_DOUBLE_EQ(time.TimeSinceStart(), c.seenAfter);
        // The second step is due at 3 whatever the frames were, so the late case has 3 - 2.25 =
        // 0.75 left.
        EXPECT_FLOAT_EQ(clock.Next(1.0f), 3.0f - c.seenAfter);
        // Moves well past the third step's due time of 4, where the remainder is held at 0 rather
        // than going negative.
        time.Advance(5.0f);
        EXPECT_FLOAT_EQ(clock.Next(1.0f), 0.0f) << "a step already over has nothing left";
    }
    // Without a Time, the clock's "now" is the due time itself, so nothing is ever left to wait.
    StepClock alone(nullptr);
    EXPECT_FLOAT_EQ(alone.Next(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(alone.Next(0.5f), 0.0f);
}

TEST(Clock, ManualClockMovesOnlyByHand)
{
    ManualWallClock clock(1000);
    EXPECT_EQ(clock.NowUnixMilliseconds(), 1000);
    clock.AdvanceSeconds(2.5);
    EXPECT_EQ(clock.NowUnixMilliseconds(), 3500);
}

TEST(Random, SameSeedSameSequenceAndRangesHold)
{
    // Two generators with one seed are drawn in lockstep, so each pair of values must match.
    SeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 24);
        EXPECT_EQ(x, b.Range(0, 24));
        EXPECT_GE(x, 0);
        // The upper bound is exclusive.
        EXPECT_LT(x, 24);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Log, CaptureSeesMessagesWhileItLives)
{
    // Must exist before the messages are logged, as it sees only those sent during its life.
    LogCapture capture;
    Log::Error("bundle {} is corrupt", "irrikozor");
    Log::Info("plain");
    EXPECT_TRUE(LogContains(capture, "bundle irrikozor is corrupt", LogLevel::Error));
    // The message was logged as Info, so the Warning minimum hides it.
    EXPECT_FALSE(LogContains(capture, "plain", LogLevel::Warning));
    EXPECT_EQ(LogCount(capture, LogLevel::Error), 1);
}

TEST(Log, AnExcerptQuotesAtMostItsLimitAndSaysWhatWasLeftOut)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string excerpt;
    };
    const Case cases[] = {
        {"short", "refused", 10, "refused"},
        {"exactly the limit", "0123456789", 10, "0123456789"},
        {"longer", std::string(100000, 'x'), 4, "xxxx... (99996 more bytes)"},
        // "é" is two bytes: it is not cut in half.
        {"a character across the limit",
         "abc\xC3\xA9"
         "def",
         4, "abc... (5 more bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Log::Excerpt(c.text, c.limit), c.excerpt);
    }
    // Without a limit argument the default applies. Only the length is compared, so the note's
    // count matters here just for its three digits.
    EXPECT_EQ(Log::Excerpt(std::string(1000, 'y')).size(),
              Log::EXCERPT_LIMIT + std::string("... (700 more bytes)").size());
}

TEST(Result, CarriesAValueOrAnError)
{
    Result<int> good = 7;
    Result<int> bad = MakeError("no network");
    ASSERT_TRUE(good.Ok());
    EXPECT_EQ(good.Value(), 7);
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.ErrorMessage(), "no network");
    Result<void> done;
    EXPECT_TRUE(done.Ok());
}

TEST(Text, ParseIntTakesOnlyAWholeDecimalInt)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // 2147483647 is the largest 32-bit int and still parses; one more is out of range and gives
    // nothing, not a clamped value.
    const Case cases[] = {
        {"7", 7},
        {"-12", -12},
        {"0", 0},
        {"2147483647", 2147483647},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"+7", std::nullopt},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
    };
    // The quotes in the failure output make an empty text or a stray space visible.
    for (const Case& c : cases) EXPECT_EQ(Engine::ParseInt(c.text), c.value) << '"' << c.text << '"';
}
