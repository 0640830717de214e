// Screens as the player sees them, compared with pictures checked in beside the tests
// (ScreenPicture.h).

#include "games/slots/payline/tests/GameViews.h"
#include "ScreenPicture.h"
#include "SlotGameTest.h"

#include "app/Session.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/payline/TilePickPage.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoFortuneWheel.h"
#include "games/keno/framework/testing/BallsShown.h"
#include "games/keno/framework/testing/FortuneWheelShown.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "tools/standin/KenoBackend.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>

using namespace Casino::Testing;

namespace {

class ScreenTest : public SlotGameTest {
protected:
    void ExpectScreen(const std::string& name) { Casino::Testing::ExpectScreen(*session, name); }

    // Opens the payline game from its list entry, plays one spin of `route` stopping at `stops`,
    // and returns what it earned (nothing when a step fails, reported).
    std::optional<double> SpinOnce(const char* folder, const char* listId, const char* mainApp, const char* route,
                                   std::vector<int> stops)
    {
        Slots::GameController* game = EnterGame(folder, listId, mainApp);
        if (!game) return std::nullopt;
        std::vector<double> earned;
        game->GetSlotsMachineController()->OnSpinDone.Add([&](double e) { earned.push_back(e); });
        Standin::ScriptedSpin spin;
        spin.stops = std::move(stops);
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[route].push_back(spin); });
        auto ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        EXPECT_TRUE(ran.Ok() && FramesUntil([&] { return !earned.empty(); })) << TraceText();
        if (earned.empty() || !Run("wait 1\n").Ok()) return std::nullopt;
        return earned.back();
    }

    // Queues `spins` on the stand-in's `route`, presses spin and waits until the front canvas's
    // `view` shows, then a second more; the view, or nothing when a step fails (reported).
    Engine::Transform* SpinUntilShown(Slots::GameController& game, const char* route,
                                      const std::vector<Standin::ScriptedSpin>& spins, const char* view)
    {
        Engine::Transform* shown = FrontCanvasOf(game) ? FrontCanvasOf(game)->GetTransform().Find(view) : nullptr;
        EXPECT_NE(shown, nullptr) << view;
        if (!shown) return nullptr;
        standin.server->State().With([&](Standin::StateData& d) {
            for (const auto& spin : spins) d.scriptedSpins[route].push_back(spin);
        });
        auto ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        const bool open = ran.Ok() && FramesUntil([&] { return shown->GetSceneObject().ActiveSelf(); }, 60 * 10);
        EXPECT_TRUE(open) << TraceText();
        return open && Run("wait 1\n").Ok() ? shown : nullptr;
    }

    // Waits until the first win frame's border shows, then half a second more.
    void WaitUntilTheFirstFrameLit()
    {
        Engine::SceneObject* frame = session->GetEngine().Scenes().FindObjectIncludingInactive("WinFrame_1");
        ASSERT_NE(frame, nullptr);
        Engine::Transform* border = frame->GetTransform().Find("Frame");
        ASSERT_NE(border, nullptr);
        auto* renderer = border->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(
            FramesUntil([&] { return border->GetSceneObject().ActiveInHierarchy() && renderer->Enabled(); }, 60 * 5))
            << TraceText();
        ASSERT_TRUE(Run("wait 0.5\n").Ok());
    }

    // Waits until the front canvas's free-spin total shows, then a second more, and compares the
    // screen with the fixture `name`.
    void ExpectTheTotal(Slots::GameController& game, const std::string& name)
    {
        Engine::Transform* total =
            FrontCanvasOf(game) ? FrontCanvasOf(game)->GetTransform().Find("WinnerPopup") : nullptr;
        ASSERT_NE(total, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return total->GetSceneObject().ActiveSelf(); }, 60 * 90)) << TraceText();
        ASSERT_TRUE(Run("wait 1\n").Ok());
        ExpectScreen(name);
    }

    // Opens zirwelQuamble and plays the spin whose bonus symbols on reels 0 and 1 the server
    // flags: `game` and its match-three page, once the page shows.
    void OpenTheTilePick(Slots::GameController*& game, Engine::Transform*& page)
    {
        game = EnterGame("zirwel_quamble", "36", "Tarvolim.zirwelQuamble.MainApp");
        ASSERT_NE(game, nullptr);
        Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
        page = FrontCanvasOf(*game) ? FrontCanvasOf(*game)->GetTransform().Find("BonusGame") : nullptr;
        ASSERT_NE(page, nullptr);
        Standin::ScriptedSpin flagged;
        flagged.stops = {5, 6, 0, 0, 0};
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_2"].push_back(flagged); });
        auto ran = Run(std::string("tap ") + HUD + machine.Def().hud.startButton + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return page->GetSceneObject().ActiveSelf(); }, 60 * 30)) << TraceText();
    }

    // Opens the keno game from its tile once its page shows.
    Tarvolim::Keno::KenoGame* OpenKeno(const char* tile, const char* mainApp)
    {
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        return ran.Ok() ? TapKenoTile(tile, mainApp) : nullptr;
    }

    // Presses `key` on the keno start page once it has come in (1.5 s) and lets what it opens come in.
    bool PressOnTheStartPage(Tarvolim::Keno::KenoGame& game, const std::string& key)
    {
        const std::string main = game.UI().GetPage<Tarvolim::Keno::MainPage>()->Self()->Path();
        return Run("wait 1.5\ntap " + main + "/" + key + "\nwait 1\n").Ok();
    }

    // Waits until the round's win popup `Popup` has faded in.
    template <class Popup>
    void WaitForWinPopup(Tarvolim::Keno::KenoGame& game)
    {
        auto* popup = game.UI().GetPopup<Popup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return popup->IsShown(); }, 60 * 10)) << TraceText();
        ASSERT_TRUE(Run("wait 1\n").Ok());
    }

    // Presses play for the round the stand-in's `route` draws as `balls` with the bonus balls `bonus`.
    void Play(Tarvolim::Keno::KenoGame& game, const char* route, std::vector<int> balls, std::vector<int> bonus)
    {
        standin.server->State().With([&](Standin::StateData& d) {
            d.scriptedKenoRounds[route].push_back({std::move(balls), std::move(bonus), {}, std::nullopt});
        });
        const std::string play = game.Page()->Self()->Path() + "/" + KenoTesting::Services(game).def->paths.play;
        ASSERT_TRUE(Run("tap " + play + "\n").Ok()) << TraceText();
    }

    // Taps `numbers` on the game page of `cells`.
    void Pick(Tarvolim::Keno::KenoGame& game, const std::string& cells, const std::vector<int>& numbers)
    {
        const std::string page = game.Page()->Self()->Path();
        for (int n : numbers) ASSERT_TRUE(Run("tap " + page + cells + "Cell_" + std::to_string(n) + "\n").Ok());
    }

    // Picks `numbers` on the game page of `cells`, plays the round the stand-in's `route` draws as
    // `balls` with the bonus balls `bonus`, and waits until the last ball is out.
    void DrawRound(Tarvolim::Keno::KenoGame& game, const std::string& cells, const std::vector<int>& numbers,
                   const char* route, std::vector<int> balls, std::vector<int> bonus)
    {
        ASSERT_NO_FATAL_FAILURE(Pick(game, cells, numbers));
        ASSERT_NO_FATAL_FAILURE(Play(game, route, std::move(balls), std::move(bonus)));
        ASSERT_TRUE(FramesUntil(
            [&] { return KenoTesting::BallObjects(*game.Page(), *KenoTesting::Services(game).def).size() == 20u; },
            3600))
            << TraceText();
        ASSERT_TRUE(Run("wait 1\n").Ok());
    }
};

} // namespace

