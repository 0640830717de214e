// The games service as the registry builds it: the entry object's bridge host, the
// environment's abort reaching it, and games launched from the stand-in's games list.

#include "lobby/core/Constants.h"
#include "lobby/core/games/GamesManager.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/ILoadObjectsManager.h"

#include "lobby/core/tests/LobbyTestSupport.h"
#include "lobby/core/tests/StandinLobbyFixture.h"

#include "bridge/GameHolderTool.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
using Common::DataType;
using Common::EventType;
using Common::GameHolderTool;
using Common::Payload;
namespace fs = std::filesystem;

namespace {

// The lobby with the registry's own games and resources services; the rest are fakes.
class RegistryGames : public LobbyFixture {
protected:
    // Runs before a test calls AddMainApp, so the data path and the service factory are in place
    // when the entry object starts.
    RegistryGames()
    {
        environment.persistentDataPath = data.path.string();
        environment.services.Set<IGamesManager>([](const LobbyContext& c) { return std::make_unique<GamesManager>(c); });
        bridge = GameHolderTool::GameActionEvent().Connect([this](EventType e) { heard.push_back(e); });
    }
    TestDataDirectory data{"lobby-registry-games"};
    std::vector<EventType> heard;
    // Declared after heard and so destroyed before it: the listener is cut off while the vector it
    // writes to still exists. The event itself is reached through a static function and is not
    // tied to this fixture.
    Engine::ScopedConnection bridge;
};

} // namespace

TEST_F(RegistryGames, TheEntryObjectInstallsTheGamesHostAndTheEnvironmentsAbortReachesIt)
{
    // Set before the entry object exists, because the lobby adds its host to the handler it finds
    // here. The later checks depend on both being called.
    environment.gameLoadingFailed = [this](bool send) { calls.push_back(send ? "abort true" : "abort false"); };
    MainApp& app = AddMainApp();
    engine.Step(0.01f);
    LobbyGameHost* host = MainApp::GameHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(GameHolderTool::Host(), host);
    EXPECT_EQ(static_cast<GamesManager&>(GameClient::Get<IGamesManager>()).GameHost(), host);

    // Drops what the start logged, so the comparison below sees the abort alone.
    calls.clear();
    // One call reaches both sides: the host turns the true into ForceDispose for the game, and the
    // handler set above still logs its line.
    environment.gameLoadingFailed(true);
    EXPECT_EQ(heard, std::vector<EventType>{EventType::ForceDispose});
    EXPECT_EQ(calls, CallLog{"abort true"});

    // Gone with the entry object: the abort reaches only what the environment held before.
    engine.Scenes().DestroyImmediate(app.GetSceneObject());
    // Both ways to the host must be empty once it is gone; a pointer left behind would lead a
    // later bridge call into a destroyed object.
    EXPECT_EQ(GameHolderTool::Host(), nullptr);
    EXPECT_EQ(MainApp::GameHost(), nullptr);
    heard.clear();
    calls.clear();
    environment.gameLoadingFailed(false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(calls, CallLog{"abort false"});
}

namespace {

// A game as small as a game can be: it reads its account from the lobby when it starts and
// hears the lobby's actions until it goes.
class LaunchTestGame final : public Engine::ComponentBase<LaunchTestGame> {
public:
    // Static because the scene loader creates the component and the test holds no pointer to it.
    // The values outlive a scene, so they have to be reset before another launch.
    static inline int started = 0;
    static inline Common::OptionalPayload account;
    static inline std::vector<EventType> heard;

    void Start() override
    {
        ++started;
        // Read in Start, when the lobby does not yet count the game as loaded, so the account must
        // already be available at that stage.
        account = GameHolderTool::GetDataByType(DataType::AccountData);
        // The handle is kept for OnDestroy. Without the removal, the listener of a dropped game
        // would go on adding to the shared list during the next launch.
        _handle = GameHolderTool::GameActionEvent().Add([](EventType e) { heard.push_back(e); });
    }
    void OnDestroy() override { GameHolderTool::GameActionEvent().Remove(_handle); }

private:
    Engine::EventHandle _handle{};
};

// The type name LaunchTestGame must match the string the fixture registers, or the loader cannot
// create the component. The first object mirrors the layout of a slot game, with its camera and
// two canvases.
const char* LAUNCH_SCENE = R"json({ "scene": "LaunchTest", "objects": [
  { "name": "Slots(Clone)", "children": [
      { "name": "Camera", "components": [ { "type": "Camera" }, { "type": "AudioListener" } ] },
      { "name": "Canvas_Back" }, { "name": "Canvas_Front" } ] },
  { "name": "GameMain", "components": [ { "type": "LaunchTestGame" } ] } ] })json";

