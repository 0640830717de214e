/*
 * Checks both directions of the bridge between a running game and the lobby, and how the games
 * manager downloads, launches and ends games through it. The fixtures wire a host to a real engine
 * and to fakes that record their calls; the tests then speak through GameHolderTool, as a game
 * would, and the installed host answers. The second fixture puts a real GamesManager and
 * BundleDownloader over the fake network, with a host of its own. Frames are stepped by hand
 * wherever a scene has to load or go. Call logs are compared whole, so the order of hides and
 * draws counts too.
 */
#include "lobby/core/games/LobbyGameHost.h"

#include "lobby/core/games/BundleDownloader.h"
#include "lobby/core/games/DataBundleProbe.h"
#include "lobby/core/games/GamesManager.h"
#include "lobby/core/games/tests/GameHostFakes.h"

#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/core/services/IUIManager.h"
#include "lobby/core/tests/LobbyTestSupport.h"

#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::HostFakes;
using Common::DataType;
using Common::EventType;
using Common::GameHolderTool;
using Common::OptionalPayload;
using Common::Payload;
namespace fs = std::filesystem;

namespace {

// The hides of what the lobby may show for a game, as a failed start leaves none of it.
std::vector<std::string> GamePopupsHiddenThen(std::vector<std::string> then)
{
    std::vector<std::string> log = {"hide PurchasesPopup", "hide ChangeSoundLevelPopup", "hide GameInfoPopup",
                                    "hide JackpotResultPopup", "hide BigWin5Popup"};
    // Five entries with the same text, so a host that hides one popup more or fewer fails the
    // exact comparison. With two entries in `then` the list has 13: five named, these five,
    // UltraWin500Popup and the two.
    log.insert(log.end(), 5, "hide other");
    log.push_back("hide UltraWin500Popup");
    log.insert(log.end(), then.begin(), then.end());
    return log;
}

class FakeAppState final : public IAppStateManager {
public:
    AppState GetAppState() const override { return state; }
    // Writes the state without counting it. Only ChangeAppState raises `changes`, which lets a
    // test assert that an event caused no transition even where the state would look the same.
    void SetAppState(AppState s) override { state = s; }
    void ChangeAppState(AppState s) override
    {
        state = s;
        ++changes;
    }
    AppState state = AppState::MAIN_MENU;
    int changes = 0;
};

class FakeSound final : public ISoundManager {
public:
    Engine::SceneObject* Listener() const override { return listener; }
    int PlaySound(SoundType, int, float, Engine::Transform*, const PlaySoundOptions&) override { return 0; }
    void SetSoundVolume(float v) override { volume = v; }
    float GetSoundVolume() const override { return volume; }
    void StopPlaying(SoundType, int) override {}
    Engine::SceneObject* listener = nullptr;
    // Differs from 1.0 and 0.8, the volumes a tagged sound request sets, so finding 0.6 afterwards
    // shows that nothing was set.
    float volume = 0.6f;
};

// Serves each download from the `download` member, or answers ERROR with no bytes while that is
// empty. By default the answer comes inside the request call itself, so a whole launch can finish
// within one PlayGame; with holdDownloads it waits in `held`.
class FakeNetwork final : public INetworkManager {
public:
    bool IsConnected() const override { return connected; }
    void CleanRequests() override {}
    bool IsInternetConnectionAvailable() const override { return true; }
    void SendGetRequestAsync(const std::string& url, std::function<void(float)>,
                             std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result) override
    {
        // Reads `download` when it runs, not when the request is made: a held request is answered
        // with what the member holds at the time of FinishDownload. The result callback is
        // captured by copy because it has to outlive this call.
        auto answer = [this, result] {
            result(download ? RequestResult::SUCCESS : RequestResult::ERROR,
                   download ? *download : std::vector<std::uint8_t>{});
        };
        if (holdDownloads) {
            held.emplace_back(url, std::move(answer));
            return;
        }
        answer();
    }
    // Answers the held download of the URL that ends with `end`.
    void FinishDownload(const std::string& end)
    {
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (it->first.ends_with(end)) {
                // The answer is moved out and its entry erased before it is called, because it may
                // start another download. That would append to `held` and could move the entry
                // while its own function is running.
                auto answer = std::move(it->second);
                held.erase(it);
                answer();
                return;
            }
        }
        ADD_FAILURE() << "no download of " << end << " is held";
    }
    std::optional<std::vector<std::uint8_t>> download;
    // Downloads wait for FinishDownload instead of answering at once.
    bool holdDownloads = false;
    std::vector<std::pair<std::string, std::function<void()>>> held;
    void SendWWWRequest(std::shared_ptr<IRequest>, const Engine::HttpHeaders&) override {}
    void SendWWWRequest(std::shared_ptr<IRequest>, const std::string&, bool, const Engine::HttpHeaders&) override {}
    int GetResponseStatusCode(const IRequest&) const override { return 0; }
    void StartControlInternetConnection(std::function<void(bool)>) override {}
    void StopControlInternetConnection() override {}
    bool connected = true;
};

// The small game loaded from the test bundle: listens to the lobby while its scene exists.
class BridgeTestGame final : public Engine::ComponentBase<BridgeTestGame> {
public:
    // Static because the component is created by its type name when the scene loads, so a test has
    // no object to ask. It outlives each fixture, which is why the fixture's constructor clears
    // it.
    static inline std::vector<EventType> heard;
    void Awake() override
    {
        _handle = GameHolderTool::GameActionEvent().Add([](EventType e) { heard.push_back(e); });
    }
    // Without the removal the handler would stay on the event after the scene is gone and go on
    // filling `heard` during later loads and tests.
    void OnDestroy() override { GameHolderTool::GameActionEvent().Remove(_handle); }

private:
    Engine::EventHandle _handle{};
};

// Holds what the launch test looks up: a Slots(Clone) root with a Camera and the two canvases as
// its children. It also brings two AudioListeners of its own, so the test can show that just the
// lobby's one is left after the load.
const char* GAME_SCENE = R"json({ "scene": "BridgeTest", "objects": [
  { "name": "Slots(Clone)", "children": [
      { "name": "Camera", "components": [ { "type": "Camera" }, { "type": "AudioListener" } ] },
      { "name": "Canvas_Back" }, { "name": "Canvas_Front" } ] },
  { "name": "GameMain", "components": [ { "type": "BridgeTestGame" }, { "type": "AudioListener" } ] } ] })json";
const char* GAME_SCENE_PATH = "Assets/Games/BridgeTest/BridgeTest.scene";

