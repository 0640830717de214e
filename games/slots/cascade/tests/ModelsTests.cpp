/*
 * Feeds JSON text to the readers of the cascade backend's answers and checks which values come
 * through, which become errors and which are filled in. Reading and checking are separate steps: a
 * reader turns text into a model, and a check such as ValidateBoard or CheckPayTable then decides
 * whether the machine can use it. The win tiers, autoplay limits and start screen are tested
 * directly, as plain functions of their arguments. The last test runs a table of edge values
 * through four kinds of answer and compares only whether each was taken.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/CascadeModels.h"
#include "games/slots/cascade/TarvolimApiController.h"
#include "games/slots/cascade/WinRules.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace {

using namespace Tarvolim::Cascade;

// A board that passes ValidateBoard: six columns whose lengths match their sizes, four top cells,
// and ids below 12. Tests that expect a refusal change one thing in a board like this.
const char* BOARD = R"({"size":[4,3,2,2,3,4],"reels":[[1,2,3,4],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],)"
                    R"("additionalReel":[0,1,2,3],"lines":[],"respins":[]})";

// The fields land beside compute_data, so they must not be empty and must not end with a comma.
std::string Answer(const std::string& fields)
{
    return std::string(R"({"status":true,"data":{)") + fields +
           R"(,"compute_data":{"reward":0,"compute_result":{"reelsData":)" + BOARD + "}}}}";
}

// Without a status the balance decides: 1500 counts as a success and -1 as a failure. A status
// that is present wins over the balance, so false fails even at 1500.
TEST(CascadeModels, TheBetAnswerCarriesItsBalancesIntoTheResultAndDecidesItsStatus)
{
    struct Case {
        const char* name;
        std::string text;
        bool status;
    };
    const Case cases[] = {
        {"status true", Answer(R"("balance":1500,"win_balance":20,"status":true)"), true},
        {"no status: successful", Answer(R"("balance":1500,"win_balance":20)"), true},
        {"no status and a negative balance: failed", Answer(R"("balance":-1,"win_balance":20)"), false},
        {"status false decides", Answer(R"("balance":1500,"win_balance":20,"status":false)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bet = ReadBetResponse(c.text);
        ASSERT_TRUE(bet) << bet.ErrorMessage();
        EXPECT_EQ(bet->status, c.status);
        ASSERT_TRUE(bet->compute_data);
        EXPECT_TRUE(bet->compute_data->hasBoard);
        // The compute_data text holds no balances of its own, so these two can only have been
        // carried over from the bet around it.
        EXPECT_EQ(bet->compute_data->balance, bet->balance);
        EXPECT_EQ(bet->compute_data->winBalance, 20.0);
        // The 12 is the number of symbol ids, so 11 is the highest id a board may hold.
        EXPECT_TRUE(ValidateBoard(*bet->compute_data, 12));
    }
}

// A missing data member is an error, while a null one reads as a model with status false. Callers
// therefore have to look at the status as well as at the read result.
TEST(CascadeModels, UnreadableAnswersAreErrorsAndANullDataIsAnEmptyModel)
{
    EXPECT_FALSE(ReadBetResponse("not json"));
    EXPECT_FALSE(ReadBetResponse(R"({"status":true})"));
    // Here the outer JSON is sound, but the text inside data does not parse, and that fails the
    // whole read.
    EXPECT_FALSE(ReadBetResponse(R"({"data":"{broken"})"));
    auto empty = ReadBetResponse(R"({"status":true,"data":null})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->status);
    // The data may come as the JSON text of the model; keys in any letter case.
    auto text = ReadBetResponse(R"({"status":true,"data":"{\"BALANCE\":5,\"Win_Balance\":1}"})");
    ASSERT_TRUE(text);
    // The inner text names no status, so the balance of 5 makes it true.
    EXPECT_TRUE(text->status);
    EXPECT_EQ(text->balance, 5.0);
    EXPECT_FALSE(text->compute_data);
}

// The number 1 and the word additional both give the same kind. The second cell has no row, and
// the read still succeeds.
TEST(CascadeModels, WinningCellsReadTheirKindAsANumberOrAName)
{
    auto lines = Engine::Json::Read<Lines>(
        R"({"line":[{"column":1,"row":2,"id":3,"type":1},{"column":0,"id":4,"type":"additional"}],"reward":7})");
    ASSERT_TRUE(lines) << lines.ErrorMessage();
    EXPECT_EQ(lines->line[0].type, ColumnType::additional);
    EXPECT_EQ(lines->line[1].type, ColumnType::additional);
}

// Each case breaks one rule and keeps the rest. In the five-column case, for instance, sizes and
// reels still agree with each other, so only the column count can cause the refusal.
TEST(CascadeModels, BoardsTheMachineCannotShowAreRefused)
{
    struct Case {
        const char* name;
        std::string board;
    };
    const Case cases[] = {
        {"five columns",
         R"({"size":[4,3,2,2,3],"reels":[[1,2,3,4],[1,2,3],[1,2],[1,2],[1,2,3]],"additionalReel":[0,1,2,3]})"},
        {"a size of 5",
         R"({"size":[5,3,2,2,3,4],"reels":[[1,2,3,4,5],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],"additionalReel":[0,1,2,3]})"},
        {"a column off its size",
         R"({"size":[4,3,2,2,3,4],"reels":[[1,2,3],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],"additionalReel":[0,1,2,3]})"},
        {"a symbol id out of range",
         R"({"size":[4,3,2,2,3,4],"reels":[[1,2,3,12],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],"additionalReel":[0,1,2,3]})"},
        {"three top cells",
         R"({"size":[4,3,2,2,3,4],"reels":[[1,2,3,4],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],"additionalReel":[0,1,2]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This reader takes the compute result without the envelope of status and data.
        auto data = ReadComputeData(std::string(R"({"reward":0,"compute_result":{"reelsData":)") + c.board + "}}");
        // The text has to read well first, which shows that the refusal below comes from
        // ValidateBoard and not from the parser.
        ASSERT_TRUE(data) << data.ErrorMessage();
        EXPECT_FALSE(ValidateBoard(data.Value(), 12));
    }
}

// Three of the seven entries stay and the other four log one error each: a key that is no number,
// a price given as text, a price too large for a float, and a key too large for an int. Cut to 32
// bits, 4294967298 would become 2 and clash with the real entry for 2. The lowest int is still a
// valid key.
TEST(CascadeCoinPrices, EntriesThatAreNoCellSizeAndPriceAreLeftOut)
{
    Engine::LogCapture log;
    const auto prices = Tarvolim::Cascade::ReadBonusPrices(
        R"({"2": 0.5, "3": 0.75, "x": 1, "4": "1", "5": 1e300, "4294967298": 2, "-2147483648": 0.25})", "Game");
    const std::map<int, float> expected{{2, 0.5f}, {3, 0.75f}, {std::numeric_limits<int>::min(), 0.25f}};
    EXPECT_EQ(prices, expected);
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 4) << LogText(log);
}

// A win exactly on a bound stays in the lower tier: at a bet of 100, 300 is still Win and 301 is
// StandartWin, just as 2500 is BigWin and 2501 is SuperWin. The popup opens from StandartWin
// upward.
TEST(WinRules, TiersAreStrictAndBannersFollowTheirPolicy)
{
    struct Case {
        double win;
        std::optional<SoundType> sound;
        float time;
        bool popup;
    };
    const int bet = 100;
    const Case cases[] = {
        {0, std::nullopt, 0.0f, false},
        {1, SoundType::Win, 0.5f, false},
        {300, SoundType::Win, 0.5f, false},
        {301, SoundType::StandartWin, 1.5f, true},
        {500, SoundType::StandartWin, 1.5f, true},
        {2500, SoundType::BigWin, 2.5f, true},
        {2501, SoundType::SuperWin, 3.5f, true},
        {5001, SoundType::MegaWin, 4.5f, true},
        {10001, SoundType::EpicWin, 5.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win);
        const WinTier tier = GetWinTier(c.win, bet);
        EXPECT_EQ(tier.sound, c.sound);
        EXPECT_FLOAT_EQ(tier.counterTime, c.time);
        EXPECT_EQ(OpensWinPopup(c.win, bet), c.popup);
    }
    // The flag decides who gets the bound itself. At 25 times the bet, true already gives
    // SuperWin, while false keeps BigWin as the tiers above do.
    EXPECT_EQ(BannerFor(2500, bet, true), WinBanner::SuperWin);
    EXPECT_EQ(BannerFor(2500, bet, false), WinBanner::BigWin);
    EXPECT_EQ(BannerFor(499, bet, true), WinBanner::None);
    EXPECT_EQ(BannerFor(10000.7, bet, true), WinBanner::EpicWin);
}

// The entry at index 3 is 3, and 3 * 2 * 200 gives 1200. An entry of -1 means no limit, but an
// index past the end of the list gives a limit of 0, which is the opposite case and must not be
// confused with it.
TEST(WinRules, AutoplayLimitsComeFromTheBetAndTheChosenIndexes)
{
    const std::vector<int> withNoLimit{0, 1, 2, 3, 4, 5, -1};
    EXPECT_FLOAT_EQ(LossLimitFor(3, 2, 200.0f, withNoLimit), 1200.0f);
    EXPECT_FLOAT_EQ(LossLimitFor(0, 2, 200.0f, withNoLimit), 0.0f);
    EXPECT_FLOAT_EQ(LossLimitFor(6, 2, 200.0f, withNoLimit), NO_LOSS_LIMIT);
    EXPECT_FLOAT_EQ(LossLimitFor(6, 2, 200.0f, {0, 1, 2, 3, 4, 5}), 0.0f);
    // Index 2 stands for a hundred times the bet here: 100 * 150 is 15000.
    EXPECT_FLOAT_EQ(SingleWinLimitFor(2, 150.0f), 15000.0f);
}

// The columns hold 30 symbols each, far more than the 2 to 4 cells that their sizes show.
TEST(CascadeStartScreen, SixColumnsOfThirtyOrdinarySymbolsUnderTheFirstFourTopSymbols)
{
    const StartScreen& screen = CascadeStartScreen();
    EXPECT_EQ(screen.sizes, (std::vector<int>{4, 3, 2, 2, 3, 4}));
    EXPECT_EQ(screen.top, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(screen.columns.size(), 6u);
    for (const auto& column : screen.columns) {
        ASSERT_EQ(column.size(), 30u);
        // Ids 0, 10 and 11 must stay out of the columns, though 0 does appear among the top
        // symbols.
        for (int id : column) EXPECT_TRUE(id >= 1 && id <= 9) << id;
    }
}

} // namespace

namespace {

// Where a value of the cascade backend is read.
enum class CascadeReader { Play, UserInfo, BetList, PayTable };

// One value at or past an edge of its range, placed in an answer that is otherwise accepted, so
// that this value alone decides the outcome.
struct CascadeValueRow {
    const char* name;
    CascadeReader reader;
    std::string answer;
    // True when the answer must pass both the reader and any check that follows it.
    bool taken;
};

// A play answer with `fields` among its balances and `compute` as its result's own members.
std::string PlayAnswer(const std::string& fields, const std::string& compute = R"("reward":0)",
                       const std::string& board = BOARD)
{
    // The status is written out as true, so a negative balance is judged as a value and does not
    // turn the play into a failed one. With no status, the -5 row would be refused.
    return std::string(R"({"status":true,"data":{"status":true,)") + fields + R"(,"compute_data":{)" + compute +
           R"(,"compute_result":{"reelsData":)" + board + "}}}}";
}
const char* BALANCES = R"("balance":1500,"win_balance":20)";
// A play answer whose scatter gives `freeSpins` at `multiplier`.
std::string FreeSpinsAnswer(int freeSpins, int multiplier)
{
    // The bonus data sits beside reelsData inside compute_result, not inside the board.
    return R"({"status":true,"data":{"status":true,"balance":1500,"win_balance":20,"compute_data":{"reward":0,)"
           R"("compute_result":{"reelsData":)" +
           std::string(BOARD) + R"(,"bonusGamesData":{"scatterBonus":true,"freeSpins":)" + std::to_string(freeSpins) +
           R"(,"multiplier":)" + std::to_string(multiplier) + "}}}}}";
}
std::string BoardWith(const std::string& members)
{
    // The members must begin with a comma. Unlike BOARD, this board has no lines, so a row can add
    // its own without giving the key twice.
    return R"({"size":[4,3,2,2,3,4],"reels":[[1,2,3,4],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],)"
           R"("additionalReel":[0,1,2,3],"respins":[])" +
           members + "}";
}
// Many rows come in pairs around a limit, such as 10000 free spins taken and 10001 refused. When a
// limit changes, both rows of its pair and the comment over the group have to change with it.
std::vector<CascadeValueRow> CascadeRows()
{
    using R = CascadeReader;
    return {
        // A play's balances: money amounts as JSON numbers, present when the play is accepted;
        // below 0 taken (shown as 0).
        {"balance 0", R::Play, PlayAnswer(R"("balance":0,"win_balance":0)"), true},
        {"balance -5", R::Play, PlayAnswer(R"("balance":-5,"win_balance":20)"), true},
        {"balance past the most held", R::Play, PlayAnswer(R"("balance":1e14,"win_balance":20)"), false},
        {"balance 1e300", R::Play, PlayAnswer(R"("balance":1e300,"win_balance":20)"), false},
        {"balance as text", R::Play, PlayAnswer(R"("balance":"1500","win_balance":20)"), false},
        {"balance null", R::Play, PlayAnswer(R"("balance":null,"win_balance":20)"), false},
        {"win balance -12.5", R::Play, PlayAnswer(R"("balance":1500,"win_balance":-12.5)"), true},
        {"win balance missing", R::Play, PlayAnswer(R"("balance":1500)"), false},
        {"jackpot -1", R::Play, PlayAnswer(std::string(BALANCES) + R"(,"jackpot_won_resp":{"level":1,"value":-1})"),
         false},
        {"jackpot level 4", R::Play, PlayAnswer(std::string(BALANCES) + R"(,"jackpot_won_resp":{"level":4,"value":9})"),
         true},
        {"jackpot level 5", R::Play, PlayAnswer(std::string(BALANCES) + R"(,"jackpot_won_resp":{"level":5,"value":9})"),
         false},
        // The result's reward and each line's: money from 0.
        {"reward 0", R::Play, PlayAnswer(BALANCES, R"("reward":0)"), true},
        {"reward -500", R::Play, PlayAnswer(BALANCES, R"("reward":-500)"), false},
        {"reward 1e300", R::Play, PlayAnswer(BALANCES, R"("reward":1e300)"), false},
        {"reward as text", R::Play, PlayAnswer(BALANCES, R"("reward":"5")"), false},
        {"line reward -1", R::Play,
         PlayAnswer(BALANCES, R"("reward":0)", BoardWith(R"(,"lines":[{"line":[],"reward":-1}])")), false},
        // Each board's multiplier is not read: any value, or one that does not fit, is taken.
        {"multiplier 1", R::Play, PlayAnswer(BALANCES, R"("reward":0)", BoardWith(R"(,"multiplier":1)")), true},
        {"multiplier 0", R::Play, PlayAnswer(BALANCES, R"("reward":0)", BoardWith(R"(,"multiplier":0)")), true},
        {"multiplier 1.5", R::Play, PlayAnswer(BALANCES, R"("reward":0)", BoardWith(R"(,"multiplier":1.5)")), true},
        {"multiplier as a word", R::Play, PlayAnswer(BALANCES, R"("reward":0)", BoardWith(R"(,"multiplier":"x2")")),
         true},
        {"multiplier 10001", R::Play, PlayAnswer(BALANCES, R"("reward":0)", BoardWith(R"(,"multiplier":10001)")), true},
        // The free spins a scatter gives: a count 0 to 10000 and a multiplier 0 to 10000.
        {"free spins 10000", R::Play, FreeSpinsAnswer(10000, 10000), true},
        {"free spins -1", R::Play, FreeSpinsAnswer(-1, 2), false},
        {"free spins 10001", R::Play, FreeSpinsAnswer(10001, 2), false},
        {"free-spin multiplier -2", R::Play, FreeSpinsAnswer(5, -2), false},
        // userInfo: balances as JSON numbers, both there; below 0 taken (shown as 0).
        {"user 0", R::UserInfo, R"({"status":true,"data":{"user":{"balance":0,"win_balance":0}}})", true},
        {"user -50", R::UserInfo, R"({"status":true,"data":{"user":{"balance":-50,"win_balance":0}}})", true},
        {"user null", R::UserInfo, R"({"status":true,"data":{"user":{"balance":null,"win_balance":0}}})", false},
        {"user as text", R::UserInfo, R"({"status":true,"data":{"user":{"balance":"50","win_balance":0}}})", false},
        {"user 1e300", R::UserInfo, R"({"status":true,"data":{"user":{"balance":1e300,"win_balance":0}}})", false},
        // The bet list: JSON numbers, each a stake of 1 to 100000000 entries.
        {"bets 1 to 100000000", R::BetList, R"({"status":true,"data":[1,100000000]})", true},
        {"bets as text", R::BetList, R"({"status":true,"data":["5"]})", false},
        {"bets 0", R::BetList, R"({"status":true,"data":[0]})", false},
        {"bets 100000001", R::BetList, R"({"status":true,"data":[100000001]})", false},
        {"bets null", R::BetList, R"({"status":true,"data":[null]})", false},
        // The pay table: a symbol count 0 to 30, a reward 0 to 10000 times the bet.
        {"pays 0 and 10000", R::PayTable,
         R"([{"id":1,"type":"x","rewards":[{"amount":8,"reward":0},{"amount":30,"reward":10000}]}])", true},
        {"pay reward 1e300", R::PayTable, R"([{"id":1,"type":"x","rewards":[{"amount":8,"reward":1e300}]}])", false},
        {"pay reward -1", R::PayTable, R"([{"id":1,"type":"x","rewards":[{"amount":8,"reward":-1}]}])", false},
        {"pay count -1", R::PayTable, R"([{"id":1,"type":"x","rewards":[{"amount":-1,"reward":1}]}])", false},
        {"pay count 31", R::PayTable, R"([{"id":1,"type":"x","rewards":[{"amount":31,"reward":1}]}])", false},
    };
}

} // namespace

// An empty error stands for a value that was taken. Each branch fills it from the first step that
// fails, so the reader and the check behind it count as one verdict.
TEST(CascadeValues, EveryValueIsTakenInItsRangeAndRefusedPastIt)
{
    for (const CascadeValueRow& row : CascadeRows()) {
        SCOPED_TRACE(row.name);
        std::string error;
        switch (row.reader) {
        case CascadeReader::Play: {
            auto bet = ReadBetResponse(row.answer);
            if (!bet) {
                error = bet.ErrorMessage();
            } else if (!bet->status || !bet->compute_data) {
                // A play can read without an error and still be unusable, so a false status or an
                // absent result counts as a refusal too.
                error = "no accepted play";
            } else if (auto valid = ValidateBoard(*bet->compute_data, 12); !valid) {
                error = valid.ErrorMessage();
            }
            break;
        }
        case CascadeReader::UserInfo: {
            auto user = ReadUserInfoAnswer(row.answer);
            if (!user) error = user.ErrorMessage();
            break;
        }
        case CascadeReader::BetList: {
            auto bets = ReadBetListAnswer(row.answer);
            if (!bets) error = bets.ErrorMessage();
            break;
        }
        case CascadeReader::PayTable: {
            // The JSON read covers the shape and CheckPayTable the usable values; either one may
            // refuse the row.
            auto items = Engine::Json::Read<std::vector<GameInfoStatsItem>>(row.answer);
            if (!items) {
                error = items.ErrorMessage();
            } else if (auto usable = CheckPayTable(items.Value()); !usable) {
                error = usable.ErrorMessage();
            }
            break;
        }
        }
        // A refusal has to carry a message, because one with empty text would be taken for an
        // accepted value here.
        EXPECT_EQ(error.empty(), row.taken) << error;
    }
}
