// A game whose bet list has not come yet (its start-up read is slow) shows the keys that stake
// or change a bet disabled, and a tap on them does nothing; once the list has come the keys are
// the game's own again and SPIN plays. One game of each kind: payline, cascade and keno.

#include "ScreenPicture.h"
#include "SlotGameTest.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/slots/payline/tests/GameViews.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/GameInterfacePage.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/payline/GameInterfacePage.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace Casino::Testing;

namespace {

struct KeysCase {
    const char* name;
    const char* bundleFolder; // the bundles the test serves; null: the stand-in's own
    const char* tile;
    const char* mainApp;
    const char* route; // the game's backend script
    // The game's HUD (its page of keys), once the game is built.
    std::function<Engine::SceneObject*(Shell::MainApp&)> hud;
    // The keys that need the bet list, SPIN first, below the HUD.
    std::function<std::vector<std::string>(Shell::MainApp&)> keys;
    // Keys below the HUD tapped to make a round possible once the game is open (keno's picks).
    std::vector<std::string> beforeSpin;
    // A round has started.
    std::function<bool(Shell::MainApp&)> spinning;
    // The bet's figure below the HUD, which reads nothing until the list has come; empty: the
    // game's page shows only with the list.
    std::string bet;
    // The picture of the waiting game to compare with (ScreenPicture.h); none: not compared.
    const char* screen = nullptr;
};

void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const ::testing::TestParamInfo<KeysCase>& info) { return info.param.name; }

template <class Game>
Game* GameOf(Shell::MainApp& app)
{
    return app.GetGameControllerAs<Game>();
}

std::vector<KeysCase> Cases()
{
    using PaylineGame = Tarvolim::Slots::GameController;
    using CascadeGame = Tarvolim::Cascade::GameController;
    using KenoGame = Tarvolim::Keno::KenoGame;
    return {
        {"IrrikOzor",
         "irrikozor",
         "Irrik Ozor",
         "Tarvolim.IrrikOzor.MainApp",
         "backend_1",
         [](Shell::MainApp& app) {
             auto* game = GameOf<PaylineGame>(app);
             Engine::SceneObject* front = game ? FrontCanvasOf(*game) : nullptr;
             Engine::Transform* page = front ? front->GetTransform().Find("GameInterfacePage") : nullptr;
             return page ? &page->GetSceneObject() : nullptr;
         },
         [](Shell::MainApp&) {
             return std::vector<std::string>{"Panel_Right/Button_StartSpin", "Panel_Right/Button_AutoSpin",
                                             "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed",
                                             "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_DecreaseTotalPlayed"};
         },
         {},
         [](Shell::MainApp& app) {
             auto* game = GameOf<PaylineGame>(app);
             return game && game->GetSlotsMachineController() && game->GetSlotsMachineController()->IsSpinning;
         },
         "Panel_Bottom/LinesBlock/Image_TotalPlayed/Text_TotalPlayedValue",
         "irrikozor-before-the-bet-list"},
        {"WumbriHastel",
         nullptr,
         "Wumbri Hastel",
         "Tarvolim.WumbriHastel.MainApp",
         "backend_7",
         [](Shell::MainApp& app) {
             Engine::SceneManager* scenes = app.GetSceneManager();
             Engine::SceneObject* front = scenes ? scenes->FindObjectIncludingInactive("Canvas_Front") : nullptr;
             Engine::Transform* page = front ? front->GetTransform().Find("Panel_GameInterface") : nullptr;
             return page ? &page->GetSceneObject() : nullptr;
         },
         [](Shell::MainApp&) {
             return std::vector<std::string>{"Panel_Bottom/Panel_ButtonSpin/Button_StartSpin",
                                             "Panel_Bottom/Panel_ButtonSpin/Button_StartAutoSpin",
                                             "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Button_IncreaseTotalPlayed",
                                             "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Button_DecreaseTotalPlayed",
                                             "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame"};
         },
         {},
         [](Shell::MainApp& app) {
             auto* game = GameOf<CascadeGame>(app);
             return game && game->GetSlotsMachineController() && game->GetSlotsMachineController()->IsSpinning();
         },
         "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Text_TotalPlayedValue"},
        {"KenoUrbazzQuelm",
         nullptr,
         "Keno Urbazz Quelm",
         "Tarvolim.KenoUrbazzQuelm.MainApp",
         "keno",
         [](Shell::MainApp& app) {
             auto* game = GameOf<KenoGame>(app);
             return game && game->Page() ? game->Page()->Self() : nullptr;
         },
         [](Shell::MainApp& app) {
             // This game's page places them its own way. Its bet - is off at the lowest bet by the
             // game's own rules, and so taken out here.
             const Tarvolim::Keno::KenoPagePaths& paths = KenoTesting::Services(*GameOf<KenoGame>(app)).def->paths;
             return std::vector<std::string>{paths.play, paths.autoBet, paths.increase};
         },
         {"Panel_Game/Panel_Numbers/Cell_5", "Panel_Game/Panel_Numbers/Cell_15", "Panel_Game/Panel_Numbers/Cell_25",
          "Panel_Game/Panel_Numbers/Cell_35"},
         [](Shell::MainApp& app) {
             auto* game = GameOf<KenoGame>(app);
             return game && game->Controller() && !game->Controller()->EndedSpining();
         },
         {}},
    };
}

