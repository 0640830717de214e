// A slot game opened from the lobby against the stand-in: downloaded, started through the
// bridge, one spin from its HUD, and back to the lobby with the new balances.

#include "E2eSupport.h"

#include "engine/app/Engine.h"
#include "games/shell/MainApp.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "tools/standin/PaylineBackend.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

using namespace Casino::Testing;
namespace Lobby = Tarvolim::Ondrith;
namespace Shell = Tarvolim::Shell;
namespace Slots = Tarvolim::Slots;

namespace {

class SlotGameTest : public StandinSessionTest {
protected:
    static std::filesystem::path BundleSources()
    {
        const char* source = std::getenv("CASINO_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / "tools/standin/bundles";
    }

    // A game's bundles built from `sources` (the fixtures by default), served by the
    // stand-in's bundle host.
    void ServeBundles(const std::string& folder, const std::filesystem::path& sources = BundleSources())
    {
        auto built = Standin::BuildGameBundles(sources / folder, bundles.Path(), folder);
        ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
        for (const char* file : {"mainbundle", "databundle", "databundle.manifest"}) {
            std::ifstream in(bundles.Path() / folder / file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            standin.server->PutBundleFile(folder, file, bytes.str());
        }
    }
    void ServeIrrikOzorBundles() { ServeBundles("irrikozor"); }

    template <class F>
    bool FramesUntil(F done, int frames = 1800)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            session->Frame();
        }
        return done();
    }

    static Shell::MainApp* Game(const char* typeName = "Tarvolim.IrrikOzor.MainApp")
    {
        return Shell::MainApp::Instance(typeName);
    }

    // Opens the listed game with this id and waits until it has its bet list.
    Slots::GameController* OpenGame(const std::string& gameId, const char* typeName)
    {
        auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
        const Lobby::MiniGameInfo* info = nullptr;
        for (const auto& game : games.GamesList()) {
            if (game.gameID == gameId) info = &game;
        }
        if (!info) return nullptr;
        games.PlayGame(*info);
        auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
        if (!FramesUntil([&] { return states.GetAppState() == Lobby::AppState::GAME && Game(typeName); })) return nullptr;
        Slots::GameController* game = Game(typeName)->GetGameControllerAs<Slots::GameController>();
        if (!FramesUntil([&] { return game->IsStarted() && game->GetSlotsMachineController() &&
                                      !game->GetSlotsMachineController()->bets.empty(); })) {
            return nullptr;
        }
        return game;
    }

    // Taps the tile that shows `name`, turning the lobby's screens until it is in view.
    Engine::Result<void> TapTile(const std::string& name)
    {
        for (int turn = 0; turn < 8; ++turn) {
            if (Run("tap-text \"" + name + "\"\n").Ok()) return {};
            const char* arrow = turn < 4 ? "Button_RightArrow" : "Button_LeftArrow";
            if (auto turned = Run(std::string("tap ") + LOBBY + "Panel_Bottom/" + arrow + "\nwait 1\n"); !turned) {
                return turned;
            }
        }
        return Engine::MakeError("no tile shows " + name);
    }

    TempDirectory bundles{"casino-e2e-bundles"};
};

constexpr const char* HUD = "Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/";

} // namespace

TEST_F(SlotGameTest, IrrikOzorOpensFromTheLobbySpinsOnceAndReturns)
{
    ServeIrrikOzorBundles();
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
    ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::GAME; })) << TraceText();
    ASSERT_NE(Game(), nullptr);
    Slots::GameController& game = *Game()->GetGameControllerAs<Slots::GameController>();
    ASSERT_TRUE(FramesUntil([&] { return game.IsStarted() && game.GetSlotsMachineController() &&
                                         !game.GetSlotsMachineController()->bets.empty(); }));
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
    const std::int64_t balance = 5000 - machine.TotalBet();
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
}

TEST_F(SlotGameTest, AGameTemplateThatCannotBeReadLeavesTheGameHiddenBehindTheLoadingPopup)
{
    // The fixtures with a number beyond any double in the machine's template.
    TempDirectory sources{"casino-e2e-sources"};
    std::filesystem::copy(BundleSources(), sources.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path slots = sources.Path() / "shared/payline/respin/prefabs/gameplay/slots.json";
    std::stringstream text;
    text << std::ifstream(slots).rdbuf();
    std::string json = text.str();
    const std::size_t position = json.find("\"position\": [");
    ASSERT_NE(position, std::string::npos);
    json.insert(position + 13, "1e999, ");
    std::ofstream(slots, std::ios::trunc) << json;
    ServeBundles("irrikozor", sources.Path());

    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + OPEN_IRRIK_OZOR + CANCEL_THE_HIDDEN_GAME);
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string trace = TraceText();
    EXPECT_NE(trace.find("slots.json: malformed JSON"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("GameLoaded"), std::string::npos) << trace;
    EXPECT_NE(trace.find("lobby tells the game ForceDispose"), std::string::npos) << trace;
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}

TEST_F(SlotGameTest, DrevixPaluvoPlaysTheServersFreeSpinRoundFromTheLobbyToItsTotal)
{
    ServeBundles("drevix_paluvo");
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
    const std::int64_t stake = machine.TotalBet();

    // Announced, played at multiplier 2 without stake, and closed by the total popup.
    Engine::Transform* popup = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            auto* front = Game(TYPE) ? Game(TYPE)->GetGameControllerAs<Slots::GameController>()->FrontCanvas() : nullptr;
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
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000} - stake, winBefore + static_cast<std::int64_t>(total)));
    EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), static_cast<double>(5000 - stake));

    Lobby::Common::GameHolderTool::ThrowGameActionEvent(Lobby::Common::EventType::LoadLobby, Lobby::Common::Payload{});
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && Game(TYPE) == nullptr; }))
        << TraceText();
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
    const std::string spin = "tap Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/Panel_Right/Button_StartSpin\n";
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

