// The shared ranges of the values a game's backend answers with, each kind at its edges and
// past them.

#include "games/shell/AnswerValues.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tarvolim::Shell;

namespace {

// "" when taken, else the error.
std::string Verdict(const Engine::Result<void>& result) { return result ? "" : result.ErrorMessage(); }

template <class T>
std::string Verdict(const Engine::Result<T>& result)
{
    return result ? "" : result.ErrorMessage();
}

} // namespace

TEST(AnswerValues, EachKindTakesItsRangeAndRefusesWhatLiesPastIt)
{
    struct Row {
        const char* name;
        std::string verdict;
        const char* expected; // "" when taken
    };
    const Row rows[] = {
        // Money won or paid: from 0 to the most entries a player could hold.
        {"money 0", Verdict(CheckAmounts({{"rew", 0.0}})), ""},
        {"money 0.01", Verdict(CheckAmounts({{"rew", 0.01}})), ""},
        {"money at the most held", Verdict(CheckAmounts({{"rew", Tarvolim::Ondrith::Common::MAX_HELD_ENTRIES}})), ""},
        {"money past the most held", Verdict(CheckAmounts({{"rew", 1e13 + 0.01}})),
         "rew 10000000000000.01 is not a money amount"},
        {"money -5", Verdict(CheckAmounts({{"rew", -5.0}})), "rew -5.0 is below zero"},
        {"money -0.01", Verdict(CheckAmounts({{"rew", 0.0}, {"a pay", -0.01}})), "a pay -0.01 is below zero"},
        {"money 2^63", Verdict(CheckAmounts({{"rew", 9223372036854775808.0}})),
         "rew 9.223372036854776e+18 is not a money amount"},
        {"money 1e300", Verdict(CheckAmounts({{"rew", 1e300}})), "rew 1e+300 is not a money amount"},
        // Balances: money amounts either side of 0; one below 0 is taken (and shown as 0).
        {"balance 0", Verdict(CheckBalances({{"curBal", 0.0}})), ""},
        {"balance -5", Verdict(CheckBalances({{"curBal", -5.0}})), ""},
        {"balance -0.01", Verdict(CheckBalances({{"curBal", 1.0}, {"curWinBal", -0.01}})), ""},
        {"balance at the most held", Verdict(CheckBalances({{"curBal", 1e13}})), ""},
        {"balance past the most held", Verdict(CheckBalances({{"curBal", 1e13 + 0.01}})),
         "curBal 10000000000000.01 is not a money amount"},
        {"balance below the least held", Verdict(CheckBalances({{"curBal", -1e13 - 0.01}})),
         "curBal -10000000000000.01 is not a money amount"},
        {"balance 1e300", Verdict(CheckBalances({{"curWinBal", 1e300}})), "curWinBal 1e+300 is not a money amount"},
        // Counts: 0 to their bound.
        {"count 0", Verdict(CheckCount("freeSpins", 0, MAX_FREE_SPINS)), ""},
        {"count at its bound", Verdict(CheckCount("freeSpins", MAX_FREE_SPINS, MAX_FREE_SPINS)), ""},
        {"count -1", Verdict(CheckCount("freeSpins", -1, MAX_FREE_SPINS)), "freeSpins -1 is outside 0 to 10000"},
        {"count past its bound", Verdict(CheckCount("freeSpins", MAX_FREE_SPINS + 1, MAX_FREE_SPINS)),
         "freeSpins 10001 is outside 0 to 10000"},
        // Indices: 0 to size - 1.
        {"index 0", Verdict(CheckIndex("bet", 0, 6)), ""},
        {"index size - 1", Verdict(CheckIndex("bet", 5, 6)), ""},
        {"index size", Verdict(CheckIndex("bet", 6, 6)), "bet 6 is outside a list of 6"},
        {"index -1", Verdict(CheckIndex("bet", -1, 6)), "bet -1 is outside a list of 6"},
        {"index into nothing", Verdict(CheckIndex("bet", 0, 0)), "bet 0 is outside a list of 0"},
        // Multipliers: from their least to MAX_MULTIPLIER.
        {"multiplier 1", Verdict(CheckMultiplier("multiplier", 1.0, 1.0)), ""},
        {"multiplier at its bound", Verdict(CheckMultiplier("multiplier", MAX_MULTIPLIER, 1.0)), ""},
        {"multiplier 0 where it multiplies", Verdict(CheckMultiplier("multiplier", 0.0, 1.0)),
         "multiplier 0.0 is outside 1.0 to 10000.0"},
        {"multiplier 0 where it adds", Verdict(CheckMultiplier("multiplier", 0.0, 0.0)), ""},
        {"multiplier -2", Verdict(CheckMultiplier("multiplier", -2.0, 0.0)),
         "multiplier -2.0 is outside 0.0 to 10000.0"},
        {"multiplier 1e300", Verdict(CheckMultiplier("multiplier", 1e300, 0.0)),
         "multiplier 1e+300 is outside 0.0 to 10000.0"},
        // Instants: 0 to the end of the year 9999.
        {"instant 0", Verdict(CheckInstants({{"current_time", 0}})), ""},
        {"instant at its bound", Verdict(CheckInstants({{"current_time", MAX_INSTANT_SECONDS}})), ""},
        {"instant 10^12 s", Verdict(CheckInstants({{"current_time", 1'000'000'000'000}})),
         "current_time 1000000000000 is not a time from 1970 to 9999"},
        {"instant -1", Verdict(CheckInstants({{"jackpot_activation_time", -1}})),
         "jackpot_activation_time -1 is not a time from 1970 to 9999"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.verdict, row.expected) << row.name;
    }
}