class LobbyGameHostTest : public ::testing::Test {
protected:
    LobbyGameHostTest()
        : ui(calls), player(playerLog),
          host(LobbyGameHostServices{&engine, &appState, &games, &network, &sound, &ui, &player, &server})
    {
        // These values come back in ReadsBuildArraysFromTheLobby: the token, user id and both
        // balances in AccountData, the status and the fee of 0.05 in JackpotStatusData. A change
        // here has to be made there too.
        player.loggedIn = true;
        player.token = "tok-1";
        player.localPlayer.UserId = 1001;
        player.localPlayer.balance = 50.0;
        player.localPlayer.winBalance = 12.5;
        player.jackpotStatus = true;
        player.jackpots.globalFee = 0.05;
        ServerSettings settings;
        settings.server11Domain = "http://cashier-one.test";
        settings.server22Domain = "http://cashier-two.test";
        // Assigned in place: the host was already given the address of this member in the
        // initializer list, and that address stays the same.
        server = ServerConfiguration(settings);
        // The scene text names its component by this string, so the type has to be registered
        // before a bundle with that scene is loaded.
        engine.Components().Register<BridgeTestGame>("BridgeTestGame");
        // The scene the lobby lives in. After a return, a cancel or a failed start the tests
        // expect it to be the active one again.
        Engine::Scene& menu = engine.Scenes().CreateScene("Menu");
        engine.Scenes().SetActiveScene(menu);
        Engine::SceneObject& lobbyListener =
            engine.Scenes().Place(std::make_unique<Engine::SceneObject>("SoundListener"));
        lobbyListener.AddComponent<Engine::AudioListener>();
        sound.listener = &lobbyListener;
        BridgeTestGame::heard.clear();
        GameHolderTool::InstallHost(&host);
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process share the name, so the destructor has to remove the folder for
        // the next one to start empty.
        dir = fs::temp_directory_path() / ("lobby-game-host-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~LobbyGameHostTest() override
    {
        // The tool was given a plain pointer to a member. It is taken back here, in the
        // destructor's body, because the members are destroyed right after it.
        GameHolderTool::InstallHost(nullptr);
        fs::remove_all(dir);
    }

    // The game's bundle as bytes in memory, the form in which the fake network delivers a
    // download. A failed build is recorded as a test failure and gives an empty vector, since
    // EXPECT_TRUE does not stop the function.
    std::vector<std::uint8_t> BundleBytes()
    {
        Engine::AssetBundleWriter writer;
        writer.AddScene(GAME_SCENE_PATH, GAME_SCENE);
        auto bytes = writer.Build();
        EXPECT_TRUE(bytes);
        return bytes ? bytes.Value() : std::vector<std::uint8_t>{};
    }

    // The game's bundle as an opened file, for the tests that hand it straight to the host. Every
    // call writes the same path, so a later bundle replaces the earlier one on disk. Without a
    // scene it holds a single text asset, a bundle that opens well but has nothing to start. A
    // failure to open is recorded and gives null.
    std::unique_ptr<Engine::AssetBundle> Bundle(bool withScene = true)
    {
        Engine::AssetBundleWriter writer;
        if (withScene) {
            writer.AddScene(GAME_SCENE_PATH, GAME_SCENE);
        } else {
            writer.AddAsset("assets/data/info.json", Engine::AssetType::Text, std::string_view("{}"));
        }
        const fs::path file = dir / "mainbundle_bridge-test";
        EXPECT_TRUE(writer.WriteFile(file, false));
        auto bundle = Engine::AssetBundle::LoadFromFile(file, engine.Templates());
        EXPECT_TRUE(bundle) << (bundle ? "" : bundle.ErrorMessage());
        return bundle ? std::move(bundle.Value()) : nullptr;
    }

    // The game's scene, from the bundle the host loaded, is loaded.
    bool GameSceneLoaded() const { return engine.Scenes().GetSceneByPath(GAME_SCENE_PATH) != nullptr; }
    // Gives an empty name when no scene is active, so a comparison fails with a readable message
    // instead of following a null pointer.
    std::string ActiveScene()
    {
        return engine.Scenes().GetActiveScene() ? engine.Scenes().GetActiveScene()->Name() : "";
    }

    // The order of these members matters. The host is given pointers to most of those above it,
    // and members are destroyed in reverse order, so the host goes before the engine and the fakes
    // it points to.
    Engine::Runtime engine;
    Calls calls;
    FakeUI ui;
    FakeAppState appState;
    FakeGames games;
    FakeNetwork network;
    FakeSound sound;
    Testing::CallLog playerLog;
    Testing::FakePlayerManager player;
    ServerConfiguration server;
    LobbyGameHost host;
    fs::path dir;
};

// Builds one entry of the server's list with a single Android main bundle. The file's URL ends
// with the code, which is what FinishDownload matches: FinishDownload("irrik-ozor") answers the
// download of the entry with that code.
DBMiniGame ListEntry(const char* id, const char* code, const char* category)
{
    DBMiniGame e;
    e.Id = id;
    e.UniqueCode = code;
    e.Name = std::string("Game ") + code;
    e.Category = category;
    e.Enabled = "True";
    e.Files.push_back({1, "android-main-bundle", std::string("http://127.0.0.1/") + code});
    return e;
}

// Runs the real manager and host together, with the network, the list, the size probe and the
// icons under the test's control. It keeps the base fixture's engine and fakes but leaves the
// base's FakeGames and first host unused by its tests.
class GamesManagerTest : public LobbyGameHostTest {
protected:
    // The manager and the host need each other: the manager gets the address of gameHost, which is
    // constructed after it, and gameHost gets the manager's. That holds only as long as the
    // manager's constructor does not call the host. The base constructor has already set `dir`, so
    // the downloader's folder can be built from it here.
    GamesManagerTest()
        : downloader(network, (dir / "Games" / "Bundles").string() + "/"),
          manager(GamesManagerServices{&engine, &appState, &player, &ui, &gameHost, &downloader,
                                       [](auto answer) {
                                           answer(RequestResult::SUCCESS, {ListEntry("1", "irrik-ozor", "slots"),
                                                                           ListEntry("6", "vastrel-urbazz", "fish"),
                                                                           ListEntry("100", "wheel", "slots")});
                                       },
                                       [this](const std::string& code, std::function<void(std::int64_t)> answered)
                                           -> std::unique_ptr<DataBundleSizeProbe> {
                                           // Notes which game was probed, then answers at once or
                                           // keeps the callback for the test to call. The probe
                                           // object returned is null in both modes; the size
                                           // travels through the callback alone.
                                           probed.push_back(code);
                                           if (holdProbe) {
                                               heldProbe = std::move(answered);
                                           } else {
                                               answered(probedBytes);
                                           }
                                           return nullptr;
                                       },
                                       "[[1,6,100]]", [] { return false; }, nullptr,
                                       [this](const std::string& path) -> std::shared_ptr<const Engine::Sprite> {
                                           // A path without an icon gives null, which makes the
                                           // manager fall back to the unknown icon; game 6 takes
                                           // that way.
                                           auto it = icons.find(path);
                                           return it == icons.end() ? nullptr : it->second;
                                       }}),
          gameHost(LobbyGameHostServices{&engine, &appState, &manager, &network, &sound, &ui, &player, &server})
    {
        // Takes the place of the base fixture's host, whose games service is a fake. From here on,
        // requests and events sent through the tool reach the host that works with the real
        // manager.
        GameHolderTool::InstallHost(&gameHost);
        manager.Init();
        manager.InitializeGamesList();
        // Counts only ForceDispose, the event an abort sends to the game. The handler captures
        // this fixture, so the destructor has to take it off the event, which is reached through a
        // static function and lives on.
        forceDispose = GameHolderTool::GameActionEvent().Add([this](EventType e) {
            if (e == EventType::ForceDispose) ++forceDisposes;
        });
    }
    ~GamesManagerTest() override { GameHolderTool::GameActionEvent().Remove(forceDispose); }

    // Looks a game up by its id among those the manager lists. An unknown id is recorded as a
    // failure, but a reference still has to be returned, so the first game serves; that needs a
    // list that is not empty.
    const MiniGameInfo& Listed(const std::string& id)
    {
        for (const MiniGameInfo& g : manager.GamesList()) {
            if (g.gameID == id) return g;
        }
        ADD_FAILURE() << "game " << id << " not listed";
        return manager.GamesList().front();
    }

    // Declared before the manager, which reads them when the list arrives.
    std::map<std::string, std::shared_ptr<const Engine::Sprite>> icons{
        {"Images/GamesIcons/irrik-ozor", std::make_shared<Engine::Sprite>("irrik-ozor")},
        {"Images/GamesIcons/unknown", std::make_shared<Engine::Sprite>("unknown")}};
    BundleDownloader downloader;
    GamesManager manager;
    // Hides the base fixture's member of the same name. This fixture's host is given this one, a
    // default-built configuration without the two cashier domains, and it is declared before the
    // host so that it outlives it.
    ServerConfiguration server;
    LobbyGameHost gameHost;
    std::vector<std::string> probed;
    // The 5243 extra bytes are 0.0050001 MB, just over half a hundredth. The size is therefore a
    // little above 3.005 MB and shows as 3.01, which proves both the division by 1024 * 1024 and
    // the rounding to two decimals.
    std::int64_t probedBytes = 3 * 1024 * 1024 + 5243;
    // With holdProbe, the size probe answers only when the test calls heldProbe.
    bool holdProbe = false;
    std::function<void(std::int64_t)> heldProbe;
    int forceDisposes = 0;
    Engine::EventHandle forceDispose{};
};

} // namespace

TEST_F(LobbyGameHostTest, ReadsBuildArraysFromTheLobby)
{
    // The 97 comes back as the third entry of AccountData, between the user id and the balances.
    games.SetCurrent(GameCategory::SLOTS, 97);
    struct Case {
        DataType type;
        OptionalPayload expected;
    };
    // The first five types can be read and give arrays whose entries must match in type as well as
    // value. The last three are requests or reports, so reading them gives nothing at all rather
    // than an empty array. For ServerData the host turns the http domain into an https address
    // with port 446.
    const Case cases[] = {
        {DataType::Sound, Payload{0.6f}},
        {DataType::AccountData, Payload{"tok-1", "1001", 97, 50.0, 12.5}},
        {DataType::ConnectStatus, Payload{true}},
        {DataType::JackpotStatusData, Payload{true, 0.05}},
        {DataType::ServerData, Payload{"https://cashier-one.test:446", "ZORLITH_QUOLT"}},
        {DataType::UpdateJackpot, std::nullopt},
        {DataType::PurchasesPopup, std::nullopt},
        {DataType::SpinStatus, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Common::ToString(c.type));
        EXPECT_EQ(GameHolderTool::GetDataByType(c.type), c.expected);
    }
    // The configuration is read at each call, not once when the host is built: after the switch
    // both the address and the entry beside it are different.
    server.SetServerDomain("http://cashier-two.test");
    EXPECT_EQ(GameHolderTool::GetDataByType(DataType::ServerData),
              (OptionalPayload{Payload{"https://cashier-two.test:446", "ZORLITH_NUBREL"}}));
}

TEST_F(LobbyGameHostTest, RequestsReactAndAnswer)
{
    games.SetCurrent(GameCategory::SLOTS);
    struct Case {
        const char* name;
        DataType type;
        OptionalPayload payload;
        // What SetDataByType returns. In this table only the sound and purchases requests answer
        // true; a win or info popup answers false even when it is drawn, so false does not mean
        // that the request was refused.
        bool answer;
        std::vector<std::string> log;
    };
    // A win needs a type and an int amount. Type 0 draws BigWin5Popup and 6 draws
    // UltraWin500Popup, while 7 is out of range and draws nothing. An amount of 0 still draws and
    // -300 does not. The same 5 that passes as an int is refused as a 64-bit integer, because the
    // entry's type has to match exactly.
    const Case cases[] = {
        {"sound slot form", DataType::Sound, Payload{true}, true, {"draw ChangeSoundLevelPopup"}},
        {"purchases", DataType::PurchasesPopup, std::nullopt, true, {"draw PurchasesPopup"}},
        {"big win", DataType::GameWinPopup, Payload{Common::WinPopupType::BigWin5, 300}, false, {"draw BigWin5Popup"}},
        {"win as plain int", DataType::GameWinPopup, Payload{6, 5}, false, {"draw UltraWin500Popup"}},
        {"win type outside range", DataType::GameWinPopup, Payload{7, 5}, false, {}},
        {"win amount as long", DataType::GameWinPopup, Payload{0, std::int64_t{5}}, false, {}},
        {"win of nothing", DataType::GameWinPopup, Payload{0, 0}, false, {"draw BigWin5Popup"}},
        {"a negative win", DataType::GameWinPopup, Payload{0, -300}, false, {}},
        {"win short", DataType::GameWinPopup, Payload{0}, false, {}},
        {"win null", DataType::GameWinPopup, std::nullopt, false, {}},
        {"info",
         DataType::GameInfoPopup,
         Payload{Common::GameInfoType::FreeSpin, "BONUS FEATURE WON"},
         false,
         {"draw GameInfoPopup"}},
        {"info text missing", DataType::GameInfoPopup, Payload{1}, false, {}},
        {"close info", DataType::CloseGameInfoPopup, std::nullopt, false, {"hide GameInfoPopup"}},
        {"account data", DataType::AccountData, Payload{"x"}, false, {}},
        {"server data", DataType::ServerData, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = {};
        Engine::LogCapture capture;
        EXPECT_EQ(GameHolderTool::SetDataByType(c.type, c.payload), c.answer);
        EXPECT_EQ(calls.log, c.log);
    }

    calls = {};
    GameHolderTool::SetDataByType(DataType::GameWinPopup, Payload{Common::WinPopupType::BigWin5, 300});
    ASSERT_EQ(calls.data.size(), 1u);
    // std::any_cast throws on any type but int, so this checks the exact type handed to the popup
    // along with its value.
    EXPECT_EQ(std::any_cast<int>(calls.data[0]), 300);

    calls = {};
    GameHolderTool::SetDataByType(DataType::GameInfoPopup, Payload{Common::GameInfoType::FreeSpin, "FREE GAME 1 OF 5"});
    const auto info = std::any_cast<GameInformationPopupData>(calls.data.at(0));
    EXPECT_EQ(info.description, "FREE GAME 1 OF 5");
    EXPECT_EQ(info.gameInfoType, Common::GameInfoType::FreeSpin);
    EXPECT_FALSE(info.raycastBlock);
    EXPECT_FALSE(info.isLoginFailed);

    // The jackpot request is passed on to the games service with its payload unchanged; the
    // service, not the host, decides what it means.
    EXPECT_TRUE(GameHolderTool::SetDataByType(DataType::UpdateJackpot, Payload{false}));
    ASSERT_EQ(games.jackpots.size(), 1u);
    EXPECT_EQ(games.jackpots[0], (OptionalPayload{Payload{false}}));

    // A spin that ends while the connection is lost leaves the lobby's countdown standing: it
    // is drawn every second and goes only when the server is back.
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "the connection lost");
        network.connected = connected;
        calls = {};
        GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup, std::nullopt);
        EXPECT_EQ(calls.log, connected ? std::vector<std::string>{"hide GameInfoPopup"} : std::vector<std::string>{});
    }

    // Of the three reports only the first, a single bool, reaches the player. The capture is
    // opened after it, so the log entry found below comes from the int or the null.
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    Engine::LogCapture capture;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{1});
    GameHolderTool::SetDataByType(DataType::SpinStatus, std::nullopt);
    EXPECT_EQ(player.spins, std::vector<bool>{true});
    EXPECT_TRUE(LogContains(capture, "SpinStatus"));
}