// Signed in against the stand-in with the registry's games and resources services; the
// stand-in serves the slot game's main bundle (that scene) and a data bundle of 2 MB.
class GameLaunch : public StandinLobbyTest {
protected:
    GameLaunch()
    {
        environment.persistentDataPath = data.path.string();
        environment.loadTextResource = [this](const std::string& path) -> std::optional<std::string> {
            if (path == "appVersion") return appVersion;
            // A single list serves both editions, so games 1 and 5 are supported whichever edition
            // the lobby runs as.
            if (path == "supportedGames") return "[[1, 5]]";
            return std::nullopt;
        };
        environment.services.Set<IGamesManager>([](const LobbyContext& c) { return std::make_unique<GamesManager>(c); });
        // Has to be registered before the bundle's scene is loaded, since the scene refers to the
        // component by this name only.
        engine.Components().Register<LaunchTestGame>("LaunchTestGame");
        LaunchTestGame::started = 0;
        LaunchTestGame::account.reset();
        LaunchTestGame::heard.clear();
        Engine::AssetBundleWriter writer;
        writer.AddScene("Assets/Games/LaunchTest/LaunchTest.scene", LAUNCH_SCENE);
        auto bytes = writer.Build();
        EXPECT_TRUE(bytes);
        // A failed EXPECT does not leave the constructor, so the value is read only after a
        // successful build.
        if (bytes) standin->PutBundleFile("irrikozor", "mainbundle", std::string(bytes.Value().begin(), bytes.Value().end()));
        // Exactly 2 MB, which is where the 2.0 in the progress check of the first launch test
        // comes from.
        standin->PutBundleFile("irrikozor", "databundle", std::string(2 * 1024 * 1024, 'd'));
    }

    void SignInToTheLobby()
    {
        SignIn();
        States().ChangeAppState(AppState::MAIN_MENU);
    }
    GamesManager& Games() { return static_cast<GamesManager&>(GameClient::Get<IGamesManager>()); }
    IAppStateManager& States() { return GameClient::Get<IAppStateManager>(); }
    std::string ActiveScene() { return engine.Scenes().GetActiveScene() ? engine.Scenes().GetActiveScene()->Name() : ""; }

    // A tile click on the slot game; returns once its scene runs.
    void Launch()
    {
        const auto& list = Games().GamesList();
        auto game = std::find_if(list.begin(), list.end(), [](const MiniGameInfo& g) { return g.gameID == "1"; });
        ASSERT_NE(game, list.end());
        Games().PlayGame(*game);
        // Download, bundle and scene load are spread over frames, so the engine is stepped until
        // the game's Start has run, for at most 400 steps of 0.02, or 8 seconds of engine time.
        // The counter must be 0 beforehand, or the loop would end at once.
        for (int i = 0; i < 400 && LaunchTestGame::started == 0; ++i) {
            engine.Step(0.02f);
        }
        ASSERT_EQ(LaunchTestGame::started, 1);
        ASSERT_EQ(ActiveScene(), "LaunchTest");
    }

    TestDataDirectory data{"lobby-game-launch"};
};

} // namespace

TEST_F(GameLaunch, ADownloadedGameReadsItsAccountReportsAndReturnsToTheLobby)
{
    Start();
    SignInToTheLobby();
    // The disabled game is listed too, so the size counts both.
    ASSERT_EQ(Games().GamesList().size(), 2u) << "the slot game and the disabled keno game";
    // Icons come from the built-in resources.
    const auto* icon = GameClient::Get<ILoadObjectsManager>().GetObjectByPath<Engine::SpriteAsset>("Images/GamesIcons/irrik-ozor");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Games().GamesList().front().gameLogo, icon->GetSprite());
    std::vector<std::pair<int, double>> progress;
    Games().OnLoadingProgressChangedEvent().Add([&](int p, double mb) { progress.emplace_back(p, mb); });

    Launch();
    // The game counts as started as soon as its scene runs, while the application state stays at
    // MAIN_MENU until the game itself reports GameLoaded.
    EXPECT_TRUE(Games().IsGameStarted());
    // The folder is named after the game's display name and the file after its unique code.
    EXPECT_TRUE(fs::exists(data.path / "Games/Bundles/Irrik Ozor/mainbundle_irrik-ozor"));
    const auto& account = LaunchTestGame::account;
    // The account is read by position, and the reader has to name the right type: element 0 is the
    // player's token as text, element 2 a 32-bit integer.
    EXPECT_EQ(Common::ReadElement<std::string>(account, 0, "account"), Player().Token());
    EXPECT_EQ(Common::ReadElement<std::string>(account, 1, "account"), "1001");
    EXPECT_EQ(Common::ReadElement<std::int32_t>(account, 2, "account"), 95);
    EXPECT_EQ(States().GetAppState(), AppState::MAIN_MENU);

    GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{49.5f});
    // The report of 49.5 arrives as 50, so it is rounded; cutting it off would give 49. The second
    // number is the size of the data bundle in megabytes.
    EXPECT_EQ(progress, (std::vector<std::pair<int, double>>{{50, 2.0}}));
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);
    EXPECT_EQ(States().GetAppState(), AppState::GAME);

    GameHolderTool::ThrowGameActionEvent(EventType::LoadLobby);
    // The scene change is not finished within the event call, so a few frames pass before the
    // scenes are checked.
    engine.StepFrames(3);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(engine.Scenes().GetSceneByName("LaunchTest"), nullptr);
    EXPECT_EQ(States().GetAppState(), AppState::MAIN_MENU);
    EXPECT_FALSE(Games().IsGameStarted());
    EXPECT_FALSE(Games().IsPlayingGame());
    // The three events thrown above went from the game to the host and are not echoed to the
    // game's own listener. An ordinary return sends no ForceDispose either.
    EXPECT_TRUE(LaunchTestGame::heard.empty());
}

