// A slot game opened from the lobby against the stand-in: downloaded, started through the
// bridge, one spin from its HUD, and back to the lobby with the new balances.

#include "games/slots/payline/tests/GameViews.h"
#include "SlotGameTest.h"

#include "engine/app/Engine.h"
#include "games/shell/PlayerMoney.h"

#include <algorithm>

using namespace Casino::Testing;

TEST_F(SlotGameTest, IrrikOzorOpensFromTheLobbySpinsOnceAndReturns)
{
    ServeIrrikOzorBundles();
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
    const Lobby::MiniGameInfo* irrikOzor = nullptr;
    for (const auto& game : games.GamesList()) {
        if (game.gameID == "1") irrikOzor = &game;
    }
    ASSERT_NE(irrikOzor, nullptr) << TraceText();
    games.PlayGame(*irrikOzor);

    // Downloaded, loaded, started: the machine reports GameLoaded and the lobby enters GAME.
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    ASSERT_TRUE(FramesUntilItComes([&] { return states.GetAppState() == Lobby::AppState::GAME; })) << TraceText();
    ASSERT_NE(Game(), nullptr);
    Slots::GameController& game = *Game()->GetGameControllerAs<Slots::GameController>();
    ASSERT_TRUE(FramesUntilItComes([&] {
        return game.IsStarted() && game.GetSlotsMachineController() && !game.GetSlotsMachineController()->bets.empty();
    }));
    EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), 5000);

    // One spin: symbol 8 across the stop line pays 250 on line 0 at the first bet level (10);
    // the stake is the total bet, the level plus the lobby's jackpot fee when opted in.
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
    Slots::SlotsMachineController& machine = *game.GetSlotsMachineController();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    // The HUD's spin button, where the lobby's screen fit has put the front canvas.
    ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); }));
    EXPECT_EQ(earned, std::vector<double>{250});
    const std::int64_t balance = 5000 - WholeEntries(machine.TotalBet());
    EXPECT_GE(machine.TotalBet(), 10);
    EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), static_cast<double>(balance));
    EXPECT_DOUBLE_EQ(game.GetPlayerMoney().TotalWinMoney(), 1500);
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, std::int64_t{1500}));

    // Back to the lobby by the HUD's lobby button: the game goes and the wallet shows the new
    // balances.
    // Five of a kind: the lobby shows its win popup over the game; once it has closed and the
    // win counters have run, the HUD's buttons are back.
    ran = Run("wait-popup KindPopup within 5\nwait-no-popup KindPopup within 15\nwait 5\n"
              "tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Button_BackToLobby\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && Game() == nullptr; }))
        << TraceText();
    ran = Run(std::string("wait-page SceneLobbyPage within 5\nwait 2\nexpect-text-at ") + ENTRIES + " " +
              std::to_string(balance) + "\nexpect-text-at " + WIN + " 15.00\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

// A win's popups keep the spin key from a tap until they have gone: a tap by its path is
// refused under them, and a wait-tap taps it once they have gone, so a script spinning on
// and on never loses a tap to a popup.
TEST_F(SlotGameTest, AWaitTapOnTheSpinKeyTapsItOnceTheWinPopupsHaveGone)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_NE(OpenGame("1", "Tarvolim.IrrikOzor.MainApp"), nullptr) << TraceText();
    // Symbol 8 across the stop line: five of a kind, then the big-win popup; then a spin that
    // wins nothing.
    standin.server->State().With([&](Standin::StateData& d) {
        Standin::ScriptedSpin spin;
        spin.stops = {8, 7, 8, 9, 5};
        d.scriptedSpins["backend_1"].push_back(spin);
        spin.stops = {0, 0, 0, 0, 0};
        d.scriptedSpins["backend_1"].push_back(spin);
    });
    const std::string spinKey = std::string(HUD) + "Panel_Right/Button_StartSpin";
    ran = Run("tap " + spinKey + "\nwait-trace \"game spin ends\" within 30\nwait-popup KindPopup within 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_FALSE(Run("tap " + spinKey + "\n").Ok()) << TraceText();

    ran = Run("wait-tap " + spinKey + " within 60\n" +
              "wait-trace \"game spins\" within 5\nexpect-no-popup KindPopup\nexpect-no-popup SuperWin20Popup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_NE(TraceText().find("SuperWin20Popup"), std::string::npos) << "the big-win popup came between";
}

TEST_F(SlotGameTest, DrevixPaluvoPlaysTheServersFreeSpinRoundFromTheLobbyToItsTotal)
{
    ServeBundles("drevix_paluvo");
    Engine::LogCapture log;
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    constexpr const char* TYPE = "Tarvolim.DrevixPaluvo.MainApp";
    Slots::GameController* opened = OpenGame("2", TYPE);
    ASSERT_NE(opened, nullptr) << TraceText();
    Slots::GameController& game = *opened;
    Slots::SlotsMachineController& machine = *game.GetSlotsMachineController();
    EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), 5000);
    const std::int64_t winBefore = StoredBalances(ADA).second;

    // Bonus symbols on the stop lines of reels 0 to 2: the server flags ten free spins. The
    // round's spins stop where no bonus symbol shows.
    standin.server->State().With([&](Standin::StateData& d) {
        Standin::ScriptedSpin flagged;
        flagged.stops = {5, 6, 7, 0, 0};
        d.scriptedSpins["backend_2"].push_back(flagged);
        Standin::ScriptedSpin plain;
        plain.stops = {0, 0, 0, 0, 0};
        for (int i = 0; i < 10; ++i) d.scriptedSpins["backend_2"].push_back(plain);
    });
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    std::vector<int> freeSpinsShown;
    machine.OnFreeSpinsUpdated.Add([&](int left) { freeSpinsShown.push_back(left); });
    ran = Run("tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::int64_t stake = WholeEntries(machine.TotalBet());
    // The bonus symbols of the trigger as they show.
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    ExpectNoObjectNamesOnScreen(*session, "the bonus symbols' trigger");

    // Announced, played at multiplier 2 without stake, and closed by the total popup.
    Engine::Transform* popup = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            auto* front =
                Game(TYPE) ? FrontCanvasOf(*Game(TYPE)->GetGameControllerAs<Slots::GameController>()) : nullptr;
            popup = front ? front->GetTransform().Find("WinnerPopup") : nullptr;
            return popup && popup->GetSceneObject().ActiveSelf();
        },
        60 * 120))
        << TraceText();
    EXPECT_EQ(earned.size(), 11u);
    ASSERT_FALSE(freeSpinsShown.empty());
    EXPECT_EQ(*std::max_element(freeSpinsShown.begin(), freeSpinsShown.end()), 10);
    EXPECT_EQ(freeSpinsShown.back(), -1);
    EXPECT_EQ(machine.FreeSpinsLeft(), -1);
    EXPECT_EQ(machine.Multiplier(), 1);
    double total = 0;
    for (double e : earned) total += e;
    EXPECT_GE(total, 20.0) << "three bonus symbols pay twice the bet";
    EXPECT_DOUBLE_EQ(machine.AccumulatedMoney(), total);
    // Only the trigger spin took a stake; every win went to the win balance.
    EXPECT_EQ(StoredBalances(ADA),
              std::make_pair(std::int64_t{5000} - stake, winBefore + static_cast<std::int64_t>(total)));
    EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), static_cast<double>(5000 - stake));
    EXPECT_EQ(AnimatorWarnings(log), "");

    Lobby::Common::GameHolderTool::ThrowGameActionEvent(Lobby::Common::EventType::LoadLobby, Lobby::Common::Payload{});
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    ASSERT_TRUE(FramesUntil([&] {
        return states.GetAppState() == Lobby::AppState::MAIN_MENU && Game(TYPE) == nullptr;
    })) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