TEST(AnswerValues, ABetListIsOfJsonNumbersEachAStake)
{
    struct Row {
        const char* text;
        const char* expected; // "" when taken
    };
    const Row rows[] = {
        {"[1]", ""},
        {"[1,2,4,10,25,50]", ""},
        {"[100000000]", ""},
        {"[5.0]", ""},
        {"[100000001]", "bet 0 of 100000001 entries is outside 1 to 100000000"},
        {"[0]", "bet 0 of 0 entries is outside 1 to 100000000"},
        {"[-100,5]", "bet 0 of -100 entries is outside 1 to 100000000"},
        {"[]", "the list is empty"},
        {R"(["5"])", "the bet list holds a text, which is not a whole number"},
        {"[null]", "the bet list holds null, which is not a whole number"},
        {"[0.01]", "the bet list holds 0.01, which is not a whole number"},
        {"[1e300]", "the bet list holds 1e+300, which is not a whole number"},
        {"[3000000000]", "the bet list holds 3000000000.0, which is not a whole number"},
        {"null", "the bet list is not a list"},
        {R"({"bets":[5]})", "the bet list is not a list"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Verdict(ReadBetListText(row.text)), row.expected) << row.text;
    }
    auto bets = ReadBetListText("[1,2,5.0]");
    ASSERT_TRUE(bets);
    EXPECT_EQ(bets.Value(), (std::vector<int>{1, 2, 5}));
}

TEST(AnswerValues, MoneyAndCountsMustBeJsonNumbersWhereTheAnswerCarriesThem)
{
    auto object = [](const char* text) { return Engine::JsonValue::Parse(text).Value(); };
    struct Row {
        const char* answer;
        Presence presence;
        bool exact;
        const char* expected; // "" when taken
    };
    const Row rows[] = {
        {R"({"curBal":5,"rew":0.5})", Presence::Required, true, ""},
        {R"({"curBal":5})", Presence::Required, true, "rew is missing"},
        {R"({"curBal":5})", Presence::Optional, true, ""},
        {R"({"curBal":5,"rew":null})", Presence::Optional, true, "rew is null"},
        {R"({"curBal":5,"rew":null})", Presence::NullIsAbsent, true, ""},
        {R"({"curBal":"5","rew":0})", Presence::NullIsAbsent, true, "curBal is not a number"},
        {R"({"curBal":true,"rew":0})", Presence::Optional, true, "curBal is not a number"},
        {R"({"CurBal":"5","rew":0})", Presence::Optional, true, ""},
        {R"({"CurBal":"5","rew":0})", Presence::Optional, false, "curBal is not a number"},
        {R"([5])", Presence::Optional, false, "the answer is not an object"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Verdict(RequireNumbers(object(row.answer), {"curBal", "rew"}, row.presence, row.exact)), row.expected)
            << row.answer;
    }
}