// What reads as an object's name on a screen, and what reads as the game's words.
TEST(ScreenNames, ATextIsAnObjectsNameByItsNamingOrAnObjectOfThatName)
{
    struct Case {
        const char* text;
        bool name;
    };
    const std::set<std::string> objects{"Lucky", "SPIN", "Text"};
    const Case cases[] = {
        {"bomb_range", true},
        {"Image_Background", true},
        {"Text_Caption", true},
        {"font_bomb_counter_0", true},
        {"Lucky", true}, // an object of the scene by that name
        {"Text", true},
        {"SPIN", false},     // a caption in capitals names no object, whatever its name
        {"Operator", false}, // a word no object is named
        {"12.50", false},
        {"Irrik Ozor", false},
        {"NOT ENOUGH ENTRIES FOR THIS BET", false},
        {"12:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(!ObjectNameReason({c.text}, objects).empty(), c.name);
    }
}

TEST_F(ScreenTest, TheSignInPageAndTheLobbyLookAsTheyDid)
{
    StartSession();
    auto ran = Run("wait-page LoginPage\nwait-text \"CONNECTED TO SERVER\"\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("sign-in");
    ran = Run(EnterLobbySteps(ADA) + "wait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("lobby");
    // 5 s after the page shows, the marquee message starts across its bar from the right, on one
    // line as wide as its text.
    ran = Run("wait 17\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("lobby-message-line");
}

// The lost connection's banner with its countdown, both lines in its panel: over the lobby, and
// over Irrik Ozor below the jackpot bar, which it leaves whole.
TEST_F(ScreenTest, TheLostConnectionBannerOverTheLobbyAndOverAGameLooksAsItDid)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    LoseTheServer();
    ran = Run("wait-text \"RECONNECT IN 10\" within 3\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("lobby-connection-lost");
    // Back, then into the game, and lost again there.
    Faults().Clear();
    ran = Run("wait-no-popup GameInfoPopup within 12\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_NE(OpenGame("1", "Tarvolim.IrrikOzor.MainApp"), nullptr) << TraceText();
    ran = Run("wait 1\n");
    ASSERT_TRUE(ran.Ok());
    LoseTheServer();
    ran = Run("wait-text \"RECONNECT IN 10\" within 3\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("irrikozor-connection-lost");
}

TEST_F(ScreenTest, IrrikOzorsReelsAfterASpinAndItsBigWinPopupLookAsTheyDid)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Slots::GameController* game = OpenGame("1", "Tarvolim.IrrikOzor.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();

    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    auto spinAt = [&](std::vector<int> stops) {
        Standin::ScriptedSpin spin;
        spin.stops = std::move(stops);
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
        const std::size_t before = earned.size();
        auto tapped = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
        ASSERT_TRUE(tapped.Ok()) << tapped.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return earned.size() > before; })) << TraceText();
    };

    // A spin that wins nothing: the reels as they stopped.
    spinAt({0, 0, 0, 0, 0});
    EXPECT_EQ(earned.back(), 0);
    ExpectScreen("irrikozor-reels");

    // Symbol 8 across the stop line: five of a kind worth over twenty bets, so the lobby's
    // five-of-a-kind popup comes first and the big-win popup after it.
    ran = Run("wait 2\n");
    ASSERT_TRUE(ran.Ok());
    spinAt({8, 7, 8, 9, 5});
    ran = Run("wait-popup KindPopup within 5\nwait-no-popup KindPopup within 15\n"
              "wait-popup SuperWin20Popup within 5\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("big-win-popup");
}

// One scene of the stand-in's pictures drawn each way the components say: a sliced panel,
// a symbol of the icons atlas filled radially to a half, a mask clipping a child larger
// than itself, a tinted and half transparent image over others, and a turned, flipped
// sprite in the world under the canvas.
TEST(ScreenPictures, TheComponentsLayOutTheStandInsPicturesAsBefore)
{
    Engine::Runtime engine;
    engine.GetPlatform().GetScreen().SetSize(640, 360);
    auto loaded = Engine::AssetBundle::LoadFromFile(
        std::filesystem::path(CASINO_STANDIN_BUNDLES) / "ismorel_vantu_quobel" / "databundle", engine.Templates());
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    Engine::AssetBundle& bundle = *loaded.Value();
    const auto* block = bundle.LoadAsset<Engine::SpriteAsset>("images/itembackground/2");
    const auto* frame = bundle.LoadAsset<Engine::SpriteAsset>("images/animations/gameplay/winnerframe/layer3/layer3_0");
    const auto* icons = bundle.LoadAsset<Engine::SpriteAtlasAsset>("images/icons/icons");
    ASSERT_TRUE(block && frame && icons);
    const Engine::SpritePtr symbol = icons->Atlas()->GetSprite("Layer5");
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(symbol->Picture(), nullptr) << "the atlas's sprites are cut from its sheet";
    // The block's picture sliced 24 pixels in from each edge.
    const auto sliced = std::make_shared<const Engine::Sprite>(
        "block-sliced", block->GetSprite()->PixelSize(), 100.0f, Engine::Vector2{0.5f, 0.5f},
        Engine::SpriteArt{block->Image(), std::nullopt, Engine::SpriteBorder{24, 24, 24, 24}});

    Engine::Scene& scene = engine.Scenes().CreateScene("Pictures");
    Engine::SceneObject& eye = scene.CreateRoot("Camera");
    Engine::Camera& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.orthographicSize = 1.8f; // 100 px a unit
    camera.backgroundColor = {0.1f, 0.1f, 0.15f, 1};
    Engine::SceneObject& turned = scene.CreateRoot("Turned");
    turned.GetTransform().SetLocalPosition({2.2f, -0.9f, 0});
    turned.GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto& world = turned.AddComponent<Engine::SpriteRenderer>();
    world.SetSprite(frame->GetSprite());
    world.flipX = true;

    Engine::SceneObject& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<Engine::Canvas>();
    auto image = [&](Engine::SceneObject& parent, const std::string& name, Engine::Vector2 at, Engine::Vector2 size,
                     Engine::SpritePtr sprite) -> Engine::Image& {
        Engine::SceneObject& o = parent.CreateChild(name);
        o.AddComponent<Engine::RectTransform>().sizeDelta = size;
        o.GetTransform().SetLocalPosition({at.x, at.y, 0});
        Engine::Image& i = o.AddComponent<Engine::Image>();
        i.SetSprite(std::move(sprite));
        return i;
    };
    image(canvas, "Panel", {-200, 60}, {220, 200}, sliced).type = Engine::ImageType::Sliced;
    Engine::Image& timer = image(canvas, "Timer", {20, 80}, {140, 140}, symbol);
    timer.type = Engine::ImageType::Filled;
    timer.fillOrigin = 2;
    timer.SetFillAmount(0.5f);
    Engine::Image& window = image(canvas, "Window", {200, 80}, {120, 120}, block->GetSprite());
    window.GetSceneObject().AddComponent<Engine::Mask>();
    Engine::Image& inside = image(window.GetSceneObject(), "Inside", {40, -40}, {160, 160}, symbol);
    inside.preserveAspect = true;
    image(canvas, "Under", {-60, -110}, {200, 90}, block->GetSprite());
    Engine::Image& veil = image(canvas, "Veil", {-20, -120}, {200, 90}, icons->Atlas()->GetSprite("Layer2"));
    veil.color = {1.0f, 0.6f, 0.2f, 0.5f};

    Engine::FrameDrawer drawer(engine.Scenes(), engine.Render());
    engine.Ui().UpdateCanvases();
    ASSERT_TRUE(drawer.Draw());
    ExpectPicture(drawer.Pixels(), "pictures");
}

TEST_F(ScreenTest, WumbriHastelsBoardAfterASpinLooksAsItDid)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ran = TapTile("Wumbri Hastel");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Tarvolim::Cascade::GameController* game = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        Shell::MainApp* app = Game("Tarvolim.WumbriHastel.MainApp");
        game = app ? app->GetGameControllerAs<Tarvolim::Cascade::GameController>() : nullptr;
        return game && game->IsStarted() && game->GetSlotsMachineController() &&
               game->GetSlotsMachineController()->IsBoardBuilt();
    })) << TraceText();
    Tarvolim::Cascade::SlotsMachineController& machine = *game->GetSlotsMachineController();

    Standin::ScriptedSpin spin;
    spin.stops = {3, 5, 7, 9, 11, 13, 1};
    spin.sizes = {4, 3, 2, 2, 3, 4};
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_7"].push_back(spin); });
    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(FramesUntil([&] { return machine.EndedSpinning() && !machine.IsWinnerPopupShown(); }, 3600))
        << TraceText();
    ran = Run("wait 4\n");
    ASSERT_TRUE(ran.Ok());
    ExpectScreen("wumbrihastel-board");
}