TEST_F(SlotGameTest, AJackpotOfALevelTheLobbyDoesNotShowIsIgnoredAndTheNextSpinGoes)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Slots::GameController* opened = OpenGame("1", "Tarvolim.IrrikOzor.MainApp");
    ASSERT_NE(opened, nullptr) << TraceText();
    Slots::SlotsMachineController& machine = *opened->GetSlotsMachineController();
    standin.server->State().With([&](Standin::StateData& d) {
        Standin::ScriptedSpin won;
        won.stops = {0, 0, 0, 0, 0};
        won.jackpotWon = Standin::Jackpot{9, 1'000'000'000'000};
        d.scriptedSpins["backend_1"].push_back(won);
        Standin::ScriptedSpin plain;
        plain.stops = {0, 0, 0, 0, 0};
        d.scriptedSpins["backend_1"].push_back(plain);
    });
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    const std::string spin =
        "tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n";
    ran = Run(spin);
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    ran = Run("expect-no-popup JackpotResultPopup\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    // The spin's presentation ends without a popup to close: the spin key works again.
    for (int i = 0; i < 30 && earned.size() < 2; ++i) {
        (void)Run(spin);
        FramesUntil([&] { return earned.size() >= 2; }, 60);
    }
    EXPECT_EQ(earned.size(), 2u) << TraceText();
}

// Irrik Ozor whose bet list is answered with an error shows no bet (0), SPIN, autospin and the
// bet keys stay disabled, and a tap on them stakes nothing: no request reaches its backend and
// the balances stay as they were.
TEST_F(SlotGameTest, IrrikOzorWithoutItsBetListStakesNothingAndGoesBackToTheLobbyWithANotice)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Standin::Fault fault;
    fault.kind = Standin::FaultKind::HttpStatus;
    fault.path = "/krelvanti/backend/backend_1/";
    fault.requestType = "getAvailableBets";
    Faults().Add(fault);
    ASSERT_TRUE(TapTile("Irrik Ozor").Ok()) << TraceText();
    // The game had shown itself; without a bet list it cannot be played, and the player is told.
    ran = Run("wait-popup InfoPopup within 10\n"
              "expect-text-at CanvasPopupsFront/InfoPopup(Clone)/Text_Info \"Client has disconnected from server\"\n"
              "expect-page SceneLobbyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(Faults().Pending(), 0u);
    ASSERT_TRUE(FramesUntil([&] { return Game() == nullptr; })) << TraceText();
    EXPECT_EQ(Lobby::GameClient::Get<Lobby::IAppStateManager>().GetAppState(), Lobby::AppState::MAIN_MENU);
    const std::size_t after = BackendRequests("backend_1");
    ASSERT_TRUE(Run("wait 3\n").Ok());
    EXPECT_EQ(BackendRequests("backend_1"), after) << "nothing more went out";
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
    EXPECT_EQ(TraceText().find("game spins"), std::string::npos) << TraceText();
}