// In each case the request opens the sound popup and answers true, whatever its payload. A bool
// followed by the tag also sets the volume: true gives 1.0, and false gives 0.8 rather than
// silence. A payload of another shape leaves 0.6 standing.
TEST_F(LobbyGameHostTest, SoundSetsTheVolumeOnlyForTheTaggedForm)
{
    struct Case {
        const char* name;
        OptionalPayload payload;
        float volume;
    };
    const Case cases[] = {
        {"unmuted with tag", Payload{true, "zorlith"}, 1.0f},
        {"muted with tag", Payload{false, "zorlith"}, 0.8f},
        {"one bool", Payload{true}, 0.6f},
        {"tag not a string", Payload{true, 3}, 0.6f},
        {"first not a bool", Payload{1, "zorlith"}, 0.6f},
        {"null", std::nullopt, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, or the volume left by a tagged form would be taken for the
        // result of the next one.
        sound.volume = 0.6f;
        calls = {};
        EXPECT_TRUE(GameHolderTool::SetDataByType(DataType::Sound, c.payload));
        EXPECT_FLOAT_EQ(sound.volume, c.volume);
        EXPECT_EQ(calls.log, std::vector<std::string>{"draw ChangeSoundLevelPopup"});
    }
}

TEST_F(LobbyGameHostTest, ReportsReachTheLobby)
{
    struct ProgressCase {
        float percent;
        int expected;
    };
    // Halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves up
    // would give 3 and 4. Other values go to the nearest, so 49.4 gives 49 and 99.6 gives 100.
    const ProgressCase progress[] = {{0.0f, 0}, {49.4f, 49}, {2.5f, 2}, {3.5f, 4}, {99.6f, 100}};
    for (const ProgressCase& c : progress) {
        games.progress.clear();
        GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{c.percent});
        EXPECT_EQ(games.progress, std::vector<int>{c.expected}) << c.percent;
    }
    {
        Engine::LogCapture capture;
        games.progress.clear();
        // 50.0 is a double while the event carries a float, so it is dropped just like the empty
        // payload: no progress is reported, and the log names the event.
        GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{50.0});
        GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{});
        EXPECT_TRUE(games.progress.empty());
        EXPECT_TRUE(LogContains(capture, "GameLoadingProgress"));
    }

    // Notices travel the other way only.
    const int before = appState.changes;
    GameHolderTool::ThrowGameActionEvent(EventType::PurchaseSuccess);
    GameHolderTool::ThrowGameActionEvent(EventType::ForceDispose);
    EXPECT_EQ(appState.changes, before);

    struct LoadedCase {
        GameCategory category;
        AppState state;
    };
    // A loaded report moves a keno game into GAME but leaves the state alone for the fish game,
    // which has entered GAME at its start already. The menu state is set by hand here to make that
    // visible.
    for (const LoadedCase& c :
         {LoadedCase{GameCategory::KENO, AppState::GAME}, LoadedCase{GameCategory::FISH, AppState::MAIN_MENU}}) {
        appState.state = AppState::MAIN_MENU;
        games.SetCurrent(c.category);
        GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);
        EXPECT_EQ(appState.state, c.state) << ToString(c.category);
    }

    calls = {};
    // The current game is still the fish game from the loop's last turn. That is why this report
    // signs the player out and leads to LOG_IN; for slots or keno the player would stay signed in.
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingFailed);
    EXPECT_FALSE(player.loggedIn);
    EXPECT_EQ(appState.state, AppState::LOG_IN);
    EXPECT_EQ(calls.log, std::vector<std::string>{"hide LoadingPopup"});
}

