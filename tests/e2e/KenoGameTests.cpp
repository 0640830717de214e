// The keno games from the lobby against the stand-in: each opens from its tile, plays rounds
// ball by ball to their win popups and the balances the stand-in holds, runs autobet and its
// multiplier bonus, and goes back to the lobby.

#include "SlotGameTest.h"

#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoFortuneWheel.h"
#include "games/keno/framework/testing/BallsShown.h"
#include "games/keno/framework/testing/FortuneWheelShown.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/keno/framework/NumberElement.h"
#include "games/shell/PlayerMoney.h"
#include "tools/standin/KenoBackend.h"

namespace Keno = Tarvolim::Keno;

using namespace Casino::Testing;

namespace {

class KenoFromLobby : public SlotGameTest {
protected:
    // Opens the game from its tile and waits for its round controller.
    Keno::KenoGame* Open(const char* tile, const char* mainApp)
    {
        if (!TapTile(tile).Ok()) return nullptr;
        auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
        Keno::KenoGame* game = nullptr;
        FramesUntilItComes([&] {
            game = states.GetAppState() == Lobby::AppState::GAME && Game(mainApp)
                       ? Game(mainApp)->GetGameControllerAs<Keno::KenoGame>()
                       : nullptr;
            return game && game->Controller();
        });
        return game && game->Controller() ? game : nullptr;
    }
    std::string PathOf(const Keno::KenoView& view, const std::string& path) const
    {
        return view.Self()->Path() + "/" + path;
    }
    Engine::Result<void> Tap(const Keno::KenoView& view, const std::string& path)
    {
        return Run("tap " + PathOf(view, path) + "\n");
    }
    void Script(const std::string& route, Standin::ScriptedKenoRound round)
    {
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedKenoRounds[route].push_back(round); });
    }
    static std::vector<int> DrawWith(std::vector<int> first)
    {
        for (int n = 80; first.size() < 20; --n) {
            if (std::find(first.begin(), first.end(), n) == first.end()) first.push_back(n);
        }
        return first;
    }
};