TEST_F(SlotGameTest, EveryRespinGameOpensFromItsTileSpinsOnceAndReturns)
{
    struct Listed {
        const char* tile;
        const char* mainApp;
        const char* code;
    };
    const Listed games[] = {
        {"Ulvex Tramiq", "Tarvolim.UlvexTramiq.MainApp", "ulvex-tramiq"},
        {"Tolvane Ruzzik", "Tarvolim.TolvaneRuzzik.MainApp", "tolvane-ruzzik"},
        {"Gashvu Pelmri Ruzzik", "Tarvolim.GashvuPelmriRuzzik.MainApp", "gashvu-pelmri-ruzzik"},
        {"Vemmik Gilvo Tebbik", "Tarvolim.VemmikGilvoTebbik.MainApp", "vemmik-gilvo-tebbik"},
        {"Yiltrom Zebriq", "Tarvolim.YiltromZebriq.MainApp", "yiltrom-zebriq"},
        {"Yiltrom Gilvoz", "Tarvolim.YiltromGilvoz.MainApp", "yiltrom-gilvoz"},
        {"Lobrane Zuvvi", "Tarvolim.LobraneZuvvi.MainApp", "lobrane-zuvvi"},
        {"Dwolli Kretches", "Tarvolim.DwolliKretches.MainApp", "dwolli-kretche"},
        {"Gilvos Yundral", "Tarvolim.GilvosYundral.MainApp", "gilvos-&-yundral"},
        {"Moppra Nurbeth", "Tarvolim.MoppraNurbeth.MainApp", "moppra-nurbeth"},
    };
    // The games' bundles are the build's, from tools/standin/bundles.
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    auto [balance, win] = StoredBalances(ADA);
    // Three symbols 0 from the left on the stop line: a small win, no big-win popup.
    const std::vector<int> stops{0, 2, 1, 0, 0};

    for (const Listed& g : games) {
        SCOPED_TRACE(g.tile);
        ran = TapTile(g.tile);
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        Slots::GameController* game = nullptr;
        ASSERT_TRUE(FramesUntil([&] {
            game = states.GetAppState() == Lobby::AppState::GAME && Game(g.mainApp)
                       ? Game(g.mainApp)->GetGameControllerAs<Slots::GameController>()
                       : nullptr;
            return game && game->IsStarted() && game->GetSlotsMachineController() &&
                   !game->GetSlotsMachineController()->bets.empty();
        })) << TraceText();
        Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
        EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(balance));

        double expected = 0;
        for (const auto& line : Standin::ComputeWinLines(Standin::RespinBackendData(g.code), stops, 0, 1)) {
            expected += line.winValue;
        }
        ASSERT_GT(expected, 0);
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
        std::vector<double> earned;
        machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
        ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
        EXPECT_EQ(earned, std::vector<double>{expected});
        ASSERT_TRUE(machine.LastSpinResult());
        EXPECT_EQ(machine.LastSpinResult()->resultMatrix, stops);
        balance -= machine.TotalBet();
        win += static_cast<std::int64_t>(expected);
        EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win)) << "the bet was taken under " << g.code;
        // The HUD shows the balance after the stake and the win balance with the win counted in.
        ran = Run(std::string("wait 2\nexpect-text-at ") + HUD + "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue " +
                  std::to_string(balance) + "\nexpect-text-at " + HUD +
                  "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue " + fmt::format("{:.2f}", static_cast<double>(win)) +
                  "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

        ran = Run(std::string("tap ") + HUD + "Button_BackToLobby\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && !Game(g.mainApp); }))
            << TraceText();
        ran = Run(std::string("wait-page SceneLobbyPage within 5\nwait 2\nexpect-text-at ") + ENTRIES + " " +
                  std::to_string(balance) + "\nexpect-text-at " + WIN + " " + fmt::format("{:.2f}", win / 100.0) + "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        // The lobby offers its phone bonus again on the way back; the player closes it.
        if (Run("expect-popup PhoneBonusPopup\n").Ok()) {
            ran = Run("tap CanvasPopupsFront/PhoneBonusPopup(Clone)/Container/Button_Close\n"
                      "wait-no-popup PhoneBonusPopup within 5\n");
            ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        }
    }
}