TEST_F(ScreenTest, DrevixPaluvosReelsWithAWinningLineLookAsTheyDid)
{
    // Three of symbol 4 on the stop line of reels 0 to 2: the middle line pays.
    const std::optional<double> earned =
        SpinOnce("drevix_paluvo", "2", "Tarvolim.DrevixPaluvo.MainApp", "backend_2", {14, 15, 14, 0, 0});
    ASSERT_TRUE(earned);
    EXPECT_GT(*earned, 0);
    ExpectScreen("drevixpaluvo-win");
    // The blink lights the line's frames: each winning symbol inside its border, in the line's colour.
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheFirstFrameLit());
    ExpectScreen("drevixpaluvo-win-frame-lit");
}

// Three bonus symbols on DrevixPaluvo's stop line: each plays its frames under the shell view,
// and none leaves its cell empty.
TEST_F(ScreenTest, DrevixPaluvosBonusSymbolsLookAsTheyDid)
{
    ASSERT_TRUE(SpinOnce("drevix_paluvo", "2", "Tarvolim.DrevixPaluvo.MainApp", "backend_2", {5, 6, 7, 0, 0}));
    ExpectScreen("drevixpaluvo-bonus-symbols");
}

// DrevixPaluvo's total after a round of free spins on the framed win panel: its veil over the
// whole screen, the HUD and the lobby's panels too.
TEST_F(ScreenTest, DrevixPaluvosFreeGamesTotalLooksAsItDid)
{
    Slots::GameController* game = EnterGame("drevix_paluvo", "2", "Tarvolim.DrevixPaluvo.MainApp");
    ASSERT_NE(game, nullptr);
    ScriptFlaggedSpin("backend_2", 5);
    auto ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectTheTotal(*game, "drevixpaluvo-free-games-total");
}

