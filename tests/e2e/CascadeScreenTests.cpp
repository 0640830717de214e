// The cascade games' screens as the player sees them, compared with pictures checked in beside
// the tests (ScreenPicture.h): a board in the middle of a cascade step, the information popup's
// pay table as the server sends it, the bonus's popups and the board and HUD at 4:3.

#include "CascadeStops.h"
#include "ScreenPicture.h"
#include "SlotGameTest.h"

#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

using namespace Casino::Testing;

namespace {

namespace Cascade = Tarvolim::Cascade;

class CascadeScreenTest : public SlotGameTest {
protected:
    // Opens the cascade game of `tile` from the lobby once its board is built.
    Cascade::GameController* OpenCascade(const char* tile, const char* mainApp)
    {
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        if (!ran.Ok() || !TapTile(tile).Ok()) return nullptr;
        Cascade::GameController* game = nullptr;
        const bool open = FramesUntil([&] {
            Shell::MainApp* app = Game(mainApp);
            game = app ? app->GetGameControllerAs<Cascade::GameController>() : nullptr;
            return game && game->IsStarted() && game->GetSlotsMachineController() &&
                   game->GetSlotsMachineController()->IsBoardBuilt();
        });
        EXPECT_TRUE(open) << TraceText();
        return open ? game : nullptr;
    }

    struct PayTable {
        const char* tile;
        const char* mainApp;
        // The HUD's menu key and its INFO entry, and the popup, below the front canvas.
        const char* menu;
        const char* info;
        const char* popup;
        const char* tabs;
        // The pictures of the first page and (when not null) of the second.
        const char* first;
        const char* second;
    };

