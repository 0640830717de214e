/*
 * Checks the JSON bodies the game sends, the readers that turn answers into models, and a few
 * plain rules for popups, multipliers, counters and canvas scaling. Request tests build a body
 * from an identity, an account and a model, then compare its keys in order. Answer tests hand raw
 * text to a reader, whose result is either a model or an error message. No engine, server or
 * shared state is involved, so the tests can run in any order.
 */
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoDef.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoProtocol.h"
#include "games/keno/framework/KenoViews.h"

#include <gtest/gtest.h>

namespace Tarvolim::Keno {
namespace {

// Walks the members as the object holds them, so comparing the result with a list checks order as
// well as presence: a missing, extra or swapped key makes the two vectors differ.
std::vector<std::string> KeysOf(const Engine::JsonValue& body)
{
    std::vector<std::string> keys;
    for (const auto& member : body.AsObject()) keys.push_back(member.key);
    return keys;
}

TEST(KenoProtocol, BetBodyOfANormalRoundSendsTheIndexAndThePicksInPickOrder)
{
    // The bet goes out as the index 3, not as an amount; in the round tests of the game, index 3
    // is a stake of 10. The picks are left unsorted on purpose, so that a body which sorted them
    // would fail.
    BetModel model;
    model.bet = 3;
    model.betNumbers = {17, 4, 80, 33};
    const Engine::JsonValue body = BetRequest(KenoBetKeys(), {"0", 1, "keno"}, {"1001", "tok", 95}, model);
    EXPECT_EQ(KeysOf(body), KenoBetKeys());
    // The full text also fixes the value types: uuid and user_id are strings, game_id and rtp are
    // numbers, and multipliers that were not set go out as null, not as an empty list.
    EXPECT_EQ(body.Dump(), R"({"uuid":"0","user_id":"1001","game_id":1,"game_unique_code":"keno","token":"tok",)"
                           R"("api":"Tarvolim","requestType":"bet","rtp":95,"bet":3,"betNumbers":[17,4,80,33],)"
                           R"("multipliers":null,"multiplier":1,"freeBet":false})");
}

TEST(KenoProtocol, TwelveKeyBetPutsRtpBeforeTokenAndHasNoFreeBet)
{
    // The key list decides both the order and the choice of keys. The model is the same type as in
    // the normal bet, but without "freeBet" in this list the body must not carry it.
    const std::vector<std::string> keys = {"uuid", "user_id",    "game_id",     "game_unique_code",
                                           "rtp",  "token",      "api",         "requestType",
                                           "bet",  "betNumbers", "multipliers", "multiplier"};
    BetModel model;
    model.betNumbers = {1, 2, 3, 4};
    const Engine::JsonValue body = BetRequest(keys, {"0", 1, "keno-vamri-thessik"}, {"7", "t", 90}, model);
    EXPECT_EQ(KeysOf(body), keys);
    EXPECT_EQ(body.Find("freeBet"), nullptr);
}

// Each request has a key order of its own, unlike the bet, whose order is passed in. In all three
// requestType comes before api, and only the two that calculate a result carry the game's
// identity.
TEST(KenoProtocol, WheelAndVaultRequestsCarryTheirKeysInOrder)
{
    const KenoAccount account{"7", "t", 90};
    const BetIdentity identity{"0", 1, "keno-vamri-thessik"};
    EXPECT_EQ(KeysOf(GetWheelOfFortunePayoutsRequest("0", account, 2)),
              (std::vector<std::string>{"uuid", "user_id", "token", "requestType", "api", "bet"}));
    EXPECT_EQ(KeysOf(CalculateWheelOfFortuneRequest(identity, account, 3, 2)),
              (std::vector<std::string>{"uuid", "user_id", "token", "game_id", "multiplier", "requestType", "api",
                                        "game_unique_code", "rtp", "bet"}));
    // The selection 4, 1 is in descending order, so the check of its text below shows that the
    // cells are sent as they were chosen, not sorted.
    const Engine::JsonValue vault = CalculateMinigameRequest(identity, account, {4, 1}, 2);
    EXPECT_EQ(KeysOf(vault), (std::vector<std::string>{"uuid", "user_id", "token", "game_id", "requestType", "api",
                                                       "minigameSelection", "game_unique_code", "rtp", "bet"}));
    EXPECT_EQ(vault.Find("minigameSelection")->Dump(), "[4,1]");
}

TEST(KenoProtocol, BonusAnswersAreReadOrRefused)
{
    auto wheel = ReadBonusAnswer(
        R"({"isBonus":false,"reward":600,"index":3,"currentBalance":5,"currentWinBalance":12.5,"status":true})");
    // Stops the test on a refusal, because the lines below dereference the result.
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->reward, 600);
    EXPECT_FALSE(wheel->isBonus);
    EXPECT_DOUBLE_EQ(wheel->currentWinBalance, 12.5);
    for (const char* text : {"[]", R"({"reward":-5})", R"({"reward":1.5})", R"({"isBonus":"no"})", "x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadBonusAnswer(text));
    }
}

// Both bodies hold the same four keys and differ only in the order of the last two, so neither
// builder can stand in for the other.
TEST(KenoProtocol, TheRefreshSendsRequestTypeBeforeApiAndTheStartUpAfter)
{
    const KenoAccount account{"7", "t", 90};
    EXPECT_EQ(KeysOf(UserInfoRequest(account)), (std::vector<std::string>{"user_id", "token", "api", "requestType"}));
    EXPECT_EQ(KeysOf(UserInfoRefreshRequest(account)),
              (std::vector<std::string>{"user_id", "token", "requestType", "api"}));
}

TEST(KenoProtocol, BetAnswerIsReadWithoutRegardToCaseAndKeeps64BitBalances)
{
    // The keys are all lower case here, while other tests write "ResultJson" and "WinNumbers";
    // both spellings must reach the same fields. The empty "betjson" does not stop the reading.
    auto model = ReadBetAnswer(R"({"betjson":"","resultjson":{"reward":250,"winnumbers":[1,2,80],)"
                               R"("bonusgamenumbers":[2],"multipliers":{"12":0,"40":2},)"
                               R"("currentbalance":5000000000,"currentwinbalance":12.5,"status":true}})");
    ASSERT_TRUE(model) << model.ErrorMessage();
    EXPECT_TRUE(model->status);
    EXPECT_EQ(model->payOut, 250);
    // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so a narrower integer
    // anywhere on the way would change it.
    EXPECT_EQ(model->balance, 5000000000);
    EXPECT_DOUBLE_EQ(model->winBalance, 12.5);
    EXPECT_EQ(model->winNumbers, (std::vector<int>{1, 2, 80}));
    EXPECT_EQ(model->bonusGameNumbers, (std::vector<int>{2}));
    // The JSON keys are text and become cell numbers. A value of 0 is a real entry and must be
    // kept: "12":0 gives the pair {12, 0}, not a cell without a multiplier.
    EXPECT_EQ(model->multiplierValue, (std::vector<std::pair<int, int>>{{12, 0}, {40, 2}}));
}

TEST(KenoProtocol, BetAnswersThatCannotBeShownAreRefused)
{
    const char* cases[] = {
        "not json",
        R"({"BetJson":""})",
        R"({"ResultJson":{"Status":true,"WinNumbers":[0,5]}})",
        R"({"ResultJson":{"Status":true,"WinNumbers":[81]}})",
        R"({"ResultJson":{"Status":true,"BonusGameNumbers":[99]}})",
        R"({"ResultJson":{"Status":true,"Multipliers":{"x1":2}}})",
        R"({"ResultJson":{"Status":true,"Multipliers":{"0":2}}})",
        R"({"ResultJson":{"Status":true,"Multipliers":{"12":2,"012":3}}})",
        R"({"ResultJson":{"Status":true,"Reward":1.5}})",
        R"({"ResultJson":{"Status":"yes"}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadBetAnswer(text));
    }
}

TEST(KenoProtocol, MissingOrEmptyMultipliersGiveNoCells)
{
    // A missing key, an empty object and an empty array all mean no multiplier cells, though a
    // filled one is an object. The balance is there because an accepted round is refused without
    // it; the win balance may be left out.
    for (const char* text : {R"({"ResultJson":{"Status":true,"CurrentBalance":5}})",
                             R"({"ResultJson":{"Status":true,"CurrentBalance":5,"Multipliers":{}}})",
                             R"({"ResultJson":{"Status":true,"CurrentBalance":5,"Multipliers":[]}})"}) {
        SCOPED_TRACE(text);
        auto model = ReadBetAnswer(text);
        ASSERT_TRUE(model);
        EXPECT_TRUE(model->multiplierValue.empty());
        // Without the key the bonus numbers stay unset, which the model keeps apart from a list it
        // was given.
        EXPECT_FALSE(model->bonusGameNumbers);
    }
}

TEST(KenoProtocol, UserInfoWithoutUserIsNoBalance)
{
    // The result has two levels: the outer one says whether the text could be read, and Value()
    // whether it held a user. An answer without a user is readable and empty, so callers must test
    // both before using a balance.
    auto none = ReadUserInfoAnswer(R"({"message":"x"})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none.Value());
    auto user = ReadUserInfoAnswer(R"({"user":{"balance":120.5,"win_balance":3}})");
    ASSERT_TRUE(user && user.Value());
    EXPECT_DOUBLE_EQ(user.Value()->balance, 120.5);
    EXPECT_DOUBLE_EQ(user.Value()->winBalance, 3.0);
}

TEST(KenoProtocol, AnAmountPastTheMostAPlayerCouldHoldMakesTheAnswerUnreadable)
{
    struct Case {
        const char* text;
        bool readable;
    };
    // The limit of 10000000000000 is inclusive and applies to each balance by itself: the first
    // row holds exactly that much plus a win balance of 0.01 and is still read.
    // 9223372036854775808 is one more than a signed 64-bit integer can hold, so it has to be
    // refused before any conversion to one.
    const Case cases[] = {
        {R"({"user":{"balance":10000000000000,"win_balance":0.01}})", true},
        {R"({"user":{"balance":10000000000001,"win_balance":0}})", false},
        {R"({"user":{"balance":9223372036854775808,"win_balance":0}})", false},
        {R"({"user":{"balance":0,"win_balance":1e308}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadUserInfoAnswer(c.text).Ok(), c.readable);
    }
    auto largest = ReadUserInfoAnswer(cases[0].text);
    ASSERT_TRUE(largest && largest.Value());
    // An exact comparison is sound here, as a double represents every whole number up to 2^53, far
    // above 1e13.
    EXPECT_EQ(largest.Value()->balance, 1e13);
    // The win balance of a round has the same limit, and a number written with an exponent counts
    // as any other: 1e13 is taken, 1e15 is not.
    EXPECT_TRUE(ReadBetAnswer(R"({"ResultJson":{"Status":true,"CurrentBalance":0,"CurrentWinBalance":1e13}})"));
    EXPECT_FALSE(ReadBetAnswer(R"({"ResultJson":{"Status":true,"CurrentBalance":0,"CurrentWinBalance":1e15}})"));
    EXPECT_FALSE(ReadBetAnswer(R"({"ResultJson":{"Status":true,"CurrentBalance":0,"CurrentWinBalance":1e308}})"));
}

// A pay table of rows 1 to 10 picks, row n with n pays, whose row for `picks` is `row`.
std::string PayTableWith(int picks, const std::string& row)
{
    std::string table = "[";
    for (int n = 1; n <= MAX_PICKS; ++n) {
        if (n > 1) table += ",";
        // The given row goes in as raw text, so it may be too short or hold a wrong type. With
        // picks 4 and "[0,0,0,0]" the table starts [[0],[0,0],[0,0,0],[0,0,0,0]; the other rows
        // stay valid, which leaves the given one as the only cause of a refusal.
        if (n == picks) {
            table += row;
            continue;
        }
        table += "[";
        for (int j = 1; j <= n; ++j) table += (j > 1 ? ",0" : "0");
        table += "]";
    }
    return table + "]";
}

TEST(KenoValues, EveryValueIsTakenInItsRangeAndRefusedPastIt)
{
    // Names the function that parses a row's answer, so that one table can cover six readers with
    // different result types.
    enum class Reader { Bet, UserInfo, BetList, PayTable, Payouts, Bonus };
    struct Row {
        const char* name;
        Reader reader;
        std::string answer;
        bool taken;
    };
    // An unfinished answer that ends after a comma: each row adds its own fields and closes both
    // braces. Status and win balance are fixed here, so only the value under test varies.
    const std::string round = R"({"ResultJson":{"Status":true,"CurrentWinBalance":0,)";
    const Row rows[] = {
        // The round's balance: whole entries, below 0 taken (shown as 0), there when accepted; its
        // reward whole entries from 0.
        {"balance 0", Reader::Bet, round + R"("CurrentBalance":0,"Reward":0}})", true},
        {"balance -5", Reader::Bet, round + R"("CurrentBalance":-5,"Reward":0}})", true},
        {"balance past the most held", Reader::Bet, round + R"("CurrentBalance":10000000000001,"Reward":0}})", false},
        {"balance 1e300", Reader::Bet, round + R"("CurrentBalance":1e300,"Reward":0}})", false},
        {"balance as text", Reader::Bet, round + R"("CurrentBalance":"5","Reward":0}})", false},
        {"balance null", Reader::Bet, round + R"("CurrentBalance":null,"Reward":0}})", false},
        {"balance missing", Reader::Bet, round + R"("Reward":0}})", false},
        {"a refusal without a balance", Reader::Bet, R"({"ResultJson":{"Status":false}})", true},
        {"reward -7", Reader::Bet, round + R"("CurrentBalance":5,"Reward":-7}})", false},
        {"reward 1e300", Reader::Bet, round + R"("CurrentBalance":5,"Reward":1e300}})", false},
        {"win balance -0.5", Reader::Bet,
         R"({"ResultJson":{"Status":true,"CurrentBalance":5,"CurrentWinBalance":-0.5}})", true},
        // The draw: numbers 1 to 80, none twice.
        {"draw 1 and 80", Reader::Bet, round + R"("CurrentBalance":5,"WinNumbers":[1,80]}})", true},
        {"draw 0", Reader::Bet, round + R"("CurrentBalance":5,"WinNumbers":[0]}})", false},
        {"draw 81", Reader::Bet, round + R"("CurrentBalance":5,"WinNumbers":[81]}})", false},
        {"draw twice", Reader::Bet, round + R"("CurrentBalance":5,"WinNumbers":[7,7]}})", false},
        {"draw as text", Reader::Bet, round + R"("CurrentBalance":5,"WinNumbers":["7"]}})", false},
        {"bonus ball twice", Reader::Bet, round + R"("CurrentBalance":5,"BonusGameNumbers":[3,3]}})", false},
        {"multiplier cell 81", Reader::Bet, round + R"("CurrentBalance":5,"Multipliers":{"81":1}}})", false},
        // userInfo: balances as JSON numbers, below 0 taken (shown as 0).
        {"user 0", Reader::UserInfo, R"({"user":{"balance":0,"win_balance":0}})", true},
        {"user -50", Reader::UserInfo, R"({"user":{"balance":-50,"win_balance":0}})", true},
        {"user win -12.5", Reader::UserInfo, R"({"user":{"balance":50,"win_balance":-12.5}})", true},
        {"user null", Reader::UserInfo, R"({"user":{"balance":null,"win_balance":0}})", false},
        {"user as text", Reader::UserInfo, R"({"user":{"balance":"50","win_balance":0}})", false},
        {"user without a win balance", Reader::UserInfo, R"({"user":{"balance":50}})", false},
        // The bet list: JSON numbers, each a stake of 1 to 100000000 entries.
        {"bets 1 to 100000000", Reader::BetList, "[1,100000000]", true},
        {"bets as text", Reader::BetList, R"(["5"])", false},
        {"bets 0", Reader::BetList, "[0]", false},
        {"bets 100000001", Reader::BetList, "[100000001]", false},
        {"bets 0.01", Reader::BetList, "[0.01]", false},
        // The pay table: a row of n pays for each n from 4 to 10 picks, each pay from 0.
        {"pays 0", Reader::PayTable, PayTableWith(4, "[0,0,0,0]"), true},
        {"pays -7", Reader::PayTable, PayTableWith(5, "[-7,-7,-7,-7,-80]"), false},
        {"pay as text", Reader::PayTable, PayTableWith(5, R"([0,0,0,0,"80"])"), false},
        {"a row short of its picks", Reader::PayTable, PayTableWith(10, "[0,0,0]"), false},
        {"no row for 10 picks", Reader::PayTable, "[[0],[0,0],[0,0,0],[0,0,0,0]]", false},
        {"no rows", Reader::PayTable, "[]", false},
        // The wheel's and the vault's payouts: whole numbers from 0.
        {"payouts 0 and 5000", Reader::Payouts, "[0,5000]", true},
        {"payout -1", Reader::Payouts, "[0,-1]", false},
        {"payout as text", Reader::Payouts, R"(["100"])", false},
        // A wheel or vault answer: the reward whole entries from 0, the win balance a balance.
        {"bonus 0", Reader::Bonus, R"({"reward":0,"isBonus":false,"currentWinBalance":0})", true},
        {"bonus reward -1", Reader::Bonus, R"({"reward":-1,"isBonus":false,"currentWinBalance":0})", false},
        {"bonus win balance -1", Reader::Bonus, R"({"reward":1,"isBonus":false,"currentWinBalance":-1})", true},
        {"bonus reward 1e300", Reader::Bonus, R"({"reward":1e300,"isBonus":false,"currentWinBalance":0})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that one row's message cannot carry over to the next.
        std::string error;
        // Generic because each reader returns its own result type; all that is kept of it is the
        // message of a refusal.
        const auto verdict = [&](const auto& result) {
            if (!result) error = result.ErrorMessage();
        };
        switch (row.reader) {
        case Reader::Bet: verdict(ReadBetAnswer(row.answer)); break;
        case Reader::UserInfo: verdict(ReadUserInfoAnswer(row.answer)); break;
        case Reader::BetList: verdict(ReadBetListAnswer(row.answer)); break;
        case Reader::PayTable: verdict(ReadPayoutTableAnswer(row.answer)); break;
        case Reader::Payouts: verdict(ReadPayoutListAnswer(row.answer)); break;
        case Reader::Bonus: verdict(ReadBonusAnswer(row.answer)); break;
        }
        // An empty message stands for a taken answer, so a reader that refuses must also give a
        // reason, or its row counts as taken.
        EXPECT_EQ(error.empty(), row.taken) << error;
    }
}

TEST(KenoRules, WinPopupByHitsOrByAmount)
{
    struct Case {
        const char* name;
        WinPopupRule rule;
        int hits;
        std::int64_t payOut;
        int bet;
        WinPopupKind expected;
    };
    // By hits, five hits are enough for the big win even when nothing is paid. By amount, the
    // payout is measured against the bet and hits do not help: at bet 10, 79 stays below the step
    // at 80, 100 reaches the next one, and seven hits paying 0 show nothing.
    const Case cases[] = {
        {"five hits without a win still draw the big win", WinPopupRule::ByHits, 5, 0, 10, WinPopupKind::BigWin},
        {"four hits with a win", WinPopupRule::ByHits, 4, 20, 10, WinPopupKind::MaximumWin},
        {"no win", WinPopupRule::ByHits, 2, 0, 10, WinPopupKind::None},
        {"below 8 times the bet", WinPopupRule::ByAmount, 6, 79, 10, WinPopupKind::YouHaveWon},
        {"8 times the bet", WinPopupRule::ByAmount, 6, 80, 10, WinPopupKind::BigWin},
        {"10 times the bet", WinPopupRule::ByAmount, 6, 100, 10, WinPopupKind::MaximumWin},
        {"by amount, no win shows nothing", WinPopupRule::ByAmount, 7, 0, 10, WinPopupKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseWinPopup(c.rule, c.hits, c.payOut, c.bet), c.expected);
    }
}

TEST(KenoRules, CollectedMultipliersReplaceOneThenAdd)
{
    // A multiplier of 1 means nothing is collected yet, so the first value replaces it: 1 becomes
    // 3, not 4. Later values add up: 3 and 2 make 5.
    int m = 1;
    m = RaiseMultiplier(m, 3);
    EXPECT_EQ(m, 3);
    m = RaiseMultiplier(m, 2);
    EXPECT_EQ(m, 5);
}

TEST(KenoRules, CounterReportsTheStartFirstAndTheTargetOnlyAtTheFinish)
{
    CounterAnimation counter;
    std::vector<double> steps;
    int finished = 0;
    double atFinish = 0.0;
    // Both callbacks read CurrentValue() themselves, so the counter must have set its value before
    // it calls them.
    counter.Animate(
        10.0f, 20.0f, 0.5f, [&] { steps.push_back(counter.CurrentValue()); },
        [&] {
            ++finished;
            atFinish = counter.CurrentValue();
        });
    // Eight updates make 0.8 s, past the 0.5 s length, so the last ones reach a counter that has
    // finished and must not report the finish again.
    for (int i = 0; i < 8; ++i) counter.Update(0.1f);
    ASSERT_FALSE(steps.empty());
    EXPECT_DOUBLE_EQ(steps.front(), 10.0);
    // The target is left to the finish callback; a step that already reported 20 would announce
    // the end value twice.
    for (double v : steps) EXPECT_LT(v, 20.0);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(atFinish, 20.0);
    EXPECT_FALSE(counter.IsAnimating());
}

TEST(KenoRules, CanvasMatchFollowsTheScreensShape)
{
    struct Case {
        const char* name;
        float aspect;
        float match;
    };
    // The match does not simply grow with the aspect: a square screen gets more than 4:3. From 1.6
    // on, the expected values rise by 1.5 for each unit of aspect, so 16:9 gives 0.5 + 0.178 × 1.5
    // = 0.767 and 2:1 gives 1.1, which is returned without being cut to 1.
    const Case cases[] = {
        {"4:3", 4.0f / 3.0f, 0.344f}, {"16:10", 1.6f, 0.5f},         {"16:9", 16.0f / 9.0f, 0.767f},
        {"square", 1.0f, 0.508f},     {"2:1 acts as 1", 2.0f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CanvasMatchForAspect(c.aspect), c.match, 0.001f);
    }
}

} // namespace
} // namespace Tarvolim::Keno