// A payline slot at 4:3, where its front canvas fits the width: the HUD at the foot of the screen.
TEST_F(ScreenTest, IrrikOzorsReelsAndHudAt4To3LookAsTheyDid)
{
    screenWidth = 1024;
    screenHeight = 768;
    ASSERT_TRUE(SpinOnce("irrikozor", "1", "Tarvolim.IrrikOzor.MainApp", "backend_1", {0, 0, 0, 0, 0}));
    ExpectScreen("irrikozor-4x3");
}

// AnthrokWivvel while its reels turn, its machine of tall cells with its frame below the
// jackpot bar.
TEST_F(ScreenTest, AnthrokWivvelsReelsMidSpinLookAsTheyDid)
{
    Slots::GameController* game = EnterGame("anthrok_wivvel", "20", "Tarvolim.AnthrokWivvel.MainApp");
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    Standin::ScriptedSpin spin;
    spin.stops = {0, 0, 0, 0, 0};
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_2"].push_back(spin); });
    ASSERT_TRUE(Run(std::string("tap ") + HUD + machine.Def().hud.startButton + "\n").Ok()) << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return machine.IsSpinning; }, 60 * 5)) << TraceText();
    ASSERT_TRUE(Run("wait 0.4\n").Ok());
    ASSERT_TRUE(machine.IsSpinning);
    ExpectScreen("anthrokwivvel-mid-spin");
}

// IrrikOzor's BUY key: the lobby's cashier over the game, framed over a veil.
TEST_F(ScreenTest, IrrikOzorsCashierPopupLooksAsItDid)
{
    Slots::GameController* game = EnterGame("irrikozor", "1", "Tarvolim.IrrikOzor.MainApp");
    ASSERT_NE(game, nullptr);
    auto ran = Run(std::string("tap ") + HUD + game->GetSlotsMachineController()->Def().hud.buyButton +
                   "\nwait-popup PurchasesPopup within 5\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("irrikozor-cashier-popup");
}

// Quendrilo's reels after a spin: the pick-a-coin base's symbols.
TEST_F(ScreenTest, QuendrilosReelsAfterASpinLookAsTheyDid)
{
    ASSERT_TRUE(SpinOnce("quendrilo", "29", "Tarvolim.Quendrilo.MainApp", "backend_3", {3, 7, 11, 2, 5}));
    ExpectScreen("quendrilo-reels");
}

// Quendrilo's pick-a-coin page after a flagged spin, its first coin tapped: every coin's prize
// shown, each the free spins' caption above its count and its multiplier below, the tapped coin
// grown in the middle; then the prize panel with its title, count and multiplier.
TEST_F(ScreenTest, QuendrilosPickedCoinAndItsPrizeLookAsTheyDid)
{
    Slots::GameController* game = EnterGame("quendrilo", "29", "Tarvolim.Quendrilo.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    ScriptFlaggedSpin("backend_3", 100);
    Engine::Transform* page = FrontCanvasOf(*game)->GetTransform().Find("BonusGame");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n").Ok()) << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return page->GetSceneObject().ActiveSelf(); }, 60 * 20)) << TraceText();
    // The coin's move and growth take 1 s; the coins fade from 2.5 s, the panel has come in by 5.5 s.
    auto ran = Run("wait 1\ntap Slots(Clone)/UIContainer/Canvas_Front/BonusGame/Panel_Items/Coin_1\nwait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("quendrilo-coins-shown");
    ASSERT_TRUE(Run("wait 3.7\n").Ok());
    ExpectScreen("quendrilo-coin-prize");
}

// EfroskTolluVamri's reels after three symbols 0 on the stop line: the lit frames over their symbols, nothing over
// the machine and no symbol outside its rows; then its settings menu open over the right-hand keys.
TEST_F(ScreenTest, EfroskTolluVamrisReelsAndItsMenuLookAsTheyDid)
{
    const std::optional<double> earned =
        SpinOnce("efrosk_ruzzik", "35", "Tarvolim.EfroskTolluVamri.MainApp", "backend_1", {31, 1, 0, 0, 0});
    ASSERT_TRUE(earned);
    EXPECT_GT(*earned, 0);
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheFirstFrameLit());
    ExpectScreen("efrosktolluvamri-reels");
    ASSERT_TRUE(Run(std::string("tap ") + HUD + "Button_Settings\nwait 1\n").Ok()) << TraceText();
    ExpectScreen("efrosktolluvamri-menu");
}

// IrrikOzor's settings menu at 16:9, over the right-hand keys below its key and beside the
// reels, then the first page of its pay table: each symbol above its amounts at the bet.
TEST_F(ScreenTest, IrrikOzorsMenuAndPayTableLookAsTheyDid)
{
    Slots::GameController* game = EnterGame("irrikozor", "1", "Tarvolim.IrrikOzor.MainApp");
    ASSERT_NE(game, nullptr);
    const auto& hud = game->GetSlotsMachineController()->Def().hud;
    // Once the jackpot bar has counted up to its values.
    ASSERT_TRUE(Run(std::string("wait 4\ntap ") + HUD + hud.settingsButton + "\nwait 1\n").Ok()) << TraceText();
    ExpectScreen("irrikozor-menu");
    ASSERT_TRUE(Run(std::string("tap ") + HUD + hud.settingsMenu + "/Button_Info\nwait 1\n").Ok()) << TraceText();
    ExpectScreen("irrikozor-pay-table");
    // The page marks: the mark of the page shown lit, the others plain.
    Engine::Transform* marks = FrontCanvasOf(*game)->GetTransform().Find("GameInfoPopup/CurrentScreen_Panel");
    ASSERT_NE(marks, nullptr);
    auto lit = [&] {
        std::string shown;
        for (Engine::Toggle* mark : marks->GetSceneObject().GetComponentsInChildren<Engine::Toggle>(false)) {
            const Engine::Graphic* check = mark->CheckGraphic();
            shown += !check ? '?' : check->EffectiveAlpha() > 0.5f ? '1' : '0';
        }
        return shown;
    };
    EXPECT_EQ(lit(), "100");
    ASSERT_TRUE(Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInfoPopup/Button_Next\nwait 1\n").Ok())
        << TraceText();
    EXPECT_EQ(lit(), "010");
    ExpectScreen("irrikozor-pay-table-2");
}

// WumbriHastel's settings menu at 16:9: beside the board, right of its line numbers.
TEST_F(ScreenTest, WumbriHastelsMenuLooksAsItDid)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(TapTile("Wumbri Hastel").Ok()) << TraceText();
    ASSERT_TRUE(FramesUntil([&] {
        Shell::MainApp* app = Game("Tarvolim.WumbriHastel.MainApp");
        auto* game = app ? app->GetGameControllerAs<Tarvolim::Cascade::GameController>() : nullptr;
        return game && game->IsStarted() && game->GetSlotsMachineController() &&
               game->GetSlotsMachineController()->IsBoardBuilt();
    })) << TraceText();
    ran = Run("wait 1\ntap Slots(Clone)/UIContainer/Canvas_Front/Panel_GameInterface/Panel_Bottom/Panel_Setting/"
              "Button_Setting\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("wumbrihastel-menu");
}

// Keno's rules over the game page: the first page's text on the popup's panel.
TEST_F(ScreenTest, KenosRulesLookAsTheyDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(PressOnTheStartPage(*game, "Button_Girl")) << TraceText();
    const std::string page = game->Page()->Self()->Path() + "/";
    ASSERT_TRUE(Run("tap " + page + KenoTesting::Services(*game).def->paths.info + "\nwait 1\n").Ok()) << TraceText();
    ExpectScreen("keno-rules");
}

// Gilvoyundral's prize wheel once three bonus reels have opened it: the wheel of its six sectors
// under the pointer, the key beside it and the counters with their captions, below the lobby's bar.
TEST_F(ScreenTest, GilvoyundralsPrizeWheelLooksAsItDid)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Slots::GameController* game = OpenGame("34", "Tarvolim.Gilvoyundral.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    // Reels 1 to 3 each show one bonus symbol on the stop line.
    Standin::ScriptedSpin spin;
    spin.stops = {11, 9, 6, 1, 1};
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
    ASSERT_TRUE(Run("wait 1\ntap " + std::string(HUD) + "Panel_Right/Button_StartSpin\n").Ok()) << TraceText();
    Engine::Transform* page = FrontCanvasOf(*game)->GetTransform().Find("BonusGame");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return page->GetSceneObject().ActiveSelf(); }, 60 * 15)) << TraceText();
    ASSERT_TRUE(Run("wait 1\n").Ok());
    ExpectScreen("gilvoyundral-prize-wheel");
}

