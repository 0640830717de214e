/*
 * Runs a table of bet lists through CheckBetList and compares each outcome, taken or refused with
 * an exact message, as one string.
 */
#include "games/shell/BetList.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using Tarvolim::Shell::CheckBetList;
using Tarvolim::Shell::MAX_BET_ENTRIES;

TEST(BetList, EveryBetFromOneEntryToTheBoundIsTakenAndTheListIsRefusedWholeOtherwise)
{
    struct Case {
        const char* name;
        std::vector<int> bets;
        // Empty when taken.
        const char* error;
    };
    // Messages give the bet's index from 0 and its value: {5, -1} passes at index 0 and is refused
    // at index 1. The upper limit is written out in digits, so changing MAX_BET_ENTRIES means
    // changing these strings too.
    const Case cases[] = {
        {"one entry", {1}, ""},
        {"the bound", {MAX_BET_ENTRIES}, ""},
        {"a list up to the bound", {1, 5, 100, MAX_BET_ENTRIES}, ""},
        {"an empty list", {}, "the list is empty"},
        {"zero", {0}, "bet 0 of 0 entries is outside 1 to 100000000"},
        {"a negative bet", {5, -1}, "bet 1 of -1 entries is outside 1 to 100000000"},
        {"the least int", {INT_MIN}, "bet 0 of -2147483648 entries is outside 1 to 100000000"},
        {"one past the bound", {1, MAX_BET_ENTRIES + 1}, "bet 1 of 100000001 entries is outside 1 to 100000000"},
        {"the largest int", {INT_MAX}, "bet 0 of 2147483647 entries is outside 1 to 100000000"},
        {"the first bet out of range is named",
         {0, MAX_BET_ENTRIES + 1},
         "bet 0 of 0 entries is outside 1 to 100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = CheckBetList(c.bets);
        // ErrorMessage is read only after a refusal; a taken list becomes the empty string that
        // its row expects.
        EXPECT_EQ(checked.Ok() ? std::string() : checked.ErrorMessage(), c.error);
    }
}

} // namespace