class BetListKeysTest : public SlotGameTest, public ::testing::WithParamInterface<KeysCase> {
protected:
    // The object at `path` below the game's HUD; none while the game or the object is not there.
    Engine::SceneObject* BelowHud(const std::string& path)
    {
        Shell::MainApp* app = Game(GetParam().mainApp);
        Engine::SceneObject* hud = app ? GetParam().hud(*app) : nullptr;
        return hud ? session->GetEngine().Scenes().FindObjectIncludingInactive(hud->Path() + "/" + path) : nullptr;
    }
    const Engine::Button* Key(const std::string& path)
    {
        Engine::SceneObject* key = BelowHud(path);
        return key ? key->GetComponent<Engine::Button>() : nullptr;
    }
    // Taps the object as the script does: the error when it takes no tap.
    Engine::Result<void> TapKey(const std::string& path)
    {
        Engine::SceneObject* object = BelowHud(path);
        if (!object) return Engine::MakeError("nothing at " + path);
        return Run("tap " + object->Path() + "\n");
    }
    bool Interactable(const std::string& path)
    {
        const Engine::Button* key = Key(path);
        return key && key->IsInteractable();
    }
};

TEST_P(BetListKeysTest, KeysWaitDisabledForTheBetListAndSpinOnceItHasCome)
{
    const KeysCase& c = GetParam();
    if (c.bundleFolder) ServeBundles(c.bundleFolder);
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    Standin::Fault held;
    held.kind = Standin::FaultKind::Delay;
    held.path = std::string("/krelvanti/backend/") + c.route + "/";
    held.requestType = "getAvailableBets";
    Faults().Add(held);
    ran = TapTile(c.tile);
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return Faults().StillHeld().size() == 1; })) << TraceText();
    // Whatever the game shows while it waits has come.
    ASSERT_TRUE(Run("wait 3\n").Ok());
    ASSERT_NE(Game(c.mainApp), nullptr) << TraceText();

    const std::vector<std::string> keys = c.keys(*Game(c.mainApp));
    const std::size_t before = BackendRequests(c.route);
    for (const std::string& path : keys) {
        SCOPED_TRACE(path);
        const Engine::Button* key = Key(path);
        ASSERT_NE(key, nullptr) << "the game has this key";
        EXPECT_FALSE(key->IsInteractable());
        EXPECT_FALSE(TapKey(path).Ok()) << "the key takes no tap";
        // Nor does a player's tap where it shows.
        TapAtCentreOf(key->GetSceneObject().Path());
        ASSERT_TRUE(Run("wait 1\n").Ok());
        EXPECT_FALSE(c.spinning(*Game(c.mainApp)));
        EXPECT_EQ(BackendRequests(c.route), before) << "no request went out";
    }
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
    auto betText = [&]() -> std::string {
        Engine::SceneObject* figure = BelowHud(c.bet);
        const auto* text = figure ? figure->GetComponent<Engine::Text>() : nullptr;
        return text ? text->text : "(no bet figure)";
    };
    if (!c.bet.empty()) {
        EXPECT_EQ(betText(), "") << "no bet reads as staked before the list";
    }
    if (c.screen) ExpectScreen(*session, c.screen);

    // The list comes: the keys follow the game's own rules (all on at rest) and SPIN plays.
    Faults().ReleaseDelays();
    // (Keno's play key waits for the picks as well, on its page that shows with the list.)
    ASSERT_TRUE(FramesUntil([&] {
        Engine::SceneObject* hud = c.hud(*Game(c.mainApp));
        return hud && hud->ActiveInHierarchy() && (!c.beforeSpin.empty() || Interactable(keys.front()));
    })) << TraceText();
    for (const std::string& tap : c.beforeSpin) ASSERT_TRUE(TapKey(tap).Ok()) << tap << "\n" << TraceText();
    for (const std::string& path : keys) EXPECT_TRUE(Interactable(path)) << path;
    if (!c.bet.empty()) {
        EXPECT_NE(betText(), "") << "the bet from the list";
    }
    ran = TapKey(keys.front());
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_TRUE(FramesUntil([&] { return c.spinning(*Game(c.mainApp)); })) << TraceText();
    EXPECT_EQ(LoggedProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, BetListKeysTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
