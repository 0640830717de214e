// The server-trigger family's members from the lobby against the stand-in: each opens from
// its tile, plays a paid spin, the free-spin round the server flags on it to its total, and
// goes back.

#include "games/slots/payline/tests/GameViews.h"
#include "SlotGameTest.h"

#include "engine/app/Engine.h"
#include "engine/ui/Canvas.h"
#include "games/shell/PlayerMoney.h"

using namespace Casino::Testing;

namespace {

using Member = ListedGame;

const Member MEMBERS[] = {
    {"19", "zandrel_ekwin", "Tarvolim.ZandrelEkwin.MainApp"},
    {"20", "anthrok_wivvel", "Tarvolim.AnthrokWivvel.MainApp"},
    {"21", "drimbarel", "Tarvolim.Drimbarel.MainApp"},
    {"22", "fennu_oxmet_bilsto", "Tarvolim.FennuOxmetBilsto.MainApp"},
    {"23", "efrosk_tollu_ruzzik", "Tarvolim.EfroskTolluRuzzik.MainApp"},
    {"24", "brisu_kavrit_tembold", "Tarvolim.BrisuKavritTembold.MainApp"},
    {"25", "zirwel_ombrik", "Tarvolim.ZirwelOmbrik.MainApp"},
    {"26", "gorvash_yavro", "Tarvolim.GorvashYavro.MainApp"},
    {"27", "pryzzola", "Tarvolim.Pryzzola.MainApp"},
    {"28", "zovik_and_zovik", "Tarvolim.ZovikAndZovik.MainApp"},
};

// One member per case, so that the cases run side by side.
class ServerTriggerMember : public SlotGameTest, public testing::WithParamInterface<Member> {};

} // namespace

TEST_P(ServerTriggerMember, PlaysAFlaggedRoundFromItsTileAndGoesBack)
{
    const Member& c = GetParam();
    Engine::LogCapture log;
    WatchTheLog();
    Slots::GameController* opened = EnterGame(c.folder, c.listId, c.mainApp);
    ASSERT_NE(opened, nullptr);
    Slots::SlotsMachineController& machine = *opened->GetSlotsMachineController();
    const double balanceBefore = opened->GetPlayerMoney().Money();

    // A paid spin showing bonus symbols on reels 0 and 1: the server flags five free
    // spins, whose spins stop where no bonus symbol shows.
    ScriptFlaggedSpin("backend_2", 5);
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    auto ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const double stake = static_cast<double>(machine.TotalBet());
    // The bonus symbols of the trigger as they show.
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    ExpectNoObjectNamesOnScreen(*session, "the bonus symbols' trigger");
    Engine::Transform* popup = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            popup = FrontCanvasOf(*opened) ? FrontCanvasOf(*opened)->GetTransform().Find("WinnerPopup") : nullptr;
            return popup && popup->GetSceneObject().ActiveSelf();
        },
        60 * 90))
        << TraceText();
    // The total's veil lies over the HUD, which the popup raises over the lobby's panels.
    Engine::Transform* page = FrontCanvasOf(*opened)->GetTransform().Find("GameInterfacePage");
    ASSERT_NE(page, nullptr);
    const auto* hud = page->GetSceneObject().GetComponent<Engine::Canvas>();
    const auto* veil = popup->GetSceneObject().GetComponent<Engine::Canvas>();
    ASSERT_TRUE(hud && veil);
    EXPECT_GT(DrawingOrderOf(*veil), DrawingOrderOf(*hud));
    EXPECT_EQ(earned.size(), 6u) << "the trigger and five free spins";
    // Only the trigger took a stake.
    EXPECT_DOUBLE_EQ(opened->GetPlayerMoney().Money(), balanceBefore - stake);
    EXPECT_EQ(machine.FreeSpinsLeft(), -1);
    EXPECT_EQ(machine.Multiplier(), 1);
    EXPECT_EQ(AnimatorWarnings(log), "");

    EXPECT_TRUE(LeaveGame(c.mainApp)) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(Members, ServerTriggerMember, testing::ValuesIn(MEMBERS),
                         [](const testing::TestParamInfo<Member>& member) { return std::string(member.param.folder); });