// Keno's question before leaving over its start page, and its notice that the balance cannot pay
// the bet over the game page: each on its panel with its words and keys.
TEST_F(ScreenTest, KenosLeaveQuestionLooksAsItDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(PressOnTheStartPage(*game, "Button_Exit")) << TraceText();
    ASSERT_TRUE(game->UI().GetPopup<Tarvolim::Keno::ExitGamePopup>()->IsShown());
    ExpectScreen("keno-exit");
}

TEST_F(ScreenTest, KenosShortBalanceNoticeLooksAsItDid)
{
    standin.server->State().With([](Standin::StateData& d) { d.FindByCode(ADA)->balance = 0; });
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(PressOnTheStartPage(*game, "Button_Girl")) << TraceText();
    ASSERT_TRUE(game->UI().GetPopup<Tarvolim::Keno::NoMoneyPopup>()->IsShown());
    ExpectScreen("keno-no-money");
}

// Keno's bonus choice after a round with three bonus balls: its hidden items side by side on
// their panel under the words that ask for three.
TEST_F(ScreenTest, KenosBonusChoiceLooksAsItDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(PressOnTheStartPage(*game, "Button_Girl")) << TraceText();
    std::vector<int> balls = {1, 2, 3};
    for (int n = 80; balls.size() < 20; --n) balls.push_back(n);
    ASSERT_NO_FATAL_FAILURE(Pick(*game, "/Panel_Game/Panel_Numbers/", {1, 2, 3, 4, 5}));
    ASSERT_NO_FATAL_FAILURE(Play(*game, "keno", balls, {1, 2, 3}));
    ASSERT_NO_FATAL_FAILURE(WaitForWinPopup<Tarvolim::Keno::MaximumWinPopup>(*game));
    auto* win = game->UI().GetPopup<Tarvolim::Keno::MaximumWinPopup>();
    ASSERT_TRUE(
        Run("tap " + win->Self()->Path() + "/" + KenoTesting::Services(*game).def->paths.winPopupClose + "\n").Ok());
    auto* choice = game->UI().GetPopup<Tarvolim::Keno::BonusGamePopup>();
    ASSERT_TRUE(FramesUntil([&] { return choice->IsShown(); }, 60 * 10)) << TraceText();
    ASSERT_TRUE(Run("wait 1.5\n").Ok());
    ExpectScreen("keno-bonus-choice");
}

