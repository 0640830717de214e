/*
 * Puts the text, time, enum and delayed-call helpers of InternalTools through tables of inputs and
 * expected results. The text and time helpers are called directly, while a delayed action needs an
 * Engine::Runtime, whose StepFrames moves the tweens that hold the action. SCOPED_TRACE names the
 * current row inside each loop, so a failure points to its case. The local-time test changes the
 * TZ variable of the whole process and has to put it back before it ends.
 */
#include "lobby/core/helpers/InternalTools.h"

#include "engine/app/Engine.h"
#include "engine/core/tests/ManualWallClock.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace Tarvolim::Ondrith;
using Tarvolim::Ondrith::Helpers::InternalTools;

// A hyphen follows a full group of n only when more text comes after it: "0123456789" by 2 ends in
// "89" with nothing behind it, and "012345678" leaves the short group "8". A group size of 0
// returns the text as it came.
TEST(InternalTools, HyphenateCutsAfterEveryGroupButNotAtTheEnd)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"0123456789", 2, "01-23-45-67-89"},
        {"012345678", 2, "01-23-45-67-8"},
        {"", 2, ""},
        {"ab", 2, "ab"},
        {"abcdefg", 3, "abc-def-g"},
        {"abc", 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InternalTools::Hyphenate(c.text, c.n), c.expected);
    }
}