TEST_F(KenoFromLobby, KenoPlaysARoundAutobetAndItsBonusAndReturns)
{
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto [balance, win] = StoredBalances(ADA);
    Keno::KenoGame* game = Open("Keno", "Tarvolim.Keno.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    Keno::UIManager& ui = game->UI();
    ASSERT_TRUE(Tap(*ui.GetPage<Keno::MainPage>(), "Button_Girl").Ok()) << TraceText();
    Keno::GamePage& page = *game->Page();
    Keno::GamePlayController& controller = *game->Controller();
    EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(balance));
    for (int n : {5, 15, 25, 35}) ASSERT_TRUE(Tap(page, "Panel_Game/Panel_Numbers/Cell_" + std::to_string(n)).Ok());

    // A round of three hits: five times the bet of 1, ball by ball to its win popup.
    Script("keno", {DrawWith({5, 15, 25}), {70}, {}, std::nullopt});
    int hits = -1;
    const Engine::ScopedConnection watch = controller.PayOutLevelChangeEvent.Connect([&](int level) { hits = level; });
    ASSERT_TRUE(Tap(page, "Panel_Down/Button_Play").Ok());
    ASSERT_TRUE(FramesUntil([&] {
        return KenoTesting::BallObjects(page, *KenoTesting::Services(*game).def).size() == 20u;
    })) << TraceText();
    EXPECT_EQ(hits, 3);
    ASSERT_TRUE(FramesUntil([&] { return ui.GetPopup<Keno::MaximumWinPopup>()->IsShown(); })) << TraceText();
    ran = Run("expect-text-at " + PathOf(*ui.GetPopup<Keno::MaximumWinPopup>(), "Panel2/Text_MaxWinValue") + " 5\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    balance -= 1;
    win += 5;
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win));
    ran = Run("expect-text-at " + PathOf(page, "Panel_Down/Image_Balance/Text_Value") + " " + std::to_string(balance) +
              "\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(Tap(*ui.GetPopup<Keno::MaximumWinPopup>(), "Panel2/Button_Close").Ok());

    // Autobet: a losing round, and the next one two seconds after its last ball.
    Script("keno", {DrawWith({60}), {70}, {}, std::nullopt});
    Script("keno", {DrawWith({5, 15, 25}), {5, 15, 25}, {}, std::nullopt});
    ASSERT_TRUE(FramesUntil([&] { return controller.EndedSpining(); }));
    ASSERT_TRUE(Tap(page, "Panel_Down/Button_AutoBet").Ok());
    ASSERT_TRUE(FramesUntil([&] { return controller.IsBonusGameStarted(); }, 2400)) << TraceText();
    // The second automatic round brought three bonus balls: autobet stops, and the win popup
    // comes before the bonus.
    EXPECT_FALSE(controller.IsAutoSpin());
    ASSERT_TRUE(FramesUntil([&] { return ui.GetPopup<Keno::MaximumWinPopup>()->IsShown(); }));
    ASSERT_TRUE(Tap(*ui.GetPopup<Keno::MaximumWinPopup>(), "Panel2/Button_Close").Ok());
    auto* choice = ui.GetPopup<Keno::BonusGamePopup>();
    ASSERT_TRUE(FramesUntil([&] { return choice->IsShown(); })) << TraceText();
    ASSERT_TRUE(Run("wait 1\n").Ok());
    ExpectNoObjectNamesOnScreen(*session, "keno's multiplier-bonus choice");
    for (const char* item : {"Panel_Items/Item_1", "Panel_Items/Item_2", "Panel_Items/Item_3"}) {
        ASSERT_TRUE(Tap(*choice, item).Ok()) << TraceText();
    }
    // The free rounds: the first collects every item, the second is the last.
    Script("keno", {DrawWith({40, 41, 42}), {70}, {{40, 1}, {41, 2}, {42, 3}}, std::nullopt});
    Script("keno", {DrawWith({60}), {70}, {}, std::nullopt});
    auto* winner = ui.GetPopup<Keno::WinnerPopup>();
    ASSERT_TRUE(FramesUntil([&] { return winner->IsShown(); }, 3600)) << TraceText();
    EXPECT_TRUE(
        Run("expect-text-at " + PathOf(page, "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue") + " x1\n")
            .Ok())
        << TraceText();
    balance -= 2; // the two paid rounds of autobet; the free rounds cost nothing
    win += 5;
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win));
    ASSERT_TRUE(Tap(*winner, "Panel/Button_Close").Ok());
    ASSERT_TRUE(FramesUntil([&] { return controller.EndedSpining(); }));

    // Back to the lobby through the start page and its exit question.
    ASSERT_TRUE(Tap(page, "Panel_Down/Button_Exit").Ok());
    ASSERT_TRUE(Tap(*ui.GetPage<Keno::MainPage>(), "Button_Exit").Ok());
    ASSERT_TRUE(Tap(*ui.GetPopup<Keno::ExitGamePopup>(), "Panel/Button_Yes").Ok());
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    EXPECT_TRUE(FramesUntil([&] {
        return states.GetAppState() == Lobby::AppState::MAIN_MENU && !Game("Tarvolim.Keno.MainApp");
    })) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

