// Games that cannot start, against the stand-in: the first requests to their backend fail, or
// the data bundle holds no game that can be built. The lobby ends each load as it ends a game
// whose main bundle cannot be loaded: the game is dropped, the loading popup goes and the player
// is back in the lobby, still signed in, and told so.

#include "SlotGameTest.h"

#include "engine/net/WebRequest.h"

#include "tools/standin/Faults.h"

using namespace Casino::Testing;

namespace {

std::size_t Occurrences(const std::string& text, const std::string& line)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
    return count;
}

} // namespace

TEST_F(SlotGameTest, AGameWhoseFirstRequestFailsEndsItsLoadInTheLobby)
{
    struct Case {
        const char* tile;
        const char* mainApp;
        const char* route;
        // The request that fails: the first, or the one its answer leads to.
        const char* requestType;
    };
    const Case cases[] = {
        {"Irrik Ozor", "Tarvolim.IrrikOzor.MainApp", "backend_1", "userInfo"},
        {"Irrik Ozor", "Tarvolim.IrrikOzor.MainApp", "backend_1", "getInitialMatrix"},
        {"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", "backend_7", "userInfo"},
        {"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", "backend_7", "getAvailableBets"},
        {"Keno", "Tarvolim.Keno.MainApp", "keno", "userInfo"},
        {"Keno", "Tarvolim.Keno.MainApp", "keno", "getAvailableBets"},
        {"Keno", "Tarvolim.Keno.MainApp", "keno", "getPayoutTable"},
        {"Keno Urbazz Quelm", "Tarvolim.KenoUrbazzQuelm.MainApp", "keno", "getPayoutTable"},
        {"Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp", "keno-2", "getAvailableBets"},
    };
    const std::pair<Standin::FaultKind, const char*> faults[] = {
        {Standin::FaultKind::HttpStatus, "HTTP 500"},
        {Standin::FaultKind::DropConnection, "a closed connection"},
    };
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& gamesService = Lobby::GameClient::Get<Lobby::IGamesManager>();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    const std::size_t signedIn = TraceText().size();
    std::size_t dropped = 0;
    for (const Case& game : cases) {
        for (const auto& [kind, kindName] : faults) {
            SCOPED_TRACE(std::string(game.tile) + ": " + game.requestType + " answered with " + kindName);
            Standin::Fault fault;
            fault.kind = kind;
            fault.path = std::string("/krelvanti/backend/") + game.route + "/";
            fault.requestType = game.requestType;
            // A start-up read closed under it goes again on new connections up to its bound: closed
            // every time.
            if (kind == Standin::FaultKind::DropConnection) fault.count = 1 + Engine::HttpRequest::MAX_RESENDS;
            Faults().Add(fault);
            ASSERT_TRUE(TapTile(game.tile).Ok()) << TraceText();
            // Told so; its key closes the notice and the lobby is the player's again.
            ran = Run(
                "wait-no-popup LoadingPopup within 20\n"
                "expect-page SceneLobbyPage\n"
                "expect-no-page LoginPage\n"
                "wait-popup InfoPopup within 1\n"
                "expect-text-at CanvasPopupsFront/InfoPopup(Clone)/Text_Info \"Client has disconnected from server\"\n"
                "tap CanvasPopupsFront/InfoPopup(Clone)/Button_Ok\n"
                "wait-no-popup InfoPopup within 1\n");
            ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
            EXPECT_EQ(Faults().Pending(), 0u);
            ASSERT_TRUE(FramesUntil([&] { return Game(game.mainApp) == nullptr; })) << TraceText();
            EXPECT_EQ(states.GetAppState(), Lobby::AppState::MAIN_MENU);
            EXPECT_FALSE(gamesService.IsGameStarted());
            EXPECT_FALSE(gamesService.IsPlayingGame());
            ++dropped;
            const std::string traced = TraceText();
            EXPECT_EQ(Occurrences(traced, "game reports GameLoadingFailed"), dropped) << traced;
            EXPECT_EQ(Occurrences(traced, "lobby tells the game ForceDispose"), dropped) << traced;
        }
    }
    const std::string traced = TraceText();
    EXPECT_EQ(traced.find("GameLoaded"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("state LOG_IN", signedIn), std::string::npos) << traced;
    EXPECT_EQ(traced.find("signed out", signedIn), std::string::npos) << traced;
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));

    // The lobby is usable again: a game whose server answers opens.
    ASSERT_TRUE(TapTile("Irrik Ozor").Ok()) << TraceText();
    EXPECT_TRUE(FramesUntilItComes([&] { return states.GetAppState() == Lobby::AppState::GAME; })) << TraceText();
}

TEST_F(SlotGameTest, ADataBundleWhoseGameCannotBeBuiltEndsItsLoadInTheLobby)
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
    auto ran =
        Run(EnterLobbySteps(ADA) + OPEN_IRRIK_OZOR +
            "wait-no-popup LoadingPopup within 20\n"
            "expect-page SceneLobbyPage\n"
            "expect-no-page LoginPage\n"
            "wait-popup InfoPopup within 1\n"
            "expect-text-at CanvasPopupsFront/InfoPopup(Clone)/Text_Info \"The game could not be loaded.\\nPlease "
            "try again later.\"\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return Game() == nullptr; })) << TraceText();
    EXPECT_EQ(Lobby::GameClient::Get<Lobby::IAppStateManager>().GetAppState(), Lobby::AppState::MAIN_MENU);
    const std::string traced = TraceText();
    EXPECT_NE(traced.find("slots.json: malformed JSON"), std::string::npos) << traced;
    EXPECT_NE(traced.find("the game cannot be built"), std::string::npos) << traced;
    EXPECT_EQ(Occurrences(traced, "game reports GameLoadingFailed"), 1u) << traced;
    EXPECT_EQ(Occurrences(traced, "lobby tells the game ForceDispose"), 1u) << traced;
    EXPECT_EQ(traced.find("GameLoaded"), std::string::npos) << traced;
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}
