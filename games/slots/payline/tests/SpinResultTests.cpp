/*
 * Checks two ways of getting a spin's result: parsing the server's JSON answer, and building a
 * losing spin from reel strips without any answer. The parsing tests share one payload builder and
 * vary the packed strings for stops, win lines and shells. Most parse in one call, while one
 * drives the parser step by step until it leaves its running state. The last test covers the
 * choice of a stop on a single strip, then the whole losing spin made from five such choices.
 */
#include "games/slots/payline/SpinResult.h"
#include "games/shell/PlayerMoney.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;

namespace {

// The three strings go in unescaped, so a quote or backslash in them would break the JSON itself.
// The balances and the reward of 12.5 are fixed, whatever lines are passed.
std::string Result(const std::string& results, const std::string& winLines, const std::string& shells,
                   bool status = true)
{
    return std::string(R"({"status":)") + (status ? "true" : "false") +
           R"(,"isBonusGame":1,"curBal":1200.5,"curWinBal":30,"rew":12.5,"results":")" + results +
           R"(","winLines":")" + winLines + R"(","shells":")" + shells + R"("})";
}

// Any state other than Running ends the loop, a failure included, so the caller has to check for
// Done before it reads the result.
int StepsToFinish(SpinResultParser& parser)
{
    int steps = 0;
    while (parser.GetState() == SpinResultParser::State::Running) {
        parser.Step();
        ++steps;
    }
    return steps;
}

} // namespace

TEST(SpinResult, ReadsStopsWinLinesAndShells)
{
    auto r = SpinResultParser::ParseAll(Result("12,3,40,7,19", "0;2.5;7,0,12_7,1,3_7,2,40|2;7.5;9,0,4", "10,3,8|10,4,19"));
    ASSERT_TRUE(r.Ok()) << r.ErrorMessage();
    const SpinResultData& d = r.Value();
    EXPECT_TRUE(d.status);
    EXPECT_EQ(d.statusBet, 1);
    EXPECT_EQ(d.isBonusGame, 1);
    EXPECT_DOUBLE_EQ(d.currentBalance, 1200.5);
    // The total is the payload's own reward: the two lines add up to only 2.5 + 7.5 = 10.
    EXPECT_DOUBLE_EQ(d.totalReward, 12.5);
    EXPECT_EQ(d.resultMatrix, (std::vector<int>{12, 3, 40, 7, 19}));
    ASSERT_EQ(d.winLines.size(), 2u);
    EXPECT_EQ(d.winLines[0].lineIndex, 0);
    EXPECT_DOUBLE_EQ(d.winLines[0].winValue, 2.5);
    EXPECT_EQ(d.winLines[0].winnersIcons, (std::vector<SpinResultWinItem>{{7, 0, 12}, {7, 1, 3}, {7, 2, 40}}));
    EXPECT_EQ(d.winLines[1].winnersIcons, (std::vector<SpinResultWinItem>{{9, 0, 4}}));
    EXPECT_EQ(d.shellInfo, (std::vector<SpinResultWinItem>{{10, 3, 8}, {10, 4, 19}}));
}