TEST_F(LobbyGameHostTest, AJackpotWinIsShownOnlyForTheLobbysFourLevelsAndNeverLeavesTheGameWaiting)
{
    struct Case {
        const char* name;
        Payload payload;
        bool shown;
    };
    // The payload is an int level and a double amount. Levels 1 to 4 pass, with an amount from 0.0
    // up. The int 1500 is refused for its type, -1.0 for its sign, and 1e300 because it is far
    // above the largest 64-bit integer, about 9.2e18.
    const Case cases[] = {
        {"level 1", Payload{1, 100.0}, true},
        {"level 4", Payload{4, 1500.0}, true},
        {"level 0", Payload{0, 100.0}, false},
        {"level 5", Payload{5, 100.0}, false},
        {"level 9 and a huge amount", Payload{9, 1e12}, false},
        {"a negative level", Payload{-1, 100.0}, false},
        {"an amount that is no double", Payload{2, 1500}, false},
        {"a zero amount", Payload{2, 0.0}, true},
        {"a negative amount", Payload{2, -1.0}, false},
        {"an amount beyond 64-bit entries", Payload{2, 1e300}, false},
        {"no amount", Payload{2}, false},
    };
    std::vector<EventType> toGame;
    // Listens in the game's place for what the host sends back. It is declared after the vector
    // its handler fills, so it is destroyed first.
    Engine::ScopedConnection heard =
        GameHolderTool::GameActionEvent().Connect([&](EventType e) { toGame.push_back(e); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = {};
        toGame.clear();
        Engine::LogCapture capture;
        GameHolderTool::ThrowGameActionEvent(EventType::Jackpot, c.payload);
        if (c.shown) {
            EXPECT_EQ(calls.log, (std::vector<std::string>{"hide JackpotResultPopup", "draw JackpotResultPopup"}));
            EXPECT_EQ(std::any_cast<Payload>(calls.data.at(0)), c.payload);
            EXPECT_TRUE(toGame.empty()) << "the game goes on when the player presses OK";
        } else {
            // A refused win draws nothing, so no OK key could ever let the game go on. The host
            // sends JackpotPopupClosed itself in that case, and logs an error.
            EXPECT_TRUE(calls.log.empty());
            EXPECT_EQ(toGame, std::vector<EventType>{EventType::JackpotPopupClosed});
            EXPECT_TRUE(LogContains(capture, "Jackpot", Engine::LogLevel::Error));
        }
    }
}

TEST_F(LobbyGameHostTest, LaunchFitAndReturn)
{
    // Set before the game reports itself loaded, because the fit is computed from the screen's
    // size at that report.
    engine.GetPlatform().GetScreen().SetSize(1920, 1080);
    games.SetCurrent(GameCategory::SLOTS);
    ASSERT_TRUE(host.LoadGameFromBundle(Bundle()));
    engine.StepFrames(3);
    EXPECT_TRUE(GameSceneLoaded());
    ASSERT_EQ(ActiveScene(), "BridgeTest");
    // Three listeners existed: the lobby's and the two of the game's scene. After the load one is
    // left, and it has to be the lobby's.
    const auto listeners = engine.Scenes().FindObjectsOfType<Engine::AudioListener>(true);
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(&listeners[0]->GetSceneObject(), sound.listener);

    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);
    EXPECT_EQ(appState.state, AppState::GAME);
    Engine::SceneObject* root = engine.Scenes().FindObject("Slots(Clone)");
    ASSERT_NE(root, nullptr);
    // The loaded report puts both canvases under a new UIContainer child of the root, so one scale
    // fits them together. The camera stays a direct child of the root and is fitted through its
    // orthographic size.
    Engine::Transform* container = root->GetTransform().Find("UIContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_NE(container->Find("Canvas_Back"), nullptr);
    EXPECT_NE(container->Find("Canvas_Front"), nullptr);
    // 1920 by 1080 is a ratio of 1.778, which gives scale 0.985 and camera size 4.26. The wider
    // 2400 by 1080 below, 2.222, gives 1.0 and 4.2.
    EXPECT_NEAR(container->LocalScale().x, 0.985f, 0.001f);
    auto* camera = root->GetTransform().Find("Camera")->GetSceneObject().GetComponent<Engine::Camera>();
    EXPECT_NEAR(camera->orthographicSize, 4.26f, 0.01f);

    // A second report only rescales.
    engine.GetPlatform().GetScreen().SetSize(2400, 1080);
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);
    EXPECT_EQ(root->GetTransform().Find("UIContainer"), container);
    EXPECT_NE(container->Find("Canvas_Back"), nullptr);
    EXPECT_FLOAT_EQ(container->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.2f);

    GameHolderTool::ThrowGameActionEvent(EventType::LoadLobby);
    engine.StepFrames(3);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(appState.state, AppState::MAIN_MENU);
    EXPECT_EQ(engine.Scenes().GetSceneByPath(GAME_SCENE_PATH), nullptr);
    // A normal return sends the game no ForceDispose, unlike an abort. The game's own reports,
    // GameLoaded and LoadLobby, do not come back to it either.
    EXPECT_TRUE(BridgeTestGame::heard.empty());
}

