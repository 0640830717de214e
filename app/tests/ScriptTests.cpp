/*
 * Checks the script reader, which turns text into a list of steps, one for each line that is
 * neither blank nor a comment. Good scripts are compared field by field, and several are sent
 * through Describe and parsed again, because the trace writes steps in that form and it has to
 * stay valid script. Bad scripts must yield an error made of the source name given to ParseScript,
 * the line counted from 1 and the reason.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

using namespace Casino;

TEST(Script, StepsReadAsWritten)
{
    struct Case {
        const char* line;
        StepKind kind;
        const char* path;
        const char* text;
        // For a plain wait this is its length, for the wait-... steps the limit after which they
        // give up. A wait counted in frames leaves it 0 and fills frames instead.
        double seconds;
        int frames;
    };
    // The strings are escaped twice, once for C++ and once for the script: LOST\\nRECONNECT
    // reaches the reader as a backslash and an n, which it turns into one newline. Quotes are
    // needed only where a word holds blanks or escapes, and they are not part of the value.
    // Without "within", the limit is DEFAULT_WAIT_LIMIT.
    const Case cases[] = {
        {"tap Canvas/LoginPage(Clone)/Image_Panel/Button_1", StepKind::Tap,
         "Canvas/LoginPage(Clone)/Image_Panel/Button_1", "", 0, 0},
        {"tap-text \"Irrik Ozor\"", StepKind::TapText, "", "Irrik Ozor", 0, 0},
        {"type \"Canvas/A B/Field\" 1234", StepKind::Type, "Canvas/A B/Field", "1234", 0, 0},
        {"wait 2.5", StepKind::Wait, "", "", 2.5, 0},
        {"wait 3 frames", StepKind::Wait, "", "", 0, 3},
        {"wait-text \"RECONNECT IN 9\" within 12", StepKind::WaitText, "", "RECONNECT IN 9", 12, 0},
        {"wait-popup InfoPopup", StepKind::WaitPopup, "", "InfoPopup", DEFAULT_WAIT_LIMIT, 0},
        {"expect-text \"LOST\\nRECONNECT\"", StepKind::ExpectText, "", "LOST\nRECONNECT", 0, 0},
        {"expect-text-at Canvas/X \"say \\\"hi\\\"\"", StepKind::ExpectTextAt, "Canvas/X", "say \"hi\"", 0, 0},
        {"   say   hello", StepKind::Say, "", "hello", 0, 0},
        {"screenshot \"shots/the lobby.png\"", StepKind::Screenshot, "shots/the lobby.png", "", 0, 0},
        {"wait-trace \"fish hears IObjectWon\" within 5", StepKind::WaitTrace, "", "fish hears IObjectWon", 5, 0},
        {"release", StepKind::Release, "", "", 0, 0},
        {"wait-tap \"Canvas/A B/Button_Spin\" within 90", StepKind::WaitTap, "Canvas/A B/Button_Spin", "", 90, 0},
        {"wait-tap Canvas/X", StepKind::WaitTap, "Canvas/X", "", DEFAULT_WAIT_LIMIT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto steps = ParseScript(c.line, "t");
        ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
        // The size is checked before the first element is read, so a reader that returns nothing
        // fails the test instead of reading past the end.
        ASSERT_EQ(steps.Value().size(), 1u);
        const ScriptStep& step = steps.Value()[0];
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.path, c.path);
        EXPECT_EQ(step.text, c.text);
        EXPECT_DOUBLE_EQ(step.seconds, c.seconds);
        EXPECT_EQ(step.frames, c.frames);
        // What the trace writes reads back as the same step.
        auto again = ParseScript(Describe(step), "t");
        ASSERT_TRUE(again.Ok()) << Describe(step);
        // Text with a newline or a quote inside is the hard part here: Describe has to escape it
        // again, or the second parse would see a broken line or an early end of the word.
        EXPECT_EQ(again.Value()[0].text, step.text);
        EXPECT_EQ(again.Value()[0].path, step.path);
    }
}

TEST(Script, PressesAndHoldsNameAScreenPoint)
{
    // The second point has a negative y: coordinates are not limited to zero and above. 540.5 and
    // 2.25 are exact in binary, so the comparisons lose nothing to rounding.
    auto steps = ParseScript("press 960 540.5\nhold 1600 -20 2.25\nrelease", "t");
    ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
    ASSERT_EQ(steps.Value().size(), 3u);
    const ScriptStep& press = steps.Value()[0];
    EXPECT_EQ(press.kind, StepKind::Press);
    EXPECT_FLOAT_EQ(press.x, 960.0f);
    EXPECT_FLOAT_EQ(press.y, 540.5f);
    const ScriptStep& hold = steps.Value()[1];
    EXPECT_EQ(hold.kind, StepKind::Hold);
    EXPECT_FLOAT_EQ(hold.x, 1600.0f);
    EXPECT_FLOAT_EQ(hold.y, -20.0f);
    EXPECT_DOUBLE_EQ(hold.seconds, 2.25);
    // The bare release goes through the loop too, with its point and seconds at their defaults, so
    // Describe must not write numbers for it; "release now" is a refused line.
    for (const ScriptStep& step : steps.Value()) {
        // What the trace writes reads back as the same step.
        auto again = ParseScript(Describe(step), "t");
        ASSERT_TRUE(again.Ok()) << Describe(step);
        EXPECT_EQ(again.Value()[0].kind, step.kind);
        EXPECT_FLOAT_EQ(again.Value()[0].x, step.x);
        EXPECT_FLOAT_EQ(again.Value()[0].y, step.y);
        EXPECT_DOUBLE_EQ(again.Value()[0].seconds, step.seconds);
    }
}

TEST(Script, KeysHaveTheirCodes)
{
    // Named keys are accepted in either spelling shown, capitalised or lower case, and give their
    // control codes. A single character stands for its own code, so 7 is the character '7' (55)
    // and not the number.
    auto steps = ParseScript("key Return\nkey escape\nkey 7\nkey q", "t");
    ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
    ASSERT_EQ(steps.Value().size(), 4u);
    EXPECT_EQ(steps.Value()[0].key, 13);
    EXPECT_EQ(steps.Value()[1].key, 27);
    EXPECT_EQ(steps.Value()[2].key, '7');
    EXPECT_EQ(steps.Value()[3].key, 'q');
}

TEST(Script, CommentsAndBlankLinesCountAsLines)
{
    auto steps = ParseScript("# sign in\n\n  \ntap A\r\n# end\nwait 1\n", "t");
    ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
    ASSERT_EQ(steps.Value().size(), 2u);
    EXPECT_EQ(steps.Value()[0].line, 4);
    EXPECT_EQ(steps.Value()[0].path, "A");
    EXPECT_EQ(steps.Value()[1].line, 6);
}

TEST(Script, EveryBlankCharacterSeparatesWordsAndMakesABlankLine)
{
    // Lines of blanks only, of any kind, are no steps; the same blanks separate words.
    auto steps = ParseScript("\v\n\f\n \t\v\f\r\n\vtap\fA\v\nsay\t\"x\"\f\n", "t");
    ASSERT_TRUE(steps.Ok()) << steps.ErrorMessage();
    ASSERT_EQ(steps.Value().size(), 2u);
    EXPECT_EQ(steps.Value()[0].line, 4);
    EXPECT_EQ(steps.Value()[0].kind, StepKind::Tap);
    EXPECT_EQ(steps.Value()[0].path, "A");
    EXPECT_EQ(steps.Value()[1].text, "x");

    // A path holding such a blank is quoted when the trace writes it, so it reads back whole.
    ScriptStep tap;
    // Built by hand rather than parsed, so that the vertical tab is surely in the path when
    // Describe sees it. Unquoted, it would split the path into two words and the tap would be
    // refused.
    tap.kind = StepKind::Tap;
    tap.path = "Canvas/A\vB";
    auto again = ParseScript(Describe(tap), "t");
    ASSERT_TRUE(again.Ok()) << again.ErrorMessage();
    ASSERT_EQ(again.Value().size(), 1u);
    EXPECT_EQ(again.Value()[0].path, tap.path);
}

TEST(Script, BadLinesAreRefusedWithTheirPlace)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"jump A", "s.txt:1: unknown step 'jump'"},
        {"wait 1\ntap", "s.txt:2: expected: tap PATH"},
        {"wait -1", "s.txt:1: bad amount '-1'"},
        {"wait 1.5 frames", "s.txt:1: frames are counted whole"},
        {"wait 2 hours", "s.txt:1: unknown unit 'hours'"},
        {"wait-text A within", "s.txt:1: expected: wait-text TEXT [within SECONDS]"},
        {"wait-text A after 3", "s.txt:1: expected nothing more or \"within SECONDS\""},
        {"say \"open", "s.txt:1: a quote is not closed"},
        {"say \"a\"b", "s.txt:1: a quoted word runs into the next"},
        {"say \"\\t\"", "s.txt:1: unknown escape \\t"},
        {"key F13", "s.txt:1: unknown key 'F13'"},
        {"expect-text a b", "s.txt:1: expected: expect-text TEXT"},
        {"press 10", "s.txt:1: expected: press X Y"},
        {"press ten 20", "s.txt:1: bad screen point 'ten 20'"},
        {"press 1e9 20", "s.txt:1: bad screen point '1e9 20'"},
        {"hold 10 20", "s.txt:1: expected: hold X Y SECONDS"},
        {"hold 10 20 -1", "s.txt:1: bad number of seconds '-1'"},
        {"release now", "s.txt:1: expected: release"},
        {"wait-trace", "s.txt:1: expected: wait-trace TEXT [within SECONDS]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto steps = ParseScript(c.text, "s.txt");
        ASSERT_FALSE(steps.Ok());
        // The whole message is compared, so a change of wording in the reader has to be made here
        // as well.
        EXPECT_EQ(steps.ErrorMessage(), c.message);
    }
}