TEST_F(GameLaunch, ARejectedTokenDropsTheGameAndOnlyALoadingOneHearsForceDispose)
{
    struct Case {
        const char* name;
        bool loaded;
        std::vector<EventType> heard;
    };
    // The flag decides whether GameLoaded is reported before the token is refused. A game still
    // loading is told to dispose itself; a running one is dropped without hearing anything.
    const Case cases[] = {
        {"still loading", false, {EventType::ForceDispose}},
        {"running", true, {}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lobby starts once for both cases, but the counters are static, so the first case's
        // values must go before the second launch.
        LaunchTestGame::started = 0;
        LaunchTestGame::heard.clear();
        SignInToTheLobby();
        Launch();
        if (c.loaded) GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);

        // The fault has to be waiting before the clock moves, because passing the validation time
        // is what makes the lobby send the token check.
        standin->Faults().Add(RejectedTokens("/mobile/v1/access", 1));
        // Half a second beyond the validation time, so the check is surely due.
        Wall(Constants::TOKEN_VALIDATION_TIME + 0.5);
        engine.StepFrames(3);
        EXPECT_EQ(LaunchTestGame::heard, c.heard);
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(States().GetAppState(), AppState::LOG_IN);
        EXPECT_EQ(engine.Scenes().GetSceneByName("LaunchTest"), nullptr);
        EXPECT_EQ(ActiveScene(), "Menu");
        EXPECT_FALSE(Games().IsGameStarted());
        // The game's end refreshes no wallet with the refused token.
        EXPECT_EQ(PathOf(Sent().back().url), "/mobile/v1/access");
    }
}

TEST_F(GameLaunch, ARejectedTokenDuringTheMainBundleDownloadCancelsTheLaunch)
{
    Start();
    SignInToTheLobby();
    // Delays the main bundle alone; sign-in and token checks are answered as usual while the
    // launch hangs in its download.
    standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/krelvanti/bundles/android/irrikozor/mainbundle"));
    const auto& list = Games().GamesList();
    auto game = std::find_if(list.begin(), list.end(), [](const MiniGameInfo& g) { return g.gameID == "1"; });
    ASSERT_NE(game, list.end());
    Games().PlayGame(*game);
    // The token may be refused only once the download is under way. Otherwise the sign-out could
    // come first and the test would not show a launch being cancelled.
    for (int i = 0; i < 400 && standin->Faults().Held() == 0; ++i) {
        engine.Step(0.02f);
    }
    ASSERT_EQ(standin->Faults().Held(), 1u);

    standin->Faults().Add(RejectedTokens("/mobile/v1/access", 1));
    wall->AdvanceSeconds(Constants::TOKEN_VALIDATION_TIME + 0.5);
    for (int i = 0; i < 400 && Player().IsPlayerLoggined(); ++i) {
        engine.Step(POLL_FRAME);
    }
    ASSERT_FALSE(Player().IsPlayerLoggined());
    // The launch is given up at the sign-out itself, while its download is still held.
    EXPECT_FALSE(Games().IsPlayingGame());

    // The bundle arrives after the sign-out: it is kept, the game does not start.
    standin->Faults().ReleaseDelays();
    // The game appearing on the device proves that the late bytes arrived and were stored, so the
    // checks below do not pass just because nothing had come yet.
    for (int i = 0; i < 400 && !Games().IsGameOnDevice("1"); ++i) {
        engine.Step(0.02f);
    }
    ASSERT_TRUE(Games().IsGameOnDevice("1"));
    // Gives a wrongly continued launch some frames in which to load its scene and run Start.
    engine.StepFrames(5);
    EXPECT_EQ(LaunchTestGame::started, 0);
    EXPECT_FALSE(Games().IsGameStarted());
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_TRUE(Games().IsGameOnDevice("1"));
    EXPECT_EQ(States().GetAppState(), AppState::LOG_IN);
}