TEST_F(LobbyGameHostTest, CancelledLoadRaisesForceDisposeBeforeTheSceneGoes)
{
    games.SetCurrent(GameCategory::SLOTS);
    ASSERT_TRUE(host.LoadGameFromBundle(Bundle()));
    engine.StepFrames(3);
    // Cleared so that the check further down shows the cancel itself making no change of state:
    // the player was in the menu during the load and stays there.
    appState.changes = 0;
    host.GameLoadingFailed(true);
    // Checked before a frame is stepped. The event has to be raised inside the call, while the
    // game's component still exists to clean up; once the scene is gone nobody would hear it.
    EXPECT_EQ(BridgeTestGame::heard, std::vector<EventType>{EventType::ForceDispose});
    engine.StepFrames(3);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(engine.Scenes().GetSceneByPath(GAME_SCENE_PATH), nullptr);
    EXPECT_EQ(appState.changes, 0);
    // Nothing is loaded any more: a second abort and a return are harmless.
    host.GameLoadingFailed(false);
    host.LoadLobby();
    EXPECT_EQ(appState.state, AppState::MAIN_MENU);
}

TEST_F(LobbyGameHostTest, AGameThatReportsItsLoadFailedIsDroppedAndEnded)
{
    // A slot or keno game that cannot start ends as a main bundle that cannot be loaded: the
    // player stays in the lobby, told so; the fish game's report signs the player out.
    struct Case {
        GameCategory category;
        AppState before;
        AppState after;
        bool signedIn;
        // Ends of the game record by the host itself (leaving GAME ends it in the state's entry).
        int endings;
        std::vector<std::string> ui;
    };
    const Case cases[] = {
        {GameCategory::SLOTS, AppState::MAIN_MENU, AppState::MAIN_MENU, true, 1,
         GamePopupsHiddenThen({"hide LoadingPopup", "draw InfoPopup main"})},
        {GameCategory::KENO, AppState::MAIN_MENU, AppState::MAIN_MENU, true, 1,
         GamePopupsHiddenThen({"hide LoadingPopup", "draw InfoPopup main"})},
        // One that had reported itself loaded leaves GAME, which ends it and shows the lobby,
        // under its notice.
        {GameCategory::SLOTS, AppState::GAME, AppState::MAIN_MENU, true, 0,
         GamePopupsHiddenThen({"draw InfoPopup main"})},
        // The fish game's signs the player out, who reads why over the sign-in page.
        {GameCategory::FISH, AppState::GAME, AppState::LOG_IN, false, 1,
         GamePopupsHiddenThen({"hide LoadingPopup", "draw InfoPopup main"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.category)) + " in " + ToString(c.before));
        games.SetCurrent(c.category);
        // One fixture serves all four cases, so what an earlier case changed is set back by hand:
        // the sign-in, the state, the record of endings and what the game has heard.
        games.started = true;
        games.endings = 0;
        player.loggedIn = true;
        appState.state = c.before;
        BridgeTestGame::heard.clear();
        ASSERT_TRUE(host.LoadGameFromBundle(Bundle()));
        engine.StepFrames(3);
        // Emptied after the load, so the log compared below holds only what the failure report
        // caused.
        calls = {};
        GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingFailed);
        EXPECT_EQ(BridgeTestGame::heard, std::vector<EventType>{EventType::ForceDispose});
        EXPECT_EQ(games.endings, c.endings);
        EXPECT_EQ(player.loggedIn, c.signedIn);
        EXPECT_EQ(appState.state, c.after);
        EXPECT_EQ(calls.log, c.ui);
        // The scene goes over the following frames. Without these steps the next case would load
        // its bundle beside a game scene that still exists.
        engine.StepFrames(3);
        EXPECT_EQ(ActiveScene(), "Menu");
        EXPECT_EQ(engine.Scenes().GetSceneByPath(GAME_SCENE_PATH), nullptr);
    }
}

