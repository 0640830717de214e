// The pick-a-coin games from the lobby against the stand-in: each opens from its tile, plays a
// paid spin that the server flags, picks the coin of five free spins on its page, plays them to
// the round's total and goes back.

#include "games/slots/payline/tests/GameViews.h"
#include "SlotGameTest.h"

#include "engine/app/Engine.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/PickACoinPage.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

using namespace Casino::Testing;

namespace {

using Member = ListedGame;

const Member MEMBERS[] = {
    {"29", "quendrilo", "Tarvolim.Quendrilo.MainApp"},
    {"30", "ibrond_velsu_quenza", "Tarvolim.IbrondVelsuQuenza.MainApp"},
    {"31", "kelmira_sotrivo", "Tarvolim.KelmiraSotrivo.MainApp"},
    {"32", "oskival_nurbeth", "Tarvolim.OskivalNurbeth.MainApp"},
    {"33", "gundrel_pirvane", "Tarvolim.GundrelPirvane.MainApp"},
};

class PickACoinGame : public SlotGameTest, public testing::WithParamInterface<Member> {};

} // namespace

TEST_P(PickACoinGame, PicksACoinAfterAFlaggedSpinAndPlaysItsRoundToTheTotal)
{
    const Member& c = GetParam();
    Engine::LogCapture log;
    WatchTheLog();
    Slots::GameController* opened = EnterGame(c.folder, c.listId, c.mainApp);
    ASSERT_NE(opened, nullptr);
    Slots::SlotsMachineController& machine = *opened->GetSlotsMachineController();
    Engine::Transform* front = FrontCanvasOf(*opened) ? &FrontCanvasOf(*opened)->GetTransform() : nullptr;
    ASSERT_NE(front, nullptr);
    Engine::Transform* page = front->Find("BonusGame");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetSceneObject().ActiveSelf()) << "the page waits for the bonus";
    const double balanceBefore = opened->GetPlayerMoney().Money();

    // Bonus symbols on reels 0 and 1 flag the spin; the free spins stop where none shows.
    ScriptFlaggedSpin("backend_3", 5);
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    auto ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const double stake = static_cast<double>(machine.TotalBet());
    ASSERT_TRUE(FramesUntil([&] { return page->GetSceneObject().ActiveSelf(); }, 60 * 20)) << TraceText();

    // The coin of five free spins, tapped as the player would.
    auto* pick = dynamic_cast<Slots::PickACoinPage*>(Slots::PaylineTestAccess::Page(machine.BonusGames()));
    ASSERT_NE(pick, nullptr);
    ExpectBetweenTheLobbysPopupCanvases(*page);
    ExpectNoObjectNamesOnScreen(*session, "the bonus symbols' pick page");
    Engine::Transform* coins = page->Find("Panel_Items");
    ASSERT_NE(coins, nullptr);
    // A coin of the page that holds five free spins.
    int tile = -1;
    for (int t = 0; t < static_cast<int>(coins->ChildCount()); ++t) {
        if (Slots::PaylineTestAccess::Pick(*pick).TilePrize(t) &&
            Slots::PaylineTestAccess::Pick(*pick).TilePrize(t)->count == 5)
            tile = t;
    }
    ASSERT_GE(tile, 0);
    const int multiplier = Slots::PaylineTestAccess::Pick(*pick).TilePrize(tile)->multiplier;
    const std::string coin = coins->GetChild(static_cast<std::size_t>(tile))->GetSceneObject().Name();
    ASSERT_FALSE(coin.empty());
    ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/BonusGame/Panel_Items/" + coin + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    Engine::Transform* popup = front->Find("WinnerPopup");
    ASSERT_TRUE(FramesUntil([&] { return popup && popup->GetSceneObject().ActiveSelf(); }, 60 * 90)) << TraceText();
    EXPECT_FALSE(page->GetSceneObject().ActiveSelf());
    EXPECT_EQ(earned.size(), 6u) << "the flagged spin and five free spins";
    EXPECT_EQ(multiplier, 5);
    // Only the flagged spin took a stake; the stand-in played every claimed free spin.
    EXPECT_DOUBLE_EQ(opened->GetPlayerMoney().Money(), balanceBefore - stake);
    EXPECT_EQ(machine.FreeSpinsLeft(), -1);
    EXPECT_EQ(machine.Multiplier(), 1);
    EXPECT_EQ(AnimatorWarnings(log), "");

    EXPECT_TRUE(LeaveGame(c.mainApp)) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(Members, PickACoinGame, testing::ValuesIn(MEMBERS),
                         [](const testing::TestParamInfo<Member>& member) { return std::string(member.param.folder); });