TEST_F(KenoFromLobby, KenoUrbazzQuelmPlaysARoundToItsPopupByTheAmount)
{
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto [balance, win] = StoredBalances(ADA);
    Keno::KenoGame* game = Open("Keno Urbazz Quelm", "Tarvolim.KenoUrbazzQuelm.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    Keno::GamePage& page = *game->Page();
    ASSERT_TRUE(page.IsShown());
    const Keno::KenoPagePaths& paths = KenoTesting::Services(*game).def->paths;
    for (int n : {5, 15, 25, 35}) ASSERT_TRUE(Tap(page, "Panel_Game/Panel_Numbers/Cell_" + std::to_string(n)).Ok());
    // Two hits pay once the bet: below eight times it, so "you have won".
    Script("keno", {DrawWith({5, 15}), {70}, {}, std::nullopt});
    int hits = -1;
    const Engine::ScopedConnection watch =
        game->Controller()->PayOutLevelChangeEvent.Connect([&](int level) { hits = level; });
    ASSERT_TRUE(Tap(page, paths.play).Ok());
    auto* popup = game->UI().GetPopup<Keno::YouHaveWonPopup>();
    ASSERT_TRUE(FramesUntil([&] { return popup->IsShown(); })) << TraceText();
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - 1, win + 1));
    ASSERT_TRUE(Tap(*popup, paths.winPopupClose).Ok());
    ASSERT_TRUE(FramesUntil([&] { return game->Controller()->EndedSpining(); }));
    ASSERT_TRUE(Tap(page, paths.exit).Ok());
    ASSERT_TRUE(Tap(*game->UI().GetPopup<Keno::ExitGamePopup>(), "Panel/Button_Yes").Ok());
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    EXPECT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU; })) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

TEST_F(KenoFromLobby, KenoVamriThessikSpinsItsWheelAgainAndCatchesIntoTheVault)
{
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto [balance, win] = StoredBalances(ADA);
    Keno::KenoGame* game = Open("Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    Keno::UIManager& ui = game->UI();
    Keno::GamePage& page = *game->Page();
    // The intro drives to the bank, then the game page comes.
    ASSERT_TRUE(FramesUntilItComes([&] { return page.IsShown(); })) << TraceText();
    for (int n = 1; n <= 10; ++n) ASSERT_TRUE(Tap(page, "Panel_Down/Panel_Numbers/Cell_" + std::to_string(n)).Ok());
    // Three hits of ten picks pay nothing; three bonus balls open the wheel.
    Script("keno-2", {DrawWith({1, 2, 3}), {1, 2, 3}, {}, std::nullopt});
    standin.server->State().With([](Standin::StateData& d) { d.scriptedKenoWheel["keno-2"] = {0, 1}; });
    ASSERT_TRUE(Tap(page, "Panel_Down/Button_Play").Ok());
    auto& wheel = *ui.GetPopup<Keno::FortuneWhellPopup>();
    ASSERT_TRUE(FramesUntil([&] { return KenoTesting::WheelReady(wheel); }, 60 * 20)) << TraceText();
    ASSERT_TRUE(Tap(wheel, "Panel_FortuneWheel/Button_SpinWheel").Ok());
    ASSERT_TRUE(FramesUntil(
        [&] { return KenoTesting::WheelReady(wheel) && KenoTesting::WheelMultiplier(wheel) == "x2"; }, 60 * 30));
    ASSERT_TRUE(Tap(*ui.GetPopup<Keno::FortuneWeelMultiplierPopup>(), "Panel2/Button_Close").Ok());
    ASSERT_TRUE(Tap(wheel, "Panel_FortuneWheel/Button_SpinWheel").Ok());
    ASSERT_TRUE(FramesUntil([&] { return Tap(wheel, "Panel_Items/Content/Bag_0").Ok(); }, 60 * 40));
    ASSERT_TRUE(Tap(wheel, "Panel_Items/Content/Bag_3").Ok());
    const std::vector<int> values = KenoTesting::VaultValues(wheel);
    auto* result = ui.GetPopup<Keno::MaximumWinPopup>();
    ASSERT_TRUE(FramesUntil([&] { return result->IsShown(); }, 60 * 20)) << TraceText();
    const std::int64_t reward = values[0] + values[3];
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - 1, win + reward));
    ASSERT_TRUE(Tap(*result, "Panel2/Button_Close").Ok());
    ASSERT_TRUE(FramesUntil([&] { return !wheel.IsShown(); }, 60 * 10));
    ASSERT_TRUE(FramesUntil([&] { return game->Controller()->EndedSpining(); }));
    ASSERT_TRUE(Tap(page, "Panel_Down/Button_Exit").Ok());
    ASSERT_TRUE(Tap(*ui.GetPopup<Keno::ExitGamePopup>(), "Panel/Button_Yes").Ok());
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    EXPECT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU; })) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

} // namespace