// Keno's start page, then Keno before and after a round: the picked numbers, the twenty drawn
// balls in their tray with the hits among them, and the round's win popup.
TEST_F(ScreenTest, KenoAfterADrawLooksAsItDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr);
    // The start page over the beach, once the three crabs have walked on: the girl and the boy on
    // their cards.
    ASSERT_TRUE(Run("wait 1.5\n").Ok()) << TraceText();
    ExpectScreen("keno-start");
    const std::string main = game->UI().GetPage<Tarvolim::Keno::MainPage>()->Self()->Path();
    ASSERT_TRUE(Run("tap " + main + "/Button_Girl\n").Ok()) << TraceText();
    // Two of six picks among the balls.
    std::vector<int> balls = {5, 15, 70};
    for (int n = 1; balls.size() < 20; n += 4)
        if (std::find(balls.begin(), balls.end(), n) == balls.end()) balls.push_back(n);
    // The six picks stand out of the board in the picked colour before the round.
    ASSERT_NO_FATAL_FAILURE(Pick(*game, "/Panel_Game/Panel_Numbers/", {5, 15, 25, 35, 44, 61}));
    ASSERT_TRUE(Run("wait 1\n").Ok());
    ExpectScreen("keno-picks");
    ASSERT_NO_FATAL_FAILURE(DrawRound(*game, "/Panel_Game/Panel_Numbers/", {}, "keno", balls, {70}));
    ExpectScreen("keno-draw");
    // Four hits of six pay: the win popup fades in over the tray.
    ASSERT_NO_FATAL_FAILURE(WaitForWinPopup<Tarvolim::Keno::MaximumWinPopup>(*game));
    // The girl beside the board cheers, drawn from her skeleton: legs, dress, two arms raised by
    // the win's animation, and her head.
    Engine::Transform* girl = game->Page()->FindTransform("BackGround_Avatar/Avatar_Girl/Animation_Root");
    ASSERT_NE(girl, nullptr);
    const auto* skeleton = girl->GetSceneObject().GetComponent<Engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    const std::vector<Engine::DrawnRegion> parts = skeleton->GetSkeleton().Regions();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_GT(std::fabs(parts[2].rotation), 90.0f) << "an arm up";
    ExpectScreen("keno-win-popup");
}

TEST_F(ScreenTest, PlitchKavritEznorsReelsAfterASpinLookAsTheyDid)
{
    ASSERT_TRUE(
        SpinOnce("kavrit_plitch_eznor", "4", "Tarvolim.PlitchKavritEznor.MainApp", "backend_8", {0, 0, 0, 0, 0}));
    // Each of the 30 line numbers sits beside the reels, within the window's three rows (1.5 apart),
    // in the row where its line meets that side: the odd ones left of the first reel, the even
    // ones right of the last. The lines, the dots and the reels are placed in the machine's units.
    Engine::SceneObject* machine = session->GetEngine().Scenes().FindObjectIncludingInactive("SlotMachine_Screen_NEW");
    ASSERT_NE(machine, nullptr);
    const Engine::Transform& at = machine->GetTransform();
    const Engine::Transform* lines = at.Find("Lines");
    const Engine::Transform* first = at.Find("SlotsColumn_0");
    const Engine::Transform* last = at.Find("SlotsColumn_4");
    ASSERT_TRUE(lines && first && last);
    const float row = 1.5f;
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("line number " + std::to_string(n));
        const Engine::Transform* dot = lines->Find("Dots/dot_" + std::to_string(n));
        const Engine::Transform* line = lines->Find("Lines_" + std::to_string(n - 1));
        ASSERT_TRUE(dot && line);
        const auto* renderer = line->GetSceneObject().GetComponent<Engine::LineRenderer>();
        ASSERT_TRUE(renderer && !renderer->positions.empty() && !renderer->useWorldSpace);
        const bool left = n % 2 == 1;
        const float end = (left ? renderer->positions.front() : renderer->positions.back()).y;
        const Engine::Vector3 place = dot->LocalPosition();
        EXPECT_TRUE(left ? place.x < first->LocalPosition().x - 0.8f : place.x > last->LocalPosition().x + 0.8f)
            << place.x;
        EXPECT_LE(std::abs(place.y), 1.5f * row) << "inside the window";
        EXPECT_EQ(std::lround(place.y / row), std::lround(end / row)) << "its line's row";
    }
    ExpectScreen("plitchkavriteznor-reels");
}

// PlitchKavritEznor's prize wheel as the bonus flag opens it, and at rest with its prize marked
// under the pointer.
TEST_F(ScreenTest, PlitchKavritEznorsPrizeWheelAndItsPrizeLookAsTheyDid)
{
    Slots::GameController* game = EnterGame("kavrit_plitch_eznor", "4", "Tarvolim.PlitchKavritEznor.MainApp");
    ASSERT_NE(game, nullptr);
    Standin::ScriptedSpin flagged;
    flagged.stops = {0, 0, 0, 0, 0};
    flagged.isBonusGame = 1;
    Engine::Transform* page = SpinUntilShown(*game, "backend_8", {flagged}, "BonusGame");
    ASSERT_NE(page, nullptr);
    Engine::Transform* won = page->Find("Image_WheelWinAnimation");
    ASSERT_NE(won, nullptr);
    ExpectScreen("plitchkavriteznor-wheel");
    auto ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/BonusGame/Button_TouchToSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return won->GetSceneObject().ActiveSelf(); }, 60 * 20)) << TraceText();
    ASSERT_TRUE(Run("wait 0.5\n").Ok());
    ExpectScreen("plitchkavriteznor-wheel-prize");
    // The sector at rest under the pointer is the prize the free games are played with.
    Engine::Transform* wheel = page->Find("Panel_Weel/Image_BG/Image_Weel");
    ASSERT_NE(wheel, nullptr);
    const int sector = static_cast<int>(std::lround((360.0f - wheel->LocalEulerAngles().z) / 72.0f)) % 5;
    const int multipliers[] = {30, 15, 8, 4, 2};
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    ASSERT_TRUE(FramesUntil([&] { return machine.freeSpin; }, 60 * 10)) << TraceText();
    EXPECT_EQ(machine.Multiplier(), multipliers[sector]) << "sector " << sector;
}

