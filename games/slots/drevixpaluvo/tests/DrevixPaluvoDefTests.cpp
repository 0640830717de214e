/*
 * Checks the values in this game's PaylineDef and the payline rules that read them, without
 * building a machine. The tests call DrevixPaluvoDef() afresh and hand the result to free
 * functions such as GetLosingIndex, ApplyServerBonusFlag and ReelStopGap, or take a strategy from
 * it. No state passes from one test to the next, so their order is free. The case tables hold an
 * input beside its expected answer, and SCOPED_TRACE names the row that failed.
 */
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "engine/core/Clock.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/ServerFreeSpins.h"
#include "games/slots/payline/SpinResult.h"

#include <gtest/gtest.h>

using Tarvolim::DrevixPaluvo::DrevixPaluvoDef;
using namespace Tarvolim::Slots;

TEST(DrevixPaluvoDef, IdentityAndSymbols)
{
    const PaylineDef def = DrevixPaluvoDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "drevix-paluvo");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.DrevixPaluvo.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    // The bundle folder is spelled with an underscore while the unique code has a hyphen, so
    // neither string can be used for the other.
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/drevix_paluvo/databundle");
    // Ids count from 0, so thirteen symbols end at id 12, which is the bonus symbol.
    EXPECT_EQ(def.symbolCount, 13);
    EXPECT_EQ(def.bonusSymbol, 12);
    // Of the wilds 11 and 10 only the first is kept out of the local losing result and passed
    // over by the win voice.
    EXPECT_EQ(def.losingResultAvoids, std::vector<int>{11});
    EXPECT_EQ(def.winVoiceSkips, std::vector<int>{11});
    EXPECT_FLOAT_EQ(def.cellHeight, 1.65f);
    EXPECT_FALSE(def.scaleSymbolsById);
}

TEST(DrevixPaluvoDef, BetRequestSendsANullResultLineAndNoBonusLine)
{
    const PaylineDef def = DrevixPaluvoDef();
    SlotAccount account{"tok", "42", 96};
    BetRequestState state;
    // The index itself goes out as "bet":5, not the amount behind it. The whole request is
    // compared as text, so a change in the order of its keys fails here too.
    state.betIndex = 5;
    state.multiplier = def.freeSpinMultiplier;
    state.freeSpin = true;
    EXPECT_EQ(Requests::Bet(def.identity, account, state).Dump(),
              R"({"uuid":"0","user_id":"42","game_id":1,"game_unique_code":"drevix-paluvo","bet":5,"token":"tok",)"
              R"("api":"Tarvolim","requestType":"bet","linesCount":20,"multiplier":2,"bonusGameEnabled":true,)"
              R"("resultLine":null,"freeSpin":true,"rtp":96,"jackpotStatus":false})");
}

TEST(DrevixPaluvoDef, FreeSpinsByTheFlaggedResultsBonusSymbols)
{
    const PaylineDef def = DrevixPaluvoDef();
    struct Case { int shells; int spins; };
    // The table pays for 2 to 5 bonus symbols. A count beyond either end, such as 6 or -1, has to
    // give 0 rather than the nearest entry.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 5}, Case{3, 10}, Case{4, 20}, Case{5, 60}, Case{6, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.shells);
        EXPECT_EQ(def.FreeSpinsForShells(c.shells), c.spins);
    }
    EXPECT_EQ(def.freeSpinMultiplier, 2);
}