TEST_F(LobbyGameHostTest, AGameThatCannotStartIsToldByItsCause)
{
    // The cause the game reports picks the notice; a report without one is taken as the server's.
    const struct {
        const char* name;
        OptionalPayload payload;
        const char* notice;
    } cases[] = {
        {"connection", Payload{Common::GameLoadFailure::Connection}, "Client has disconnected from server"},
        {"game data", Payload{Common::GameLoadFailure::GameData},
         "The game could not be loaded.\nPlease try again later."},
        {"no cause", Payload{}, "Client has disconnected from server"},
        {"a cause of no kind", Payload{std::string("data")}, "Client has disconnected from server"},
    };
    // The same for the fish game, whose player reads it over the sign-in page.
    for (const GameCategory category : {GameCategory::SLOTS, GameCategory::FISH}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ToString(category)) + ": " + c.name);
            games.SetCurrent(category);
            games.started = true;
            // The states in which the two kinds of game load: the fish game is in GAME from its
            // start, a slots game is still in the menu.
            appState.state = category == GameCategory::FISH ? AppState::GAME : AppState::MAIN_MENU;
            calls = {};
            // No bundle has been loaded in this test, so the report also has to work with no scene
            // to drop.
            GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingFailed, c.payload);
            // An ASSERT, because the next line reads the last recorded popup data, and back() on
            // an empty vector is undefined.
            ASSERT_EQ(calls.log, GamePopupsHiddenThen({"hide LoadingPopup", "draw InfoPopup main"}));
            // The pointer form of any_cast gives null for another type instead of throwing, so the
            // check below can report it.
            const auto* notice = std::any_cast<InformationPopupData>(&calls.data.back());
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->description, c.notice);
            EXPECT_EQ(notice->confirmButtonText, "OK");
            EXPECT_FALSE(notice->ConfirmButtonAction) << "its key only closes it: the player is where he can go on";
        }
    }
}

TEST_F(LobbyGameHostTest, AbortWhileTheSceneIsStillLoading)
{
    ASSERT_TRUE(host.LoadGameFromBundle(Bundle()));
    // No frame has been stepped since the load began, so the scene is not there yet. The abort has
    // to be remembered: the four frames that follow would be enough to finish the load, and still
    // no game scene may turn up.
    host.GameLoadingFailed(true);
    engine.StepFrames(4);
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(engine.Scenes().GetSceneByPath(GAME_SCENE_PATH), nullptr);
}

TEST_F(LobbyGameHostTest, BundleWithoutSceneLoadsNothing)
{
    Engine::LogCapture capture;
    // The refusal is reported at once through the return value, and the frames afterwards show
    // that no load was left running.
    EXPECT_FALSE(host.LoadGameFromBundle(Bundle(false)));
    engine.StepFrames(3);
    EXPECT_FALSE(GameSceneLoaded());
    EXPECT_TRUE(LogContains(capture, "no scene"));
}

// The probed size in megabytes as the loading popup shows it, up to the most its line holds;
// beyond that none, as after a failed probe.
TEST_F(GamesManagerTest, ABundleSizePastWhatThePopupHoldsShowsNoSize)
{
    struct Row {
        std::int64_t bytes;
        double megabytes;
    };
    // 104857600000 bytes are exactly 100000 MB, one hundredth above the limit. The first row is
    // 10240 bytes less, 99999.9902 MB, and shows as 99999.99. A size of 0.0 means that none is
    // shown, which is also the outcome for -1.
    const Row rows[] = {
        {104857589760, 99999.99},   // the most the line holds
        {104857600000, 0.0},        // 100000 MB
        {1000000000000000000, 0.0}, // 10^18 bytes
        {-1, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        probedBytes = row.bytes;
        network.download = BundleBytes();
        manager.PlayGame(Listed("1"));
        EXPECT_DOUBLE_EQ(Testing::ShownBundleMegabytes(manager), row.megabytes);
        // Needed between the rows, since PlayGame does nothing while a game is being played and
        // the next size would never be probed.
        manager.EndOfGame();
    }
}

// The size probe answers later, frames going on meanwhile: the game's scene loads only once it has
// answered, with the size it gave; a launch ended meanwhile loads nothing when it answers.
TEST_F(GamesManagerTest, AGameStartWaitsForItsSizeProbeWithoutHoldingTheFrames)
{
    network.download = BundleBytes();
    holdProbe = true;
    manager.PlayGame(Listed("1"));
    ASSERT_TRUE(heldProbe);
    // More frames than the three that are enough for the scene elsewhere in these tests, so only
    // the missing answer can be holding it back. The game counts as being played all the while.
    engine.StepFrames(5);
    EXPECT_FALSE(GameSceneLoaded()) << "nothing loads before the probe answered";
    EXPECT_TRUE(manager.IsPlayingGame());
    heldProbe(std::int64_t{2 * 1024 * 1024});
    engine.StepFrames(3);
    EXPECT_TRUE(GameSceneLoaded());
    EXPECT_DOUBLE_EQ(Testing::ShownBundleMegabytes(manager), 2.0);
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);
    EXPECT_EQ(appState.state, AppState::GAME);
}

TEST_F(GamesManagerTest, ALaunchEndedWhileItsSizeProbeRunsLoadsNothing)
{
    network.download = BundleBytes();
    holdProbe = true;
    manager.PlayGame(Listed("1"));
    ASSERT_TRUE(heldProbe);
    manager.EndOfGame();
    // The answer arrives for a launch that is over. It must not start the scene or bring the
    // game's record back.
    heldProbe(std::int64_t{1024});
    engine.StepFrames(3);
    EXPECT_FALSE(GameSceneLoaded());
    EXPECT_FALSE(manager.IsGameStarted());
    EXPECT_EQ(appState.state, AppState::MAIN_MENU);
}