// Spaces, brackets and hyphens do not count, so " +1 (234) 567-89-01 " passes with its 11 digits.
// The rows sit on both sides of each limit: 5 and 15 digits pass, 4 and 16 fail.
TEST(InternalTools, APhoneIsAPlusAndFiveToFifteenDigits)
{
    struct Case {
        const char* phone;
        bool valid;
    };
    const Case cases[] = {
        {"+12345", true},
        {" +1 (234) 567-89-01 ", true},
        {"+123456789012345", true},
        {"12345678", false},
        {"+1234", false},
        {"+1234567890123456", false},
        {"+12345a", false},
        {"++12345", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        EXPECT_EQ(InternalTools::IsPhoneValid(c.phone), c.valid);
    }
}

TEST(InternalTools, HtmlFontTagsBecomeSizeAndColourTags)
{
    struct Case {
        const char* name;
        const char* html;
        const char* rich;
    };
    // The whole output string is compared, so the order of the tags counts as well as their
    // values. These sizes fit half the HTML size, rounded down and at least 1, times 24: 4 gives
    // 48, while 1 and 3 both give 24.
    const Case cases[] = {
        {"colour and size 4", "<font color=\"#ff0000\" size=\"4\">Win</font>!",
         "<size=48><color=#ff0000>Win</size></color>!"},
        {"size 1 is 24", "<font size=\"1\">a</font>", "<size=24>a</size>"},
        {"size 3 is 24", "<font size=\"3\">a</font>", "<size=24>a</size>"},
        {"colour only", "x <font color=\"blue\">b</font> y", "x <color=blue>b</color> y"},
        {"no colour and no size: both tags go", "<font face=\"Arial\">c</font>", "c"},
        {"two fonts in a row", "<font color=\"red\">r</font><font color=\"green\">g</font>",
         "<color=red>r</color><color=green>g</color>"},
        {"spaces and empty styles", "<b style=\"\">bold</b>&nbsp;<i style=\"\">it</i>&nbsp;<u style=\"\">u</u>",
         "<b>bold</b> <i>it</i> <u>u</u>"},
        {"other tags stay", "<p>para</p>", "<p>para</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InternalTools::HTMLToRichText(c.html), c.rich);
    }
}

TEST(InternalTools, HtmlThatIsNotClosedNeverBreaksTheConversion)
{
    struct Case {
        const char* name;
        const char* html;
        const char* rich;
    };
    // A stray closing tag is treated in two ways: it is dropped when an opening font tag comes
    // later in the text, and left alone when the text has no opening font tag at all.
    const Case cases[] = {
        {"no closing tag: closed at the end", "<font color=\"red\">open", "<color=red>open</color>"},
        {"a closing tag before the opening one is dropped", "a</font><font size=\"4\">b</font>",
         "a<size=48>b</size>"},
        {"an unterminated opening tag is cut off", "keep <font color=\"red\"", "keep "},
        {"a size that is not a number is ignored", "<font size=\"big\" color=\"red\">x</font>", "<color=red>x</color>"},
        {"only a stray closing tag stays as it is", "a</font>b", "a</font>b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InternalTools::HTMLToRichText(c.html), c.rich);
    }
}

TEST(InternalTools, AUnixTimeIsShownInLocalTime)
{
    // The pointer from getenv may stop being valid once setenv runs, so the value is copied. The
    // pointer itself is used later just to tell an unset variable from one that was set.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    struct Case {
        const char* zone;
        double seconds;
        int year, month, day, hour, minute, second, millisecond;
    };
    // POSIX zones need no time-zone database: "XXX-2" is two hours east of UTC.
    const Case cases[] = {
        {"UTC0", 0.0, 1970, 1, 1, 0, 0, 0, 0},
        {"XXX-2", 0.0, 1970, 1, 1, 2, 0, 0, 0},
        {"UTC0", 1700000000.25, 2023, 11, 14, 22, 13, 20, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The C library takes up a changed TZ when tzset runs. The checks in this loop are EXPECT,
        // not ASSERT, so a failing row still reaches the code that restores the zone.
        setenv("TZ", c.zone, 1);
        tzset();
        const auto local = InternalTools::UnixTimeStampToDateTime(c.seconds);
        EXPECT_EQ(local.year, c.year);
        EXPECT_EQ(local.month, c.month);
        EXPECT_EQ(local.day, c.day);
        EXPECT_EQ(local.hour, c.hour);
        EXPECT_EQ(local.minute, c.minute);
        EXPECT_EQ(local.second, c.second);
        EXPECT_EQ(local.millisecond, c.millisecond);
    }
    // A variable that was not set is removed again instead of being left as an empty string, which
    // would be a different state for later tests in this process.
    previous ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    // The instant does not depend on the zone: 0 seconds is the clock's epoch wherever the test
    // runs.
    EXPECT_EQ(InternalTools::UnixTimeStampToDateTime(0).instant, std::chrono::system_clock::time_point{});
}

TEST(InternalTools, AUnixTimeBeyondTheClocksRangeIsHeldAtItsEnd)
{
    using namespace std::chrono;
    // The upper end is the clock's maximum cut down to whole seconds, less one more second. The
    // lower end in the table is the same distance on the other side of 1970.
    const auto last = system_clock::time_point(duration_cast<system_clock::duration>(
        duration_cast<std::chrono::seconds>(system_clock::duration::max()) - std::chrono::seconds(1)));
    // A clock that counts nanoseconds in 64 bits ends near 9.2e9 seconds, far below the 1.8e15 of
    // the first row, so an unchecked conversion would overflow. Not-a-number has no side to be
    // held at and gives the epoch.
    const struct {
        const char* name;
        double seconds;
        system_clock::time_point instant;
    } cases[] = {
        {"a stamp in microseconds read as seconds", 1798291798294041.0, last},
        {"as far before 1970", -1798291798294041.0, system_clock::time_point(-last.time_since_epoch())},
        {"infinity", std::numeric_limits<double>::infinity(), last},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), system_clock::time_point{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InternalTools::UnixTimeStampToDateTime(c.seconds).instant, c.instant);
    }
}

TEST(InternalTools, NowReadsTheInjectedClock)
{
    Engine::ManualWallClock clock(1'234'567);
    EXPECT_EQ(InternalTools::Now(clock), std::chrono::milliseconds(1'234'567));
}

// The match is case-sensitive, and a name that is not found throws LobbyError instead of falling
// back to some default value.
TEST(InternalTools, EnumsAreFoundByTheirExactName)
{
    EXPECT_EQ(InternalTools::GetEnumFromString<GameCategory>("KENO"), GameCategory::KENO);
    EXPECT_EQ(InternalTools::GetEnumFromString<SoundType>("WHEELBACKGROUND"), SoundType::WHEELBACKGROUND);
    EXPECT_THROW(InternalTools::GetEnumFromString<GameCategory>("keno"), LobbyError);
    EXPECT_THROW(InternalTools::GetEnumFromString<GameCategory>(""), LobbyError);
}

TEST(InternalTools, ADelayedActionRunsOnTheFrameItsDelayIsCrossedOnScaledTime)
{
    struct Case {
        const char* name;
        float delay;
        float frame;
        int frames;
        int calls;
    };
    // Quarter-second frames add up exactly in binary: three make 0.75 and stay short of the delay,
    // four make 1.0 and reach it. Twenty frames last 5 seconds and still give one call.
    const Case cases[] = {
        {"not before the delay", 1.0f, 0.25f, 3, 0},
        {"on the frame that reaches it", 1.0f, 0.25f, 4, 1},
        {"once only", 1.0f, 0.25f, 20, 1},
        {"a zero delay waits for the next update", 0.0f, 0.1f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has its own engine, so no time or pending action carries over from the row
        // before.
        Engine::Runtime engine;
        int calls = 0;
        InternalTools::DoActionDelayed(engine.Tweens(), [&] { ++calls; }, c.delay);
        // Nothing may run inside the scheduling call itself, even with a delay of zero.
        EXPECT_EQ(calls, 0);
        engine.StepFrames(c.frames, c.frame);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(InternalTools, ADelayedActionStandsStillWithoutFocusAndDiesWithAllTweens)
{
    Engine::Runtime engine;
    int calls = 0;
    InternalTools::DoActionDelayed(engine.Tweens(), [&] { ++calls; }, 0.5f);
    // Ten frames of 0.2 make 2 seconds of real frame time, well past the 0.5 delay, but at scale 0
    // none of it counts. Back at scale 1, three frames make 0.6 and the action runs.
    engine.GetTime().SetTimeScale(0.0f);
    engine.StepFrames(10, 0.2f);
    EXPECT_EQ(calls, 0);
    engine.GetTime().SetTimeScale(1.0f);
    engine.StepFrames(3, 0.2f);
    EXPECT_EQ(calls, 1);

    // The second action is killed before its first frame. Five frames make a full second, so a
    // surviving action would have raised the count to 2.
    InternalTools::DoActionDelayed(engine.Tweens(), [&] { ++calls; }, 0.5f);
    engine.Tweens().KillAll();
    engine.StepFrames(5, 0.2f);
    EXPECT_EQ(calls, 1);
}

TEST(InternalTools, ANullActionSchedulesNothing)
{
    Engine::Runtime engine;
    const Engine::Tween none = InternalTools::DoActionDelayed(engine.Tweens(), nullptr, 0.5f);
    EXPECT_FALSE(none.IsActive());
}

TEST(InternalTools, HtmlWhoseAttributesHideFontTagsStillEnds)
{
    struct Case {
        const char* name;
        const char* html;
        const char* rich;
    };
    // In the last row, removing the inner "<font>" from "<<font>font>z" leaves "<font>z", which is
    // a tag again and has to go too. The huge size gives 1073741823 * 24 = 25769803752, more than
    // 32 bits hold. In the first row the inner "<" is dropped from the colour value.
    const Case cases[] = {
        {"a colour that looks like a tag", "<font color=x<font>y</font>", "<color=xfont>y</color>"},
        {"a huge size", "<font size=\"2147483647\">s</font>", "<size=25769803752>s</size>"},
        {"pieces that join into a new tag are converted too", "<<font>font>z", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InternalTools::HTMLToRichText(c.html), c.rich);
    }
}
