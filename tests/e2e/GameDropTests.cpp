// A payline, a cascade and a keno game left for the lobby in the middle of a spin and in the
// middle of a popup: the lobby kills every tween and unloads the game's scene a few frames
// later, and what the game starts while it is taken down dies with it. The frames that follow
// read nothing of the gone game (the sanitizer build runs them), and nothing the game made is
// still running once it has gone. A game left in its free games takes the lobby's banner of
// them along.

#include "CascadeGameTest.h"
#include "engine/tween/testing/TweenTestAccess.h"
#include "CascadeStops.h"

#include "engine/tween/TweenManager.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/testing/BallsShown.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/shell/GameTweens.h"
#include "tools/standin/CascadeBackend.h"

#include <ostream>

using namespace Casino::Testing;

namespace {

namespace Cascade = Tarvolim::Cascade;
namespace Keno = Tarvolim::Keno;

class GameDropTest : public CascadeGameTest {
protected:
    // Tweens that run in the engine, and the running game's own.
    int EngineTweens() { return Engine::TweenTestAccess::ActiveCount(session->GetEngine().Tweens()); }
    int GameOwnedTweens()
    {
        auto* owner = Shell::GameTweenGroup::Running(session->GetEngine());
        return owner ? Engine::TweenTestAccess::ActiveCount(owner->Group()) : 0;
    }