TEST(SpinResult, CompletesAStepPerLineAndShellAfterTheHeader)
{
    struct Case { const char* name; const char* lines; const char* shells; int steps; };
    // With entries present the count is the entries plus two: 1 + 2 = 3 and 3 + 2 = 5. With none
    // it is still 3, not 2.
    const Case cases[] = {
        {"nothing won", "", "", 3},
        {"one line", "0;1;1,0,1", "", 3},  // header, the line, then the finish with no shells
        {"two lines, one shell", "0;1;1,0,1|1;2;1,1,1", "10,0,1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpinResultParser parser(Result("1,2,3,4,5", c.lines, c.shells));
        EXPECT_EQ(StepsToFinish(parser), c.steps);
        EXPECT_EQ(parser.GetState(), SpinResultParser::State::Done);
        EXPECT_DOUBLE_EQ(parser.Result().totalReward, 12.5);
    }
}

TEST(SpinResult, NumbersAreTruncatedExceptShellCellsWhichMustBeIntegers)
{
    // Truncation goes toward zero, so -0.5 gives 0 where rounding down would give -1.
    auto truncated = SpinResultParser::ParseAll(Result("3.9,-0.5,0,1,2", "", ""));
    ASSERT_TRUE(truncated.Ok());
    EXPECT_EQ(truncated->resultMatrix, (std::vector<int>{3, 0, 0, 1, 2}));
    // A shell cell is refused for its written form: 5.0 fails although its value is whole.
    EXPECT_FALSE(SpinResultParser::ParseAll(Result("1,2,3,4,5", "", "10,3,5.0")).Ok());
}

TEST(SpinResult, MalformedResultsAreAbandoned)
{
    struct Case { const char* name; std::string text; };
    // One bad part fails the whole result; it is not skipped or read as zero.
    const Case cases[] = {
        {"not JSON", "status=true"},
        {"not an object", "[1,2]"},
        {"no stops", Result("", "", "")},
        {"a stop that is not a number", Result("1,x,3,4,5", "", "")},
        {"an empty stop", Result("1,,3,4,5", "", "")},
        {"an entry of two parts", Result("1,2,3,4,5", "0;2.5", "")},
        {"an icon of two numbers", Result("1,2,3,4,5", "0;2.5;7,0", "")},
        {"a shell of two numbers", Result("1,2,3,4,5", "", "10,3")},
        {"a key in another case", R"({"status":true,"Results":"1,2,3,4,5"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SpinResultParser::ParseAll(c.text).Ok());
    }
}

TEST(SpinResult, StatusFalseIsStillReadAndPartsBeyondTheThirdAreIgnored)
{
    // Surplus is dropped at both levels, the 99 within an icon and the fourth part of the entry. A
    // false status is data, not a parse failure.
    auto r = SpinResultParser::ParseAll(Result("1,2,3,4,5", "4;1;2,0,1,99;extra", "10,1,2,7", false));
    ASSERT_TRUE(r.Ok()) << r.ErrorMessage();
    EXPECT_FALSE(r->status);
    EXPECT_EQ(r->statusWin, 0);
    EXPECT_EQ(r->winLines[0].winnersIcons, (std::vector<SpinResultWinItem>{{2, 0, 1}}));
    EXPECT_EQ(r->shellInfo, (std::vector<SpinResultWinItem>{{10, 1, 2}}));
}

TEST(LosingIndex, FirstWindowWithoutBonusOrWildAndOnTheFirstTwoReelsWithoutRepeats)
{
    const PaylineDef def = FamilyBDefaults();  // bonus 10, wild 9
    struct Case { std::vector<int> strip; bool onlyBonuses; int expected; };
    // The expected index is the middle of the three-symbol window: 1,2,3 fills indices 2 to 4 of
    // the first strip, giving 3. A strip with no fitting window, or an empty one, gives 0.
    const Case cases[] = {
        {{9, 10, 1, 2, 3, 4}, false, 3},  // windows 1 and 2 show 9 or 10; 1,2,3 is the first clean one
        {{1, 1, 1, 1}, true, 1},          // reels past the second need no distinct symbols
        {{1, 1, 1, 1}, false, 0},         // the first two reels do: none qualifies
        {{9, 1, 10, 2}, true, 0},         // every window holds a 9 or a 10
        {{1, 2, 3, 9}, false, 1},
        {{2, 3, 9, 1, 4}, false, 4},      // the window 1,4,2 wraps past the end
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.strip));
        EXPECT_EQ(GetLosingIndex(c.strip, c.onlyBonuses, def), c.expected);
    }
    const Player player{70.0, 4.5};
    const SpinResultData losing =
        GetLosingSpinData(player, {{9, 10, 1, 2, 3, 4}, {1, 2, 3}, {1, 1, 1, 1}, {9, 1, 10, 2}, {4, 5, 6}}, def);
    // The third reel shows that the repeat rule is lifted after the second: 1,1,1,1 stops at 1
    // here, where the strict rule would give 0.
    EXPECT_EQ(losing.resultMatrix, (std::vector<int>{3, 1, 1, 0, 1}));
    EXPECT_TRUE(losing.status);
    EXPECT_DOUBLE_EQ(losing.currentBalance, 70.0);
    EXPECT_DOUBLE_EQ(losing.currentWinBalance, 4.5);
}