TEST_F(GamesManagerTest, DownloadsStartsAndReturns)
{
    // Three entries arrive, but the manager lists two: the wheel is left out although its id is in
    // the order string.
    ASSERT_EQ(manager.GamesList().size(), 2u);
    network.download = BundleBytes();
    std::vector<bool> loading;
    manager.OnLoadingStateChangedEvent().Add([&](bool on) { loading.push_back(on); });
    manager.PlayGame(Listed("1"));
    // Both changes are already there because the fake network answers inside PlayGame: loading
    // goes on, the bundle is stored and loading goes off before the call returns.
    EXPECT_EQ(loading, (std::vector<bool>{true, false}));
    EXPECT_TRUE(manager.IsPlayingGame());
    EXPECT_TRUE(manager.IsGameStarted());
    ASSERT_NE(manager.CurrentMiniGameData(), nullptr);
    EXPECT_EQ(manager.CurrentMiniGameData()->miniGameInfo.unique_code, "irrik-ozor");
    EXPECT_EQ(probed, std::vector<std::string>{"irrik-ozor"});
    EXPECT_DOUBLE_EQ(Testing::ShownBundleMegabytes(manager), 3.01);
    // A slots game stays in the menu state until it reports itself loaded, while the loading popup
    // is what the player sees.
    EXPECT_EQ(appState.state, AppState::MAIN_MENU);

    // A click while a game is being played does nothing.
    manager.PlayGame(Listed("6"));
    EXPECT_EQ(manager.CurrentMiniGameData()->miniGameInfo.gameID, "1");

    std::vector<std::pair<int, double>> progress;
    manager.OnLoadingProgressChangedEvent().Add([&](int p, double mb) { progress.emplace_back(p, mb); });
    engine.StepFrames(3);
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{42.0f});
    // Each report of progress carries the probed size along, so 42.0 percent arrives as 42 with
    // 3.01 MB.
    EXPECT_EQ(progress, (std::vector<std::pair<int, double>>{{42, 3.01}}));
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded);
    EXPECT_EQ(appState.state, AppState::GAME);
    GameHolderTool::ThrowGameActionEvent(EventType::LoadLobby);
    engine.StepFrames(3);
    EXPECT_EQ(appState.state, AppState::MAIN_MENU);
    EXPECT_EQ(ActiveScene(), "Menu");

    // Stored with its info: a new start finds it without downloading.
    manager.EndOfGame();
    // Without bytes the network would answer ERROR, so finding the game below can only come from
    // what was stored on disk. The second manager shares the downloader and its folder, and gets
    // neither a list function nor a probe.
    network.download.reset();
    GamesManager next(GamesManagerServices{&engine, &appState, &player, &ui, &gameHost, &downloader, nullptr, nullptr,
                                           "[[1]]", nullptr, nullptr, nullptr});
    next.Init();
    EXPECT_TRUE(next.IsGameOnDevice("1"));
}

TEST_F(GamesManagerTest, ALaunchCancelledDuringItsDownloadStaysCancelledAndOneGameRunsAtATime)
{
    network.download = BundleBytes();
    network.holdDownloads = true;
    // What the loading popup's cancel key does.
    auto cancel = [this] {
        gameHost.GameLoadingFailed(true);
        manager.EndOfGame();
    };

    manager.PlayGame(Listed("1"));
    cancel();
    EXPECT_FALSE(manager.IsPlayingGame());
    // The download ends after the cancel. Its bundle is stored, but the launch must not be taken
    // up again: no record, no probe and no scene.
    network.FinishDownload("irrik-ozor");
    EXPECT_FALSE(manager.IsGameStarted());
    EXPECT_FALSE(manager.IsPlayingGame());
    EXPECT_EQ(manager.CurrentMiniGameData(), nullptr);
    EXPECT_TRUE(probed.empty());
    engine.StepFrames(3);
    EXPECT_FALSE(GameSceneLoaded());
    EXPECT_TRUE(manager.IsGameOnDevice("1")) << "the downloaded bundle is kept for the next start";

    // Another tile after a cancel: the first download's end starts nothing beside it.
    manager.PlayGame(Listed("6"));
    cancel();
    // Game 1 was stored above, so this start needs no download and goes ahead at once. The only
    // download still held is the fish game's.
    manager.PlayGame(Listed("1"));
    ASSERT_TRUE(manager.IsGameStarted());
    ASSERT_NE(manager.CurrentMiniGameData(), nullptr);
    network.FinishDownload("vastrel-urbazz");
    EXPECT_EQ(manager.CurrentMiniGameData()->miniGameInfo.gameID, "1");
    EXPECT_EQ(appState.state, AppState::MAIN_MENU) << "the fish game would have entered GAME at its start";
    // One probe in the whole test: neither cancelled launch got that far, and the late fish
    // download did not start one.
    EXPECT_EQ(probed, std::vector<std::string>{"irrik-ozor"});
    EXPECT_TRUE(manager.IsPlayingGame());
}

TEST_F(GamesManagerTest, EveryListedGameHasItsIconOrTheUnknownOne)
{
    // Compares pointers, so it has to be the very sprite from the map. Game 6 has no icon under
    // its code and gets the unknown one, which counts as loaded too.
    EXPECT_EQ(Listed("1").gameLogo, icons.at("Images/GamesIcons/irrik-ozor"));
    EXPECT_EQ(Listed("6").gameLogo, icons.at("Images/GamesIcons/unknown"));
    EXPECT_TRUE(Listed("1").isIconLoaded);
    EXPECT_TRUE(Listed("6").isIconLoaded);
}

TEST_F(GamesManagerTest, AMainBundleThatCannotBeLoadedAbortsTheStart)
{
    // The download succeeds and is stored, but the bytes are no archive, so the failure comes only
    // when the bundle is opened.
    network.download = std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'z', 'i', 'p'};
    bool ended = false;
    manager.OnGameEndedEvent().Add([&] { ended = true; });
    calls = {};
    Engine::LogCapture capture;
    manager.PlayGame(Listed("1"));
    EXPECT_EQ(forceDisposes, 1);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(manager.IsPlayingGame());
    EXPECT_FALSE(manager.IsGameStarted());
    EXPECT_EQ(manager.CurrentMiniGameData(), nullptr);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"hide LoadingPopup", "draw InfoPopup main"}));
    // The bundle is opened before its size is probed, so a launch that fails at the opening never
    // asks for the size.
    EXPECT_TRUE(probed.empty());
    engine.StepFrames(3);
    EXPECT_FALSE(GameSceneLoaded());
    EXPECT_EQ(appState.state, AppState::MAIN_MENU);
}

