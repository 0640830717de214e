/*
 * Holds one payline game's definition to exact values: identity, bet levels, request bodies,
 * pay-table fractions and free-spin decorations. Each test builds its own GorvashYavroDef. Most
 * read its fields or pass its identity to the request builders, while the bet test runs it in a
 * MachineRig and clicks the bet buttons. Request bodies are compared as dumped text, so the order
 * of the keys counts as much as their values.
 */
#include "games/slots/gorvashyavro/GorvashYavroDef.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <gtest/gtest.h>

using Tarvolim::GorvashYavro::GorvashYavroDef;
using namespace Tarvolim::Slots;
using namespace SlotsMachineTesting;

TEST(GorvashYavroDef, IdentityCellHeightAndBetAnswers)
{
    const PaylineDef def = GorvashYavroDef();
    EXPECT_EQ(def.identity.gameUniqueCode, "gorvash-yavro");
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.GorvashYavro.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_2/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/gorvash_yavro/databundle");
    EXPECT_FLOAT_EQ(def.cellHeight, 1.6f);
    EXPECT_EQ(def.betLogLine, BetLogLine::BeforeJackpotReset);
    const BetAnswerGaps gaps = def.betAnswerGaps;
    EXPECT_EQ((std::vector<bool>{gaps.emptyAnswerRefused, gaps.emptyBetJsonDropped, gaps.nullBetJsonDropped}),
              (std::vector<bool>{true, true, false}));
}

TEST(GorvashYavroBets, TheLevelIsTheBetOverTheFirstBetOverTheWholeList)
{
    struct Case { std::vector<int> bets; std::vector<int> levels; };
    // The division drops the remainder: 45 over 30 gives level 1, the same as the first bet. A
    // first bet of 0 gives level 0 throughout instead of dividing by it.
    const Case cases[] = {
        {{10, 20, 50, 100, 150}, {1, 2, 5, 10, 15}},
        {{30, 45}, {1, 1}},
        {{0, 10, 20}, {0, 0, 0}},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bets.size());
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), c.bets, GorvashYavroDef());
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.bets.size(); ++i) {
            // The level is read before the click, so the first reading belongs to index 0 and the
            // last click wraps past the end.
            seen.push_back(rig.machine->CurrentBetLevel());
            rig.machine->OnAddBetButtonOnClickHandler();
        }
        EXPECT_EQ(seen, c.levels);
        EXPECT_EQ(rig.machine->currentBetIndex, 0) << "up from the last goes to the first";
        rig.machine->OnDecreaseBetButtonOnClickHandler();
        EXPECT_EQ(rig.machine->currentBetIndex, static_cast<int>(c.bets.size()) - 1);
    }
}

TEST(GorvashYavroRequests, BetsVersionTwoHasItsPlaceInEveryRequestButUserInfo)
{
    const PaylineDef def = GorvashYavroDef();
    const SlotAccount account{"tok", "42", 96};
    EXPECT_EQ(Requests::GetInitialMatrix(def.identity, account).Dump(),
              R"({"requestType":"getInitialMatrix","betsVersion":2,"rtp":96})");
    EXPECT_EQ(Requests::GetAvailableBets(def.identity, account).Dump(),
              R"({"requestType":"getAvailableBets","betsVersion":2,"rtp":96})");
    // Here "rtp" is not in the base profile: the definition inserts it second, then puts
    // "betsVersion" in front of it. The 96 comes from the account.
    EXPECT_EQ(Requests::GetAvailableBetMultipliers(def.identity, account).Dump(),
              R"({"uuid":"0","betsVersion":2,"rtp":96,"user_id":"42","token":"tok","requestType":"getAvailableBetMultipliers","api":"Tarvolim"})");
    BetRequestState state;
    // The bet goes out as its index in the list, not as an amount.
    state.betIndex = 3;
    EXPECT_EQ(Requests::Bet(def.identity, account, state).Dump(),
              R"({"uuid":"0","user_id":"42","game_id":1,"game_unique_code":"gorvash-yavro","bet":3,"token":"tok",)"
              R"("api":"Tarvolim","requestType":"bet","linesCount":20,"multiplier":1,"bonusGameEnabled":true,)"
              R"("resultLine":null,"freeSpin":false,"rtp":96,"jackpotStatus":false,"betsVersion":2})");
    // The definition leaves this profile alone, so no version appears.
    EXPECT_EQ(Requests::UserInfo(def.identity, account).Dump(),
              R"({"user_id":"42","token":"tok","requestType":"userInfo","api":"Tarvolim"})");
}

TEST(GorvashYavroPopups, PayTableProductsKeepTheirFractionWithTheLocalesSeparator)
{
    EXPECT_TRUE(GorvashYavroDef().payTableShowsFractions);
    struct Case { double value; char separator; const char* text; };
    // Whole products lose the decimal point (40 * 1.5 is "60"), and the separator only takes the
    // place of the point. Nothing is rounded: 0.1 * 3 shows the double's full digits.
    const Case cases[] = {{40 * 1.5, '.', "60"}, {25 * 1.5, '.', "37.5"}, {25 * 1.5, ',', "37,5"}, {0.1 * 3, '.', "0.30000000000000004"}};
    for (const Case& c : cases) EXPECT_EQ(FractionText(c.value, c.separator), c.text) << c.value;
}

TEST(GorvashYavroFreeSpins, ItsFrameSetIsHiddenOutsideTheRoundAndSwitchedFirst)
{
    const FreeSpinDecorations decorations = GorvashYavroDef().freeSpinDecorations;
    // Order matters in this comparison: the game's own set is inserted at the front, ahead of the
    // three names from the family defaults.
    EXPECT_EQ(decorations.duringRound,
              (std::vector<std::string>{"Frames_FreeSpin", "ColumnsFreespin", "Image_FreespinBackground", "LinesMaskFreeGame"}));
    // The game adds nothing to this list, so the family's single entry remains.
    EXPECT_EQ(decorations.outsideRound, std::vector<std::string>{"LinesMask"});
}