// PlitchKavritEznor's free-game choice as the scatter flag opens it, a free game that wins and the
// series' total.
TEST_F(ScreenTest, PlitchKavritEznorsFreeGameChoiceAndAWinningFreeGameLookAsTheyDid)
{
    Slots::GameController* game = EnterGame("kavrit_plitch_eznor", "4", "Tarvolim.PlitchKavritEznor.MainApp");
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    Standin::ScriptedSpin flagged;
    flagged.stops = {0, 0, 0, 0, 0};
    flagged.isScatterBonus = 1;
    // Three symbols 0 from the left on the stop line.
    Standin::ScriptedSpin winning;
    winning.stops = {0, 2, 1, 0, 0};
    ASSERT_NE(
        SpinUntilShown(*game, "backend_8", {flagged, winning, winning, winning, winning, winning}, "FreeSpinsPopup"),
        nullptr);
    ExpectScreen("plitchkavriteznor-free-games-choice");
    auto ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/FreeSpinsPopup/Container/Button_Layout/Button_5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return machine.freeSpin && earned.size() >= 2; }, 60 * 30)) << TraceText();
    EXPECT_GT(earned.back(), 0);
    ASSERT_TRUE(Run("wait 1\n").Ok());
    ExpectScreen("plitchkavriteznor-free-game-win");
    // The series' total: its title and amount centred on its panel.
    ExpectTheTotal(*game, "plitchkavriteznor-free-games-total");
}

// zirwelQuamble's match-three page after the spin that opens it and the first tile picked.
TEST_F(ScreenTest, ATilePickPageAfterAPickLooksAsItDid)
{
    Slots::GameController* game = nullptr;
    Engine::Transform* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheTilePick(game, page));
    Engine::Transform* first = page->Find("Panel_Items/Item_1");
    ASSERT_NE(first, nullptr);
    auto* button = first->GetSceneObject().GetComponent<Engine::Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return button->Interactable(); }, 60 * 5)) << TraceText();
    auto ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/BonusGame/Panel_Items/Item_1\nwait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("tilepick-after-a-pick");
}

// zirwelQuamble's match-three page once three tiles of one prize are picked: each picked tile
// swells to twice its size as its face turns up and back, then the prize's tiles pulse and the
// others shrink away; when the pulse has ended the three stand at their size, alone on the page.
TEST_F(ScreenTest, ATilePickPageAfterItsThirdMatchLooksAsItDid)
{
    Slots::GameController* game = nullptr;
    Engine::Transform* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTheTilePick(game, page));
    auto* pick = dynamic_cast<Slots::TilePickPage*>(
        Slots::PaylineTestAccess::Page(game->GetSlotsMachineController()->BonusGames()));
    ASSERT_NE(pick, nullptr);
    // The tiles are named in their first order; picking one moves it last among them.
    Engine::Transform* items = page->Find("Panel_Items");
    ASSERT_NE(items, nullptr);
    std::vector<Engine::Transform*> tiles;
    for (std::size_t i = 0; i < items->ChildCount(); ++i) tiles.push_back(items->GetChild(i));
    const std::optional<Slots::PickPrize> prize = Slots::PaylineTestAccess::TilePrize(*pick, 0);
    ASSERT_TRUE(prize);
    std::vector<Engine::Transform*> matches;
    for (int t = 0; t < pick->TileCount(); ++t) {
        if (Slots::PaylineTestAccess::TilePrize(*pick, t) == prize)
            matches.push_back(tiles[static_cast<std::size_t>(t)]);
    }
    ASSERT_EQ(matches.size(), 3u);
    auto* button = matches[0]->GetSceneObject().GetComponent<Engine::Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return button->Interactable(); }, 60 * 5)) << TraceText();
    for (Engine::Transform* tile : matches) {
        auto ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/BonusGame/Panel_Items/" +
                       tile->GetSceneObject().Name() + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    ASSERT_TRUE(Slots::PaylineTestAccess::Decided(*pick));
    // The face turns up 1.5 s after the pick, the swell ends 1 s later, the pulse 4.5 s after it.
    ASSERT_TRUE(Run("wait 2\n").Ok());
    EXPECT_GT(matches[2]->LocalScale().x, 1.5f) << "the third swells as its face turns up";
    ASSERT_TRUE(Run("wait 2.7\n").Ok());
    for (Engine::Transform* tile : tiles) {
        const bool match = std::find(matches.begin(), matches.end(), tile) != matches.end();
        EXPECT_FLOAT_EQ(tile->LocalScale().x, match ? 1.0f : 0.0f) << tile->GetSceneObject().Name();
    }
    ExpectScreen("tilepick-third-match");
}

// KenoVamriThessik's intro: the car on the road along the bay under the skyline at its second
// mark, then stopped on the town's street in front of the bank.
TEST_F(ScreenTest, KenoVamriThessiksIntroLooksAsItDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp");
    ASSERT_NE(game, nullptr);
    auto* intro = game->UI().GetPage<Tarvolim::Keno::MainPage>();
    ASSERT_NE(intro, nullptr);
    Engine::Transform* car = intro->Self()->GetTransform().Find("BackGround_Limo");
    Engine::Transform* street = intro->Self()->GetTransform().Find("SecondScene");
    ASSERT_TRUE(car && street);
    // The car comes to its second mark 4.5 s after the intro begins.
    ASSERT_TRUE(FramesUntil([&] { return intro->IsShown() && car->LocalPosition().x >= 0.0f; }, 60 * 10))
        << TraceText();
    ExpectScreen("kenovamrithessik-intro-road");
    ASSERT_TRUE(FramesUntil([&] { return std::abs(street->LocalPosition().x) < 350.0f; }, 60 * 10)) << TraceText();
    ASSERT_TRUE(Run("wait 0.5\n").Ok());
    ASSERT_TRUE(intro->IsShown());
    ExpectScreen("kenovamrithessik-intro-bank");
}

// KenoVamriThessik's board after a round of ten picks and three hits, and the big-win popup of
// the next round's five.
TEST_F(ScreenTest, KenoVamriThessikAfterADrawLooksAsItDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp");
    ASSERT_NE(game, nullptr);
    // The intro drives to the bank, then the game page comes.
    ASSERT_TRUE(FramesUntilItComes([&] { return game->Page()->IsShown(); })) << TraceText();
    std::vector<int> balls = {1, 2, 3};
    for (int n = 80; balls.size() < 20; --n) balls.push_back(n);
    ASSERT_NO_FATAL_FAILURE(
        DrawRound(*game, "/Panel_Down/Panel_Numbers/", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "keno-2", balls, {}));
    ExpectScreen("kenovamrithessik-draw");
    // The next round hits five of the ten picks: the big-win popup.
    ASSERT_TRUE(Run("wait 3\n").Ok());
    balls = {1, 2, 3, 4, 5};
    for (int n = 80; balls.size() < 20; --n) balls.push_back(n);
    ASSERT_NO_FATAL_FAILURE(Play(*game, "keno-2", balls, {}));
    ASSERT_NO_FATAL_FAILURE(WaitForWinPopup<Tarvolim::Keno::BigWinPopup>(*game));
    ExpectScreen("kenovamrithessik-win-popup");
}