TEST_F(GamesManagerTest, AMainBundleThatCannotBeOpenedOrReadIsDroppedAndDownloadedAgain)
{
    // The scene's text breaks off in the middle of its JSON. The writer packs it all the same,
    // which gives an archive that opens well and fails only when the scene is parsed.
    Engine::AssetBundleWriter refused;
    refused.AddScene(GAME_SCENE_PATH, R"({"roots": [{"name": )");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"not an archive", {'n', 'o', 't', ' ', 'z', 'i', 'p'}},
        {"a scene the parser refuses", refused.Build().Value()},
    };
    // The bundle's folder is named after the game's name, not its code or id; ListEntry puts "Game
    // " before the code.
    const fs::path folder = dir / "Games" / "Bundles" / "Game irrik-ozor";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.download = c.bytes;
        Engine::LogCapture capture;
        manager.PlayGame(Listed("1"));
        engine.StepFrames(3);
        EXPECT_FALSE(manager.IsGameOnDevice("1"));
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_TRUE(LogContains(capture, "it is downloaded again at its next opening", Engine::LogLevel::Warning))
            << LogText(capture);
        // The player cancels what is left of the load.
        gameHost.GameLoadingFailed(true);
        manager.EndOfGame();
        engine.StepFrames(3);

        // The same start with good bytes works only if the bad copy was dropped: a bundle still on
        // the device would be opened again instead of fetched.
        network.download = BundleBytes();
        manager.PlayGame(Listed("1"));
        engine.StepFrames(3);
        EXPECT_TRUE(manager.IsGameOnDevice("1"));
        EXPECT_TRUE(GameSceneLoaded());
        gameHost.GameLoadingFailed(true);
        manager.EndOfGame();
        engine.StepFrames(3);
        // The next case starts with the game not on the device.
        network.download.reset();
        fs::remove_all(folder);
        // The folder was removed behind the manager's back, so it is initialised again to bring
        // its view of what is on the device into line with the disk.
        manager.Init();
        manager.InitializeGamesList();
    }
}

TEST_F(GamesManagerTest, AFailedDownloadIsToldInPlaceOfTheLoadingPopup)
{
    Engine::LogCapture capture;
    // The fake has no bytes set in this test, so the download answers ERROR. The player gets the
    // same words as for a game that reports its data as the cause.
    manager.PlayGame(Listed("1"));
    EXPECT_FALSE(manager.IsPlayingGame());
    EXPECT_FALSE(manager.IsGameStarted());
    ASSERT_EQ(calls.log, (std::vector<std::string>{"hide LoadingPopup", "draw InfoPopup main"}));
    const auto* notice = std::any_cast<InformationPopupData>(&calls.data.back());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->description, "The game could not be loaded.\nPlease try again later.");
    EXPECT_EQ(notice->confirmButtonText, "OK");
}

TEST_F(GamesManagerTest, FishEntersTheGameAtItsStart)
{
    network.download = BundleBytes();
    manager.PlayGame(Listed("6"));
    // No GameLoaded report has been sent: the fish game enters GAME within PlayGame, where a slots
    // game waits for that report.
    EXPECT_EQ(appState.state, AppState::GAME);
}

TEST_F(GamesManagerTest, JackpotDataReachesThePanelOfSlotGames)
{
    struct Case {
        const char* name;
        GameCategory category;
        OptionalPayload payload;
        std::vector<std::string> log;
        std::optional<Payload> data;
        // How often the wallet is updated. Well-formed times update it once even when the
        // countdown is refused; the reset form, times given as ints and a null do not.
        int walletUpdates;
    };
    // The payload is the activation time, the current time and a number passed on as it is. 1000
    // and 940 give a countdown of 60.0 s. Thirty days, 30 * 86400 = 2592000 s, is the longest one
    // drawn; one second more draws nothing, and neither does 0 s. The extreme times are refused by
    // themselves: INT64_MAX lies only 60 s after its current time, and 1000 minus INT64_MIN would
    // overflow.
    const Case cases[] = {
        {"reset form", GameCategory::SLOTS, Payload{false}, {"draw JackpotPopup"}, Payload{0.0, 0}, 0},
        {"countdown",
         GameCategory::SLOTS,
         Payload{std::int64_t{1000}, std::int64_t{940}, 50},
         {"draw JackpotPopup"},
         Payload{60.0, 50},
         1},
        {"activation now", GameCategory::SLOTS, Payload{std::int64_t{940}, std::int64_t{940}, 50}, {}, std::nullopt, 1},
        {"times as ints", GameCategory::SLOTS, Payload{1000, 940, 50}, {}, std::nullopt, 0},
        {"a countdown of thirty days",
         GameCategory::SLOTS,
         Payload{std::int64_t{940 + 2'592'000}, std::int64_t{940}, 50},
         {"draw JackpotPopup"},
         Payload{2'592'000.0, 50},
         1},
        {"a countdown a second longer",
         GameCategory::SLOTS,
         Payload{std::int64_t{940 + 2'592'001}, std::int64_t{940}, 50},
         {},
         std::nullopt,
         1},
        {"an activation 10^12 s away",
         GameCategory::SLOTS,
         Payload{std::int64_t{1'000'000'000'000}, std::int64_t{940}, 50},
         {},
         std::nullopt,
         1},
        {"an activation past the year 9999",
         GameCategory::SLOTS,
         Payload{INT64_MAX, std::int64_t{INT64_MAX - 60}, 50},
         {},
         std::nullopt,
         1},
        {"a current time before 1970",
         GameCategory::SLOTS,
         Payload{std::int64_t{1000}, INT64_MIN, 50},
         {},
         std::nullopt,
         1},
        {"keno game", GameCategory::KENO, Payload{false}, {}, std::nullopt, 0},
        {"null", GameCategory::SLOTS, std::nullopt, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.download = BundleBytes();
        // Ends the game of the turn before, as PlayGame ignores a start while one is being played.
        // On the first turn there is nothing to end.
        manager.EndOfGame();
        // A case whose category is not SLOTS plays game 6, listed as fish; the jackpot panel has
        // to stay untouched there.
        manager.PlayGame(Listed(c.category == GameCategory::SLOTS ? "1" : "6"));
        // Emptied after the start, so the logs hold only what the jackpot request causes and not
        // the launch's own calls.
        calls = {};
        playerLog.clear();
        Engine::LogCapture capture;
        GameHolderTool::SetDataByType(DataType::UpdateJackpot, c.payload);
        EXPECT_EQ(calls.log, c.log);
        if (c.data) {
            EXPECT_EQ(std::any_cast<Payload>(calls.data.at(0)), *c.data);
        }
        EXPECT_EQ(std::count(playerLog.begin(), playerLog.end(), "player.UpdateWalletData"), c.walletUpdates);
        gameHost.GameLoadingFailed(false);
        engine.StepFrames(3);
    }
}

TEST(SlotScreenFit, ScaleAndCameraFollowTheAspectRatio)
{
    struct Case {
        // Floats, so the division below keeps its fraction; with integers 1920 / 1080 would be 1.
        float width, height, scale, size;
    };
    // From wide to narrow the canvases shrink and the camera takes in more: a ratio of 2.222 gives
    // 1.0 and 4.2, 1.6 gives 0.856 and 4.74, and 1.2 gives 0.717 and 5.68.
    const Case cases[] = {
        {2400, 1080, 1.0f, 4.2f},   {1920, 1080, 0.985f, 4.26f},   {1600, 1000, 0.856f, 4.74f},
        {1024, 768, 0.749f, 5.45f}, {1200, 1000, 0.71745f, 5.68f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SlotScreenFit fit = ComputeSlotScreenFit(c.width / c.height);
        EXPECT_NEAR(fit.scale, c.scale, 0.001f);
        EXPECT_NEAR(fit.orthographicSize, c.size, 0.01f);
    }
}
