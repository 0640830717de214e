#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/payline/ProtocolRequests.h"

#include <gtest/gtest.h>

using Tarvolim::DrevixPaluvo::DrevixPaluvoDef;
using namespace Tarvolim::Slots;

TEST(DrevixPaluvoDef, IdentityAndSymbols)
{
    const PaylineDef def = DrevixPaluvoDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "drevix-paluvo");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.DrevixPaluvo.MainApp");
    EXPECT_EQ(def.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.DataBundlePath(), "/krelvanti/bundles/android/drevix_paluvo/databundle");
    EXPECT_EQ(def.symbolCount, 13);
    EXPECT_EQ(def.bonusSymbol, 12);
    EXPECT_EQ(def.wildSymbols, (std::vector<int>{11, 10}));
    EXPECT_FLOAT_EQ(def.cellHeight, 1.65f);
    EXPECT_FALSE(def.scaleSymbolsById);
}

TEST(DrevixPaluvoDef, BetRequestSendsANullResultLineAndNoBonusLine)
{
    const PaylineDef def = DrevixPaluvoDef();
    SlotAccount account{"tok", "42", 96};
    BetRequestState state;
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
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 5}, Case{3, 10}, Case{4, 20}, Case{5, 60}, Case{6, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.shells);
        EXPECT_EQ(def.FreeSpinsForShells(c.shells), c.spins);
    }
    EXPECT_EQ(def.freeSpinMultiplier, 2);
    EXPECT_EQ(def.freeSpinTrigger, FreeSpinTrigger::ServerFlag);
}

TEST(DrevixPaluvoDef, BetLevelTableRepeatsPastItsEnd)
{
    const PaylineDef def = DrevixPaluvoDef();
    struct Case { int index; int level; };
    for (Case c : {Case{0, 1}, Case{4, 5}, Case{5, 10}, Case{6, 15}, Case{7, 1}, Case{12, 10}, Case{-1, 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(def.BetLevel(c.index), c.level);
    }
    // The bet buttons wrap over the server's list, not at a fixed index.
    EXPECT_LT(def.maxBetIndex, 0);
}