    // The game is dropped (the lobby's LoadLobby) at the moment the test has brought it to:
    // until then every tween the game runs is its own, and the lobby's tweens are what they
    // were before the game opened. Then the frames until the game has gone and ten seconds more,
    // in which every step the game had started would have fallen due; nothing of the game runs.
    void DropAndStep(const char* mainApp, int lobbyTweens)
    {
        EXPECT_GT(GameOwnedTweens(), 0) << "the game's tweens belong to the running game";
        EXPECT_LE(EngineTweens() - GameOwnedTweens(), lobbyTweens) << "no tween of the game runs outside it";
        Lobby::Common::GameHolderTool::ThrowGameActionEvent(Lobby::Common::EventType::LoadLobby,
                                                            Lobby::Common::Payload{});
        auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
        ASSERT_TRUE(FramesUntilItComes([&] {
            return states.GetAppState() == Lobby::AppState::MAIN_MENU && Game(mainApp) == nullptr;
        })) << TraceText();
        EXPECT_EQ(Shell::GameTweenGroup::Running(session->GetEngine()), nullptr);
        for (int i = 0; i < 600; ++i) session->Frame();
        auto ran = Run("expect-page SceneLobbyPage\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(ClosePhoneBonusOffer().Ok()) << TraceText();
        for (int i = 0; i < 60; ++i) session->Frame();
        EXPECT_LE(EngineTweens(), lobbyTweens) << "a tween the game made outlived it";
    }

    // The lobby's tweens once it has settled.
    int SettledLobbyTweens()
    {
        for (int i = 0; i < 120; ++i) session->Frame();
        return EngineTweens();
    }
};

enum class Moment { Spin, Popup };

struct DropRow {
    const char* name;
    Moment moment;
};
void PrintTo(const DropRow& row, std::ostream* out) { *out << row.name; }

class GameDropMoments : public GameDropTest, public testing::WithParamInterface<DropRow> {};

constexpr const char* IRRIK_OZOR = "Tarvolim.IrrikOzor.MainApp";
constexpr const char* IRRIK_OZOR_SPIN =
    "tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n";

TEST_P(GameDropMoments, APaylineGameDroppedLeavesNothingRunning)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const int lobbyTweens = SettledLobbyTweens();
    Slots::GameController* game = OpenGame("1", IRRIK_OZOR);
    ASSERT_NE(game, nullptr) << TraceText();
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    // Five of a kind on line 0: the win lines play under the lobby's win popup.
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
    ran = Run(IRRIK_OZOR_SPIN);
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    if (GetParam().moment == Moment::Spin) {
        ASSERT_TRUE(Run("wait 20 frames\n").Ok());
        ASSERT_TRUE(machine.IsSpinning);
    } else {
        ran = Run("wait-popup KindPopup within 10\nwait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    DropAndStep(IRRIK_OZOR, lobbyTweens);
}

TEST_P(GameDropMoments, ACascadeGameDroppedLeavesNothingRunning)
{
    constexpr const char* MAIN_APP = "Tarvolim.WumbriHastel.MainApp";
    const std::string hud = "Slots(Clone)/UIContainer/Canvas_Front/Panel_GameInterface/";
    const std::string front = "Slots(Clone)/UIContainer/Canvas_Front/";
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const int lobbyTweens = SettledLobbyTweens();
    Cascade::GameController* game = TapCascadeTile("Wumbri Hastel", MAIN_APP);
    ASSERT_NE(game, nullptr);
    Cascade::SlotsMachineController& machine = *game->GetSlotsMachineController();
    const Standin::CascadeGameData backend = Standin::WumbriHastelBackendData();
    const int bet = machine.Bets()[0];
    Standin::ScriptedSpin spin;
    spin.sizes = CASCADE_SIZES;
    if (GetParam().moment == Moment::Spin) {
        // A spin with cascade steps, left while its symbols drop.
        spin.stops = FindStops(backend, bet,
                               [](const Standin::CascadeSpin& s) { return s.boards.size() >= 3 && !s.scatterBonus; });
        ASSERT_FALSE(spin.stops.empty());
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_7"].push_back(spin); });
        ran = Run("tap " + hud + "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin\nwait 30 frames\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(machine.IsSpinning());
    } else {
        // A bought bonus: the wheel's popup, left while the wheel turns and its glow pulses.
        spin.stops =
            FindStops(backend, bet, [](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < 20; ++i) d.scriptedSpins["backend_7"].push_back(spin);
        });
        ran = Run("tap " + hud + "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame\ntap " + front +
                  "Popup_BuyBonus/Container/Panel_Main/Panel_Price/Button_Start\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWheelOpen(); })) << TraceText();
        ran = Run("wait 2 frames\ntap " + front + "Popup_BonusGame/Panel_StartBonus/Button_Ok\nwait 1\ntap " + front +
                  "Popup_BonusGame/Panel_BonusGame/Panel_Title/Button_StartWheel\nwait 20 frames\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(machine.IsBonusWheelOpen());
    }
    DropAndStep(MAIN_APP, lobbyTweens);
}

TEST_P(GameDropMoments, AKenoGameDroppedLeavesNothingRunning)
{
    constexpr const char* MAIN_APP = "Tarvolim.Keno.MainApp";
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const int lobbyTweens = SettledLobbyTweens();
    Keno::KenoGame* game = TapKenoTile("Keno", MAIN_APP);
    ASSERT_NE(game, nullptr);
    Keno::UIManager& ui = game->UI();
    ran = Run("tap " + ui.GetPage<Keno::MainPage>()->Self()->Path() + "/Button_Girl\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Keno::GamePage& page = *game->Page();
    const std::string pagePath = page.Self()->Path() + "/";
    for (int n : {5, 15, 25, 35}) {
        ran = Run("tap " + pagePath + "Panel_Game/Panel_Numbers/Cell_" + std::to_string(n) + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    // Three hits: the round ends in the win popup.
    std::vector<int> draw = {5, 15, 25};
    for (int n = 80; draw.size() < 20; --n) draw.push_back(n);
    standin.server->State().With([&](Standin::StateData& d) {
        d.scriptedKenoRounds["keno"].push_back({draw, {70}, {}, std::nullopt});
    });
    ran = Run("tap " + pagePath + "Panel_Down/Button_Play\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    if (GetParam().moment == Moment::Spin) {
        // Left while the balls fall.
        const auto drawn = [&] {
            return KenoTesting::BallObjects(*game->Page(), *KenoTesting::Services(*game).def).size();
        };
        ASSERT_TRUE(FramesUntil([&] { return drawn() >= 5u; })) << TraceText();
        ASSERT_LT(drawn(), 20u);
    } else {
        auto* popup = ui.GetPopup<Keno::MaximumWinPopup>();
        ASSERT_TRUE(FramesUntil([&] { return popup->IsShown(); })) << TraceText();
        ASSERT_TRUE(Run("wait 10 frames\n").Ok());
    }
    DropAndStep(MAIN_APP, lobbyTweens);
}

// A game left in its free games takes the lobby's banner of them ("FREE GAME 1 OF 10") along:
// none shows over the lobby, nor over the game opened next.
TEST_F(GameDropTest, APaylineGameLeftInItsFreeGamesTakesItsBannerAlong)
{
    constexpr const char* DREVIX_PALUVO = "Tarvolim.DrevixPaluvo.MainApp";
    const std::string banner = "CanvasPopupsFront/GameInfoPopup(Clone)";
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_NE(OpenGame("2", DREVIX_PALUVO), nullptr) << TraceText();
    // Bonus symbols on reels 0 to 2: the server flags ten free games, whose spins show none.
    ScriptFlaggedSpin("backend_2", 10, 3);
    ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Engine::SceneManager& scenes = session->GetEngine().Scenes();
    ASSERT_TRUE(FramesUntil([&] { return scenes.FindObject(banner + "/Panel_FreeGame") != nullptr; }, 60 * 30))
        << TraceText();
    ASSERT_TRUE(LeaveGame(DREVIX_PALUVO)) << TraceText();
    EXPECT_EQ(scenes.FindObject(banner), nullptr) << "the game's banner stays over the lobby";
    ASSERT_TRUE(ClosePhoneBonusOffer().Ok()) << TraceText();
    ASSERT_NE(OpenGame("2", DREVIX_PALUVO), nullptr) << TraceText();
    EXPECT_EQ(scenes.FindObject(banner), nullptr) << "the last game's banner stays over the next";
}

INSTANTIATE_TEST_SUITE_P(Moments, GameDropMoments,
                         testing::Values(DropRow{"InTheMiddleOfASpin", Moment::Spin},
                                         DropRow{"InTheMiddleOfAPopup", Moment::Popup}),
                         [](const testing::TestParamInfo<DropRow>& row) { return std::string(row.param.name); });

} // namespace
