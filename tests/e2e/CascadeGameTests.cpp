// The cascade games from the lobby against the stand-in: each opens from its tile, plays a
// spin with several cascade steps whose balances the server holds, an autoplay run stopped by
// its loss limit, and a bought bonus through the wheel to its free spins, each started from the
// HUD's and the popups' buttons.

#include "CascadeStops.h"
#include "SlotGameTest.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/testing/ShownCells.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "tools/standin/CascadeBackend.h"

using namespace Casino::Testing;

namespace {

namespace Cascade = Tarvolim::Cascade;

} // namespace

TEST_F(SlotGameTest, EachCascadeGamePlaysItsStepsAndABoughtBonusFromTheLobby)
{
    struct Listed {
        const char* tile;
        const char* mainApp;
        Standin::CascadeGameData backend;
        // The HUD below the front canvas and its buttons below it.
        std::string hud, spin, autoplay, buyBonus, win, balance;
        // The message popup and the game information popup below the front canvas, and the
        // row of each autoplay setting in it.
        std::string info, gameInfo, autoplayRow;
        // The buy-bonus popup's start, the wheel's OK and spin buttons and the announcement's
        // start, below the front canvas.
        std::string buyStart, wheelOk, wheelSpin, bonusWinStart;
        // The game's own description: its board's geometry and art, and its HUD.
        Cascade::CascadeDef def;
    };
    const Listed games[] = {
        {"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", Standin::WumbriHastelBackendData(),
         "Slots(Clone)/UIContainer/Canvas_Front/Panel_GameInterface/", "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin",
         "Panel_Bottom/Panel_ButtonSpin/Button_StartAutoSpin",
         "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame",
         "Panel_Bottom/Panel_Label/Label_Win/Text_WinValue", "Panel_Bottom/Panel_Label/Label_Entries/Text_EntriesValue",
         "Popup_Info", "Popup_GameInfo",
         // Spelled with a Cyrillic capital Es as the reference's templates have it.
         "Panel_\u0421ustomization", "Popup_BuyBonus/Container/Panel_Main/Panel_Price/Button_Start",
         "Popup_BonusGame/Panel_StartBonus/Button_Ok", "Popup_BonusGame/Panel_BonusGame/Panel_Title/Button_StartWheel",
         "Popup_BonusWin/Container/Button_StartSpin", Tarvolim::WumbriHastel::WumbriHastelDef()},
        {"Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp", Standin::IsmorelVantuQuobelBackendData(),
         "Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/", "Panel_Right/Button_StartSpin",
         "Panel_Right/Button_AutoSpin", "Panel_Bottom/LinesBlock/FeatureBuyPanel/Button_BuyBonusGame",
         "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue", "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue",
         "InfoPopup", "GameInfoPopup", "Image_Background",
         "BuyBonusPopup/Container/Panel_Main/Panel_Price/Button_Start", "BonusGamePopup/StartBonusPanel/Button_Ok",
         "BonusGamePopup/Panel_BonusGame/Background/Button_StartWheelSpin", "BonusWinPopup/Container/Button_StartSpin",
         Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef()},
    };
    const std::string front = "Slots(Clone)/UIContainer/Canvas_Front/";
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();

    for (const Listed& g : games) {
        SCOPED_TRACE(g.tile);
        ran = TapTile(g.tile);
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        Cascade::GameController* game = nullptr;
        ASSERT_TRUE(FramesUntilItComes([&] {
            game = states.GetAppState() == Lobby::AppState::GAME && Game(g.mainApp)
                       ? Game(g.mainApp)->GetGameControllerAs<Cascade::GameController>()
                       : nullptr;
            return game && game->IsStarted() && game->GetSlotsMachineController() &&
                   game->GetSlotsMachineController()->IsBoardBuilt();
        })) << TraceText();
        Cascade::SlotsMachineController& machine = *game->GetSlotsMachineController();
        auto [balance, win] = StoredBalances(ADA);
        EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(balance));
        ran = Run("expect-text-at " + g.hud + g.balance + " " + std::to_string(balance) + "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();

        // A spin with at least two cascade steps.
        const int bet = machine.Bets()[0];
        const std::vector<int> stops = FindStops(
            g.backend, bet, [](const Standin::CascadeSpin& s) { return s.boards.size() >= 3 && !s.scatterBonus; });
        ASSERT_FALSE(stops.empty());
        const Standin::CascadeSpin expected = Standin::ComputeCascadeSpin(g.backend, stops, CASCADE_SIZES, bet, 1);
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        spin.sizes = CASCADE_SIZES;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_7"].push_back(spin); });
        std::vector<double> earned;
        auto done = machine.OnSpinDone.Connect([&](double e, float) { earned.push_back(e); });
        std::size_t slides = 0;
        auto slid = machine.OnStepSlide.Connect([&] { ++slides; });
        ran = Run("tap " + g.hud + g.spin + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(machine.IsSpinning());
        ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); }, 3600)) << TraceText();
        EXPECT_EQ(earned, std::vector<double>{static_cast<double>(expected.reward)});
        EXPECT_EQ(slides, expected.boards.size() - 1);
        // The board shows the server's last board.
        Engine::SceneObject* board = session->GetEngine().Scenes().FindObject("SlotMachine_Screen_NEW");
        ASSERT_NE(board, nullptr);
        for (std::size_t k = 0; k < 6; ++k) {
            const Engine::Transform* slots = board->GetTransform().Find("SlotsColumn_" + std::to_string(k) + "/Slots");
            ASSERT_NE(slots, nullptr);
            EXPECT_EQ(CascadeTesting::Shown(g.def, *slots, CASCADE_SIZES[k], false).icons,
                      CascadeTesting::Icons(g.def, expected.boards.back().reels[k]))
                << "column " << k;
        }
        balance -= machine.TotalBet();
        win += expected.reward;
        EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win));
        EXPECT_EQ(game->GetPlayerMoney().Money(), static_cast<double>(balance));
        EXPECT_EQ(game->GetPlayerMoney().TotalWinMoney(), static_cast<double>(win));
        ASSERT_TRUE(FramesUntil([&] { return !machine.IsWinnerPopupShown() && machine.EndedSpinning(); }, 1200));
        // The win label has counted up to the spin's reward.
        ran = Run("wait 3\nexpect-text-at " + g.hud + g.win + " " + std::to_string(expected.reward) + "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();

        // An autoplay run from the panel with a loss budget of one total bet: its first losing
        // spin uses it up.
        const std::vector<int> losingStops =
            FindStops(g.backend, bet, [](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
        spin.stops = losingStops;
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < 5; ++i) d.scriptedSpins["backend_7"].push_back(spin);
        });
        const std::string autoPanel = front + g.gameInfo + "/Panel_Auto/";
        ran = Run("tap " + g.hud + g.autoplay + "\ntap " + autoPanel + "Panel_NumberSpins/" + g.autoplayRow +
                  "/Button_Increase\ntap " + autoPanel + "Panel_LossLimit/" + g.autoplayRow + "/Button_Increase\n" +
                  "expect-text-at " + autoPanel + "Panel_NumberSpins/" + g.autoplayRow + "/Text_AutoSpinsValue 5\n" +
                  "tap " + autoPanel + "Button_Start\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(machine.AutoSpin());
        // The run's first spin is under way: the stop key counts the four left.
        ran = Run("expect-text-at " + g.hud + g.def.hud.stopAutoplay + "/" + g.def.hud.autoplayCount + " 4\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();
        ASSERT_TRUE(FramesUntil([&] { return !machine.AutoSpin() && machine.EndedSpinning(); }, 3600)) << TraceText();
        // The message popup tells why; its OK closes it.
        const std::string info = front + g.info + "/";
        ran = Run("expect-text-at " + info + "Text_Title \"Auto play information\"\nexpect-text-at " + info +
                  "Text_Info \"Auto play has stopped due to:\\n- loss limit reached\"\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ran = Run("tap " + info + "Button_Ok\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        const Engine::SceneObject* infoPopup =
            session->GetEngine().Scenes().FindObjectIncludingInactive(front + g.info);
        ASSERT_NE(infoPopup, nullptr);
        EXPECT_FALSE(infoPopup->ActiveSelf());
        balance -= machine.TotalBet();
        EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win));
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_7"].clear(); });

        // The bought bonus through the wheel to its free spins, which lose.
        spin.stops = losingStops;
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < 50; ++i) d.scriptedSpins["backend_7"].push_back(spin);
        });
        const float price = machine.CurrentBonusGamePrice();
        ran = Run("tap " + g.hud + g.buyBonus + "\ntap " + front + g.buyStart + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWheelOpen(); })) << TraceText();
        ran = Run("wait 2 frames\ntap " + front + g.wheelOk + "\nwait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ExpectNoObjectNamesOnScreen(*session, std::string(g.tile) + "'s bonus wheel");
        ran = Run("wait 2 frames\ntap " + front + g.wheelSpin + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWinPopupShown(); }, 3600)) << TraceText();
        const int freeSpins = machine.FreeSpinsLeft();
        EXPECT_EQ(freeSpins, machine.Wheel().Prize().freeSpins);
        ran = Run("wait 2 frames\ntap " + front + g.bonusWinStart + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return machine.FreeSpinsLeft() == -1 && machine.EndedSpinning(); }, 60 * 60 * 10))
            << TraceText();
        balance -= static_cast<std::int64_t>(std::llround(price));
        EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win));
        EXPECT_EQ(game->GetPlayerMoney().Money(), static_cast<double>(balance));
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_7"].clear(); });

        Tarvolim::Ondrith::Common::GameHolderTool::ThrowGameActionEvent(
            Tarvolim::Ondrith::Common::EventType::LoadLobby);
        ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && !Game(g.mainApp); }))
            << TraceText();
        ran = Run("wait-page SceneLobbyPage within 5\nwait 2\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ran = ClosePhoneBonusOffer();
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}
