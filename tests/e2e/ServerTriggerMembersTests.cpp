// The server-trigger family's members from the lobby against the stand-in: each opens from
// its tile, plays a paid spin, the free-spin round the server flags on it to its total, and
// goes back.

#include "SlotGameTest.h"

#include "engine/app/Engine.h"
#include "games/shell/PlayerMoney.h"

#include <ostream>

using namespace Casino::Testing;

namespace {

struct Member {
    const char* listId;
    const char* folder;
    const char* mainApp;
};

const Member MEMBERS[] = {
    {"19", "zandrel_ekwin", "Tarvolim.ZandrelEkwin.MainApp"},
    {"20", "anthrok_wivvel", "Tarvolim.AnthrokWivvel.MainApp"},
    {"21", "drimbarel", "Tarvolim.Drimbarel.MainApp"},
    {"22", "fennu_oxmet_bilsto", "Tarvolim.FennuOxmetBilsto.MainApp"},
    {"23", "efrosk_tollu_ruzzik", "Tarvolim.EfroskTolluRuzzik.MainApp"},
    {"24", "brisu_kavrit_tembold", "Tarvolim.BrisuKavritTembold.MainApp"},
    {"25", "zirwel_ombrik", "Tarvolim.ZirwelOmbrik.MainApp"},
    {"26", "gorvash_yavro", "Tarvolim.GorvashYavro.MainApp"},
};

void PrintTo(const Member& member, std::ostream* out) { *out << member.folder; }

// One member per case, so that the cases run side by side.
class ServerTriggerMember : public SlotGameTest, public testing::WithParamInterface<Member> {};

} // namespace

TEST_P(ServerTriggerMember, PlaysAFlaggedRoundFromItsTileAndGoesBack)
{
    const Member& c = GetParam();
    ServeBundles(c.folder);
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();

    Slots::GameController* opened = OpenGame(c.listId, c.mainApp);
    ASSERT_NE(opened, nullptr) << TraceText();
    Slots::SlotsMachineController& machine = *opened->GetSlotsMachineController();
    const double balanceBefore = opened->GetPlayerMoney().Money();

    // A paid spin showing bonus symbols on reels 0 and 1: the server flags five free
    // spins, whose spins stop where no bonus symbol shows.
    standin.server->State().With([&](Standin::StateData& d) {
        auto& spins = d.scriptedSpins["backend_2"];
        Standin::ScriptedSpin flagged;
        flagged.stops = {5, 6, 0, 0, 0};
        spins.push_back(flagged);
        Standin::ScriptedSpin plain;
        plain.stops = {0, 0, 0, 0, 0};
        for (int i = 0; i < 5; ++i) spins.push_back(plain);
    });
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const double stake = static_cast<double>(machine.TotalBet());
    Engine::Transform* popup = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            popup = opened->FrontCanvas() ? opened->FrontCanvas()->GetTransform().Find("WinnerPopup") : nullptr;
            return popup && popup->GetSceneObject().ActiveSelf();
        },
        60 * 90))
        << TraceText();
    EXPECT_EQ(earned.size(), 6u) << "the trigger and five free spins";
    // Only the trigger took a stake.
    EXPECT_DOUBLE_EQ(opened->GetPlayerMoney().Money(), balanceBefore - stake);
    EXPECT_EQ(machine.FreeSpinsLeft(), -1);
    EXPECT_EQ(machine.Multiplier(), 1);

    Lobby::Common::GameHolderTool::ThrowGameActionEvent(Lobby::Common::EventType::LoadLobby, Lobby::Common::Payload{});
    ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && Game(c.mainApp) == nullptr; }))
        << TraceText();
}

INSTANTIATE_TEST_SUITE_P(Members, ServerTriggerMember, testing::ValuesIn(MEMBERS),
                         [](const testing::TestParamInfo<Member>& info) { return std::string(info.param.folder); });