// KenoVamriThessik's bonus from a round of three bonus balls: the wheel's spin again raises its
// multiplier in a popup that hides the wheel under it, then the catch opens the vault, its title
// and words over the row of bags, once the safe has come closer.
TEST_F(ScreenTest, KenoVamriThessiksMultiplierAndVaultLookAsTheyDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(FramesUntilItComes([&] { return game->Page()->IsShown(); })) << TraceText();
    // Spin again (segment 0), then the catch (segment 1).
    standin.server->State().With([](Standin::StateData& d) {
        for (int segment : {0, 1}) d.scriptedKenoWheel["keno-2"].push_back(segment);
    });
    std::vector<int> balls = {1, 2, 3};
    for (int n = 80; balls.size() < 20; --n) balls.push_back(n);
    ASSERT_NO_FATAL_FAILURE(Pick(*game, "/Panel_Down/Panel_Numbers/", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_NO_FATAL_FAILURE(Play(*game, "keno-2", balls, {1, 2, 3}));
    // The round's win popup closed, the wheel comes.
    auto* win = game->UI().GetPopup<Tarvolim::Keno::BigWinPopup>();
    auto* fortune = game->UI().GetPopup<Tarvolim::Keno::FortuneWhellPopup>();
    ASSERT_TRUE(FramesUntil([&] { return win->IsShown() || fortune->IsShown(); }, 60 * 40)) << TraceText();
    if (win->IsShown()) {
        const std::string close = win->Self()->Path() + "/" + KenoTesting::Services(*game).def->paths.winPopupClose;
        ASSERT_TRUE(Run("wait 1.5\ntap " + close + "\n").Ok()) << TraceText();
    }
    ASSERT_TRUE(FramesUntil([&] { return KenoTesting::WheelReady(*fortune); }, 60 * 40)) << TraceText();
    const std::string wheel = fortune->Self()->Path() + "/Panel_FortuneWheel/Button_SpinWheel";
    ASSERT_TRUE(Run("wait 0.5\ntap " + wheel + "\n").Ok()) << TraceText();
    auto* raised = game->UI().GetPopup<Tarvolim::Keno::FortuneWeelMultiplierPopup>();
    ASSERT_TRUE(FramesUntil([&] { return raised->IsShown(); }, 60 * 30)) << TraceText();
    ASSERT_TRUE(Run("wait 0.8\n").Ok());
    ExpectScreen("kenovamrithessik-wheel-multiplier");
    ASSERT_TRUE(Run("tap " + raised->Self()->Path() + "/Panel2/Button_Close\nwait 0.5\ntap " + wheel + "\n").Ok())
        << TraceText();
    Engine::Transform* bags = fortune->Self()->GetTransform().Find("Panel_Items");
    ASSERT_NE(bags, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return bags->GetSceneObject().ActiveInHierarchy(); }, 60 * 30)) << TraceText();
    // The door opens on the bags; 3 s later the safe comes closer over 2 s.
    ASSERT_TRUE(Run("wait 5.5\n").Ok());
    ASSERT_TRUE(bags->GetSceneObject().ActiveInHierarchy());
    ExpectScreen("kenovamrithessik-vault");
}

// KenoVamriThessik's board at 4:3 once the intro has gone: the drum waits off the screen.
TEST_F(ScreenTest, KenoVamriThessiksBoardAt4To3LooksAsItDid)
{
    screenWidth = 1024;
    screenHeight = 768;
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(FramesUntilItComes([&] { return game->Page()->IsShown(); })) << TraceText();
    // The page fades in over 2 s.
    ASSERT_TRUE(Run("wait 2.5\n").Ok());
    ExpectScreen("kenovamrithessik-board-4x3");
}

// KenoUrbazzQuelm's board with four picks and after their round of three hits, the balls on
// their cells, and the win popup for five times the bet.
TEST_F(ScreenTest, KenoUrbazzQuelmAfterADrawLooksAsItDid)
{
    Tarvolim::Keno::KenoGame* game = OpenKeno("Keno Urbazz Quelm", "Tarvolim.KenoUrbazzQuelm.MainApp");
    ASSERT_NE(game, nullptr);
    std::vector<int> balls = {5, 15, 25};
    for (int n = 80; balls.size() < 20; --n) balls.push_back(n);
    ASSERT_NO_FATAL_FAILURE(Pick(*game, "/Panel_Game/Panel_Numbers/", {5, 15, 25, 35}));
    ASSERT_TRUE(Run("wait 1\n").Ok());
    ExpectScreen("kenourbazzquelm-picks");
    ASSERT_NO_FATAL_FAILURE(DrawRound(*game, "/Panel_Game/Panel_Numbers/", {}, "keno", balls, {}));
    ExpectScreen("kenourbazzquelm-draw");
    ASSERT_NO_FATAL_FAILURE(WaitForWinPopup<Tarvolim::Keno::YouHaveWonPopup>(*game));
    ExpectScreen("kenourbazzquelm-win-popup");
}

// The lobby's daily wheel turning towards the sector the server gives.
TEST_F(ScreenTest, TheFortuneWheelMidTurnLooksAsItDid)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    standin.server->State().With([](Standin::StateData& d) { d.nextWheelPositions.push_back(5); });
    ran = Run(std::string("tap ") + LOBBY +
              "Panel_Top/Button_SpinWheel\nwait-popup FortuneWhellPopup within 5\nwait 2\n"
              "tap CanvasPopupsFront/FortuneWhellPopup(Clone)/Button_Center\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ExpectScreen("fortune-wheel-mid-turn");
}