    // Opens the information popup from the HUD's menu and compares its pays pages.
    void ExpectPayTable(const PayTable& g)
    {
        Cascade::GameController* game = OpenCascade(g.tile, g.mainApp);
        ASSERT_NE(game, nullptr);
        const std::string front = "Slots(Clone)/UIContainer/Canvas_Front/";
        auto ran = Run("tap " + front + g.menu + "\nwait 2 frames\ntap " + front + g.info + "\nwait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        Casino::Testing::ExpectScreen(*session, g.first);
        ran = Run("tap " + front + g.popup + "/ScrollView_Info/Button_Next\nwait 2 frames\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        if (g.second) Casino::Testing::ExpectScreen(*session, g.second);
        // The tab keys take their taps and the close key hides the popup.
        ran = Run("tap " + front + g.popup + "/" + g.tabs + "/Button_Help\nwait 2 frames\ntap " + front + g.popup +
                  "/" + g.tabs + "/Button_Close\nwait 2 frames\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        const Engine::SceneObject* popup = session->GetEngine().Scenes().FindObjectIncludingInactive(front + g.popup);
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->ActiveSelf());
    }
    struct BonusWheel {
        const char* tile;
        const char* mainApp;
        // Below the front canvas: the HUD's buy-bonus key, the buy popup's start, the wheel's OK
        // and spin keys.
        const char* buyBonus;
        const char* buyStart;
        const char* wheelOk;
        const char* wheelSpin;
        // The turning picture of the wheel below the front canvas.
        const char* wheel;
        // The pictures' names start with this.
        const char* pictures;
    };

    // Buys a bonus and compares the wheel's start panel with the free spins bought, the wheel at
    // rest with its prize under the pointer, and the bonus-win panel with the round's totals.
    void ExpectBonusWheel(const BonusWheel& g)
    {
        Cascade::GameController* game = OpenCascade(g.tile, g.mainApp);
        ASSERT_NE(game, nullptr);
        Cascade::SlotsMachineController& machine = *game->GetSlotsMachineController();
        const std::string front = "Slots(Clone)/UIContainer/Canvas_Front/";
        const std::string name = g.pictures;
        auto ran = Run("tap " + front + g.buyBonus + "\ntap " + front + g.buyStart + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWheelOpen(); })) << TraceText();
        ASSERT_TRUE(Run("wait 1\n").Ok());
        Casino::Testing::ExpectScreen(*session, name + "-bonus-wheel-start");
        ran = Run("tap " + front + g.wheelOk + "\nwait 1\ntap " + front + g.wheelSpin + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(machine.Wheel().IsSpinning());
        ASSERT_TRUE(FramesUntil([&] { return !machine.Wheel().IsSpinning(); }, 3600)) << TraceText();
        // A second into the pause before the prize is counted.
        ASSERT_TRUE(Run("wait 1\n").Ok());
        Casino::Testing::ExpectScreen(*session, name + "-bonus-wheel-prize");
        // The sector drawn under the pointer at rest (sector i rests at 30 i degrees) is the prize
        // added to the 8 free spins and multiplier 1 bought.
        Engine::SceneObject* canvas = session->GetEngine().Scenes().FindObjectIncludingInactive("Canvas_Front");
        ASSERT_NE(canvas, nullptr);
        Engine::Transform* wheel = canvas->GetTransform().Find(g.wheel);
        ASSERT_NE(wheel, nullptr);
        const int sector = static_cast<int>(std::lround(wheel->LocalEulerAngles().z / 30.0f)) % 12;
        const std::pair<int, int> prizes[] = {{41, 1}, {8, 6}, {28, 1}, {8, 3}, {13, 1}, {18, 1}};
        ASSERT_TRUE(FramesUntil([&] { return machine.IsBonusWinPopupShown(); }, 60 * 10)) << TraceText();
        EXPECT_EQ(std::make_pair(machine.FreeSpinsLeft(), machine.Multiplier()), prizes[sector % 6])
            << "sector " << sector;
        ASSERT_TRUE(Run("wait 1\n").Ok());
        Casino::Testing::ExpectScreen(*session, name + "-bonus-win");
    }

    // Opens the buy-bonus popup `popup` from the HUD's key `buyBonus` (both below the front
    // canvas) and compares the screen with `picture`.
    void ExpectBuyBonus(const char* tile, const char* mainApp, const char* buyBonus, const char* popup,
                        const char* picture)
    {
        Cascade::GameController* game = OpenCascade(tile, mainApp);
        ASSERT_NE(game, nullptr);
        auto ran = Run(std::string("tap Slots(Clone)/UIContainer/Canvas_Front/") + buyBonus + "\nwait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        const Engine::SceneObject* shown = session->GetEngine().Scenes().FindObjectIncludingInactive(
            std::string("Slots(Clone)/UIContainer/Canvas_Front/") + popup);
        ASSERT_TRUE(shown && shown->ActiveSelf());
        Casino::Testing::ExpectScreen(*session, picture);
    }

    // The game's board and HUD on a 1024 by 768 screen.
    void ExpectAt4To3(const char* tile, const char* mainApp, const char* picture)
    {
        screenWidth = 1024;
        screenHeight = 768;
        ASSERT_NE(OpenCascade(tile, mainApp), nullptr);
        ASSERT_TRUE(Run("wait 1\n").Ok());
        Casino::Testing::ExpectScreen(*session, picture);
    }
};

} // namespace

// A winning spin's first cascade step: the winning cells blown away, the survivors falling
// into their places and the step's new symbols dropping in from above. The picture is taken a
// fixed number of frames after the step's slide begins, so the frame clock alone places every
// cell.
TEST_F(CascadeScreenTest, WumbriHastelInTheMiddleOfACascadeLooksAsItDid)
{
    Cascade::GameController* game = OpenCascade("Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp");
    ASSERT_NE(game, nullptr);
    Cascade::SlotsMachineController& machine = *game->GetSlotsMachineController();
    const Standin::CascadeGameData backend = Standin::WumbriHastelBackendData();
    const std::vector<int> stops = FindStops(backend, machine.Bets()[0], [](const Standin::CascadeSpin& s) {
        return s.boards.size() >= 3 && !s.scatterBonus && s.boards[0].wins.size() >= 2;
    });
    ASSERT_FALSE(stops.empty());
    Standin::ScriptedSpin spin;
    spin.stops = stops;
    spin.sizes = CASCADE_SIZES;
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_7"].push_back(spin); });
    int slides = 0;
    auto slid = machine.OnStepSlide.Connect([&] { ++slides; });
    auto ran = Run(std::string("tap Slots(Clone)/UIContainer/Canvas_Front/Panel_GameInterface/") +
                   "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return slides > 0; }, 3600)) << TraceText();
    // A quarter of a second into the half-second slide.
    ran = Run("wait 15 frames\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    EXPECT_EQ(slides, 1);
    Casino::Testing::ExpectScreen(*session, "wumbrihastel-mid-cascade");
}

// MENU, then INFO: the pays tab's pages with each symbol's picture and its pays per count
// from the server's pay table, the page keys, the tab bar and the close key over the popup's
// panel, and nothing of the lobby drawn over it.
TEST_F(CascadeScreenTest, WumbriHastelsPayTableLooksAsItDid)
{
    ExpectPayTable({"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp",
                    "Panel_GameInterface/Panel_Bottom/Panel_Setting/Button_Setting",
                    "Panel_GameInterface/Panel_Bottom/Panel_Setting/Panel_SettingMenu/Button_Info", "Popup_GameInfo",
                    "Panel_Tab", "wumbrihastel-pay-table", "wumbrihastel-pay-table-2"});
}

TEST_F(CascadeScreenTest, IsmorelVantuQuobelsPayTableLooksAsItDid)
{
    ExpectPayTable({"Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp",
                    "GameInterfacePage/Panel_Bottom/LinesBlock/Button_Setting",
                    "GameInterfacePage/Panel_Bottom/LinesBlock/SettingMenu/Button_Info", "GameInfoPopup",
                    "Panel_Buttons", "ismorelvantuquobel-pay-table", nullptr});
}

// A bought bonus: the start panel, the wheel at rest and the bonus-win panel, each over the veil
// that dims the board, the HUD and the lobby's jackpot bar.
TEST_F(CascadeScreenTest, WumbriHastelsBonusWheelAndItsPanelsLookAsTheyDid)
{
    ExpectBonusWheel({"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp",
                      "Panel_GameInterface/Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame",
                      "Popup_BuyBonus/Container/Panel_Main/Panel_Price/Button_Start",
                      "Popup_BonusGame/Panel_StartBonus/Button_Ok",
                      "Popup_BonusGame/Panel_BonusGame/Panel_Title/Button_StartWheel",
                      "Popup_BonusGame/Panel_BonusGame/Wheel_Mask/Image_Wheel", "wumbrihastel"});
}

TEST_F(CascadeScreenTest, IsmorelVantuQuobelsBonusWheelAndItsPanelsLookAsTheyDid)
{
    ExpectBonusWheel({"Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp",
                      "GameInterfacePage/Panel_Bottom/LinesBlock/FeatureBuyPanel/Button_BuyBonusGame",
                      "BuyBonusPopup/Container/Panel_Main/Panel_Price/Button_Start",
                      "BonusGamePopup/StartBonusPanel/Button_Ok",
                      "BonusGamePopup/Panel_BonusGame/Background/Button_StartWheelSpin",
                      "BonusGamePopup/Panel_BonusGame/Wheel_Mask/Image_Wheel", "ismorelvantuquobel"});
}

// The buy-bonus popup with the bonus's price: its framed panel over the veil that dims the board,
// the HUD and the lobby's jackpot bar.
TEST_F(CascadeScreenTest, WumbriHastelsBuyBonusPopupLooksAsItDid)
{
    ExpectBuyBonus("Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp",
                   "Panel_GameInterface/Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame",
                   "Popup_BuyBonus", "wumbrihastel-buy-bonus");
}

TEST_F(CascadeScreenTest, IsmorelVantuQuobelsBuyBonusPopupLooksAsItDid)
{
    ExpectBuyBonus("Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp",
                   "GameInterfacePage/Panel_Bottom/LinesBlock/FeatureBuyPanel/Button_BuyBonusGame", "BuyBonusPopup",
                   "ismorelvantuquobel-buy-bonus");
}

// At 4:3, where the front canvas is taller than the game's 16:9: the HUD's bottom panels keep to
// the foot of the screen, with no band under them.
TEST_F(CascadeScreenTest, WumbriHastelsBoardAndHudAt4To3LookAsTheyDid)
{
    ExpectAt4To3("Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", "wumbrihastel-4x3");
}

TEST_F(CascadeScreenTest, IsmorelVantuQuobelsBoardAndHudAt4To3LookAsTheyDid)
{
    ExpectAt4To3("Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp", "ismorelvantuquobel-4x3");
}