TEST(DrevixPaluvoDef, BetLevelTableDoesNotRepeatPastItsEnd)
{
    const auto levels = DrevixPaluvoDef().strategies.betLevelPolicy();
    // All thirteen bets are equal, so a level worked out from the amount instead of the index
    // would fail.
    const std::vector<int> bets(13, 10);
    struct Case { int index; int level; };
    // A server list longer than the table shows the table's last level for every higher bet.
    for (Case c : {Case{0, 1}, Case{4, 5}, Case{5, 10}, Case{6, 15}, Case{7, 15}, Case{12, 15}, Case{-1, 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(levels->Level(c.index, bets), c.level);
    }
    // The bet buttons wrap over the server's whole list, not at a fixed index.
    EXPECT_EQ(levels->TopIndex(bets.size()), 12);
}

TEST(DrevixPaluvoSpin, TheLocalLosingResultKeepsOnlyTheBonusSymbolAndTheFirstWildOutOfView)
{
    const PaylineDef def = DrevixPaluvoDef();
    struct Case { const char* name; std::vector<int> strip; bool onlyBonuses; int stop; };
    // The expected stops fit a view reaching from one cell before the stop to one after. With 11
    // at index 0, stop 1 would show it, so the answer is 2. With 11 at index 2, stops 1 to 3 would
    // show it, so the answer is 4.
    const Case cases[] = {
        {"the second wild may show", {10, 0, 1, 2, 3, 4}, false, 1},
        {"the first wild may not", {11, 0, 1, 2, 3, 4}, false, 2},
        {"nor the bonus symbol", {12, 0, 1, 2, 3, 4}, false, 2},
        {"reels 2 to 4 allow repeats but not the first wild", {1, 1, 11, 1, 1, 1}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetLosingIndex(c.strip, c.onlyBonuses, def), c.stop);
    }
}

TEST(DrevixPaluvoFreeSpins, TheServerFlagGrantsTheTableCountAtMultiplierTwo)
{
    const PaylineDef def = DrevixPaluvoDef();
    struct Case {
        const char* name;
        // Rounds are written as spins left, banner total, multiplier and bonus flag. Minus one
        // spins left means no round, while 0 means that the round's last spin has been used.
        FreeSpinRound before;
        int shells;
        FreeSpinRound after;
    };
    // Spins granted in a round are added to those left, and the banner total becomes that sum: 3 +
    // 20 gives 23 and 23, not 10 + 20.
    const Case cases[] = {
        {"three bonus symbols start ten", {-1, 0, 1, false}, 3, {10, 10, 2, true}},
        {"two start five", {-1, 0, 1, false}, 2, {5, 5, 2, true}},
        {"five start sixty", {-1, 0, 1, false}, 5, {60, 60, 2, true}},
        {"four during a round with three left give 23, the banner counting from 23", {3, 10, 2, true}, 4, {23, 23, 2, true}},
        {"the round's last spin flagged again goes on", {0, 10, 2, true}, 2, {5, 5, 2, true}},
        {"one bonus symbol outside a round starts none and leaves the flag down", {-1, 0, 1, false}, 1, {-1, 0, 1, false}},
        {"six outside a round start none", {-1, 0, 1, false}, 6, {-1, 0, 1, false}},
        {"a count outside the table in a round changes nothing", {3, 10, 2, true}, 0, {3, 10, 2, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FreeSpinRound r = ApplyServerBonusFlag(def, c.before, c.shells);
        EXPECT_EQ(r.freeSpinsLeft, c.after.freeSpinsLeft);
        EXPECT_EQ(r.currentMaxFreeSpins, c.after.currentMaxFreeSpins);
        EXPECT_EQ(r.multiplier, c.after.multiplier);
        EXPECT_EQ(r.isBonusGame, c.after.isBonusGame);
    }
}

namespace {
// Answers every float range with its upper end, so the range drawn from is visible.
class UpperEnd : public Engine::IRandom {
public:
    int Range(int minInclusive, int) override { return minInclusive; }
    float Range(float, float maxInclusive) override { return maxInclusive; }
};
// The counterpart of UpperEnd: asked for the same gap, the two reveal both ends of the range it is
// drawn from.
class LowerEnd : public Engine::IRandom {
public:
    int Range(int minInclusive, int) override { return minInclusive; }
    float Range(float minInclusive, float) override { return minInclusive; }
};
} // namespace

TEST(DrevixPaluvoReels, TwoStoppedReelsShowingABonusSymbolStretchTheNextStopGap)
{
    const PaylineDef def = DrevixPaluvoDef();
    EXPECT_EQ(def.anticipationRule, PaylineDef::AnticipationRule::BonusReelsAtLeast);
    EXPECT_EQ(def.anticipationBonusReels, 2);
    struct Case {
        bool anticipation;
        float lowest;
        float highest;
    };
    for (Case c : {Case{false, 0.1f, 0.15f}, Case{true, 1.0f, 1.2f}}) {
        SCOPED_TRACE(c.anticipation);
        LowerEnd low;
        UpperEnd high;
        EXPECT_FLOAT_EQ(ReelStopGap(def, c.anticipation, low), c.lowest);
        EXPECT_FLOAT_EQ(ReelStopGap(def, c.anticipation, high), c.highest);
    }
    // The respin family has no anticipation.
    EXPECT_EQ(FamilyBDefaults().anticipationBonusReels, 0);
}
