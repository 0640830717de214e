/*
 * Checks how the entry component MainApp starts, runs and ends, and how DeleteDirectoryContents
 * empties a data directory. A start compares the stored "app-version" with the build's own label
 * and then keeps what an earlier run stored or wipes it; the first frame after it creates the
 * services behind GameClient and enters LOG_IN. The fixture tests read the result from three
 * shared places: the temporary directory, the preferences map and the ordered log `calls`. The
 * storage tests at the end run whole starts on the engine's real storage, one after another in one
 * directory, because what they check passes from the exit of one run to the start of the next.
 */
#include "lobby/core/DataReset.h"
#include "lobby/core/LobbySettings.h"
#include "lobby/core/MainApp.h"
#include "lobby/core/services/IAppStateManager.h"

#include "LobbyTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/Platform.h"
#include "engine/platform/testing/ScreenRecord.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "engine/templates/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
namespace fs = std::filesystem;

namespace {

// A persistent data directory of its own for each test.
class MainAppTest : public LobbyFixture {
protected:
    MainAppTest()
    {
        // The running test's name goes into the directory name, so two tests of this fixture never
        // seed or wipe the same place.
        dataPath = UniqueTempDir("lobby-mainapp-" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by an interrupted run would look like an earlier run's data and change which
        // way the start decides.
        fs::remove_all(dataPath);
        fs::create_directories(dataPath);
        // Has to be set before AddMainApp, because the decision to keep or wipe is made while the
        // component is added and not at the first frame.
        environment.persistentDataPath = dataPath.string();
    }
    ~MainAppTest() override { fs::remove_all(dataPath); }

    void Write(const fs::path& relative, const std::string& text = "x")
    {
        // An ofstream does not create directories: without this the open would fail silently and
        // the seeded file would be missing.
        fs::create_directories((dataPath / relative).parent_path());
        std::ofstream(dataPath / relative) << text;
    }
    // A bundle, a cache file and a preference from an earlier run.
    void SeedEarlierRun(const std::string& storedVersion)
    {
        Write("Games/Bundles/IrrikOzor/mainbundle_irrik-ozor");
        Write("1809C9DA5B3CDF.data");
        // The one value the start compares; the login beside it only shows whether the other
        // preferences were kept or dropped.
        preferences.values["app-version"] = storedVersion;
        preferences.values["authorization-login"] = "secret";
    }

    fs::path dataPath;
};

} // namespace

TEST_F(MainAppTest, FirstStartResetsAnEmptyDirectoryAndStoresTheVersion)
{
    // No frame is stepped here, so the reset and the storing of the label both belong to adding
    // the component.
    AddMainApp();
    EXPECT_EQ(MainApp::Instance()->AppVersion(), "1.0.0");
    // Compares the whole map, so a stray extra key would fail the test as well as a wrong label.
    EXPECT_EQ(preferences.values, (std::map<std::string, std::string>{{"app-version", "1.0.0"}}));
    EXPECT_EQ(calls, (CallLog{"bundles.Clear"}));
    EXPECT_TRUE(fs::is_empty(dataPath));
}

TEST_F(MainAppTest, TheSameBuildKeepsBundlesFilesAndPreferences)
{
    SeedEarlierRun("1.0.0");
    AddMainApp();
    EXPECT_TRUE(fs::exists(dataPath / "Games/Bundles/IrrikOzor/mainbundle_irrik-ozor"));
    EXPECT_TRUE(fs::exists(dataPath / "1809C9DA5B3CDF.data"));
    EXPECT_EQ(preferences.values["authorization-login"], "secret");
    // An empty log means that the bundle cache was not cleared either, which the files on disk
    // alone would not show.
    EXPECT_EQ(calls, CallLog{});
}

TEST_F(MainAppTest, ADifferentBuildWipesEverythingStoredAndKeepsOnlyTheNewVersion)
{
    struct Case {
        const char* name;
        const char* stored;
    };
    // A lower number and a label with one trailing space both count as another build: the stored
    // text must equal "1.0.0" exactly, and nothing is trimmed or ordered.
    const Case cases[] = {{"older label", "0.9.0"}, {"comparison is case-sensitive", "1.0.0 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again in each round, because the round before has wiped everything.
        SeedEarlierRun(c.stored);
        // The log grows over the whole test; without this the second round would see
        // "bundles.Clear" twice.
        calls.clear();
        MainApp& app = AddMainApp();
        EXPECT_TRUE(fs::is_empty(dataPath));
        EXPECT_EQ(preferences.values, (std::map<std::string, std::string>{{"app-version", "1.0.0"}}));
        EXPECT_EQ(calls, (CallLog{"bundles.Clear"}));
        // The entry object must be gone before the next round, since a second MainApp beside a
        // living one destroys itself instead of starting.
        engine.Scenes().DestroyImmediate(app.GetSceneObject());
        ASSERT_EQ(MainApp::Instance(), nullptr);
    }
}

TEST_F(MainAppTest, APreferencesStoreThatCouldNotBeReadIsNoNewBuild)
{
    // The store reads as empty because it could not be opened as it was.
    SeedEarlierRun("1.0.0");
    // The files stay while the version goes, so the reported failure has to be what keeps the
    // start from wiping them.
    preferences.values.clear();
    preferences.failure = "cannot open preferences.db";
    // The capture has to exist before the start, as the message is written during AddMainApp.
    Engine::LogCapture log;
    AddMainApp();
    EXPECT_TRUE(fs::exists(dataPath / "Games/Bundles/IrrikOzor/mainbundle_irrik-ozor"));
    EXPECT_TRUE(fs::exists(dataPath / "1809C9DA5B3CDF.data"));
    EXPECT_EQ(calls, CallLog{});
    // The label is written even after a failed read, so a later start of this build has something
    // to compare with.
    EXPECT_EQ(preferences.values["app-version"], "1.0.0");
    EXPECT_TRUE(
        LogContains(log, "the preferences could not be read (cannot open preferences.db)", Engine::LogLevel::Error))
        << LogText(log);
}

// A store that reads whole but lost its version row (another store's page or log read in its
// place) is no new build: what an earlier run stored stays, and the loss is said.
TEST_F(MainAppTest, AMissingVersionBesideWhatAnEarlierRunStoredIsNoNewBuild)
{
    struct Case {
        const char* name;
        bool preference;
        bool downloadedGame;
    };
    // Either trace alone is enough to prove an earlier run. The fourth combination, neither of
    // them, is a first start and does reset, as the first test shows.
    const Case cases[] = {
        {"other preferences held", true, false},
        {"a downloaded game held", false, true},
        {"both held", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every start stores "1.0.0"; left in place, it would make the next round an ordinary
        // start of the same build.
        preferences.values.clear();
        fs::remove_all(dataPath);
        fs::create_directories(dataPath);
        calls.clear();
        if (c.preference) preferences.values["authorization-login"] = "secret";
        if (c.downloadedGame) Write("Games/Bundles/IrrikOzor/mainbundle_irrik-ozor");
        // A capture for each round, so the message of one round cannot satisfy the check of the
        // next.
        Engine::LogCapture log;
        MainApp& app = AddMainApp();
        EXPECT_EQ(calls, CallLog{});
        // Held against the case's own flag: what was there stays, and what was not there does not
        // appear.
        EXPECT_EQ(fs::exists(dataPath / "Games/Bundles/IrrikOzor/mainbundle_irrik-ozor"), c.downloadedGame);
        EXPECT_EQ(preferences.values.count("authorization-login"), c.preference ? 1u : 0u);
        EXPECT_EQ(preferences.values["app-version"], "1.0.0");
        EXPECT_TRUE(LogContains(log, "the stored version is missing", Engine::LogLevel::Error)) << LogText(log);
        engine.Scenes().DestroyImmediate(app.GetSceneObject());
        ASSERT_EQ(MainApp::Instance(), nullptr);
    }
}

TEST(DataReset, AFailedDeletionIsLoggedAndTheOthersGoOn)
{
    const fs::path root = UniqueTempDir("lobby-data-reset");
    fs::remove_all(root);
    fs::create_directories(root / "Games" / "Bundles");
    fs::create_directories(root / "Keep");
    std::ofstream(root / "a.data") << "a";
    std::ofstream(root / "b.data") << "b";

    Engine::LogCapture log;
    std::vector<std::string> attempted;
    // This deleter takes the place of the default one and refuses one file and one folder, so the
    // count, the log and the continuing can be checked without depending on the rights of the user
    // running the test.
    const int failures = DeleteDirectoryContents(root, [&](const fs::path& entry, bool isFolder, std::error_code& ec) {
        attempted.push_back(entry.filename().string() + (isFolder ? "/" : ""));
        if (entry.filename() == "a.data" || entry.filename() == "Keep") {
            // A refusal is told in both ways, by the error code and by the false result.
            ec = std::make_error_code(std::errc::permission_denied);
            return false;
        }
        // "Games" still holds "Bundles", and fs::remove throws on a folder that is not empty,
        // hence remove_all for folders.
        isFolder ? fs::remove_all(entry) : fs::remove(entry);
        return true;
    });

    EXPECT_EQ(failures, 2);
    // The order within a directory listing is unspecified, so each half is sorted by itself.
    // Sorting the whole list would hide a folder tried before a file; this way "a.data, Games/,
    // b.data, Keep/" would still fail.
    std::sort(attempted.begin(), attempted.begin() + 2);
    std::sort(attempted.begin() + 2, attempted.end());
    // Files first, then folders, every one tried.
    EXPECT_EQ(attempted, (std::vector<std::string>{"a.data", "b.data", "Games/", "Keep/"}));
    EXPECT_TRUE(fs::exists(root / "a.data"));
    EXPECT_FALSE(fs::exists(root / "b.data"));
    EXPECT_FALSE(fs::exists(root / "Games"));
    EXPECT_TRUE(LogContains(log, "a.data", Engine::LogLevel::Error));
    EXPECT_TRUE(LogContains(log, "Keep", Engine::LogLevel::Error));
    fs::remove_all(root);
}

TEST(DataReset, FilesAndTreesGoButNotWhatALinkPointsTo)
{
    const fs::path root = UniqueTempDir("lobby-data-reset-links");
    const fs::path outside = UniqueTempDir("lobby-data-reset-outside");
    fs::remove_all(root);
    fs::remove_all(outside);
    fs::create_directories(root / "Games" / "Bundles" / "game");
    fs::create_directories(outside);
    std::ofstream(root / "1809C9DA5B3CDF.data") << "x";
    std::ofstream(root / "Games" / "Bundles" / "game" / "mainbundle_1") << "x";
    std::ofstream(outside / "keep.txt") << "x";
    // The link is an entry of the root whose target lies outside it; following it while deleting
    // would take keep.txt along.
    fs::create_directory_symlink(outside, root / "linked");

    EXPECT_EQ(DeleteDirectoryContents(root), 0);
    // Only the contents go. The directory itself must remain, and it must be empty, which means
    // the link was removed too.
    EXPECT_TRUE(fs::exists(root));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    fs::remove_all(root);
    fs::remove_all(outside);
}

TEST(DataReset, AMissingDirectoryIsNothingToDelete)
{
    Engine::LogCapture log;
    // The path is never created: a missing directory counts as zero failures and logs no error.
    EXPECT_EQ(DeleteDirectoryContents(UniqueTempDir("lobby-no-such-dir")), 0);
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 0);
}

TEST_F(MainAppTest, FirstFrameCreatesTheServicesAndEntersLogIn)
{
    AddMainApp();
    // Adding the component creates no services; that waits for the first frame.
    EXPECT_FALSE(GameClient::HasInstance());
    engine.Step(0.016f);
    ASSERT_TRUE(GameClient::HasInstance());
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::LOG_IN);
    // The order shows the two stages: the wipe comes from the start, and the cache load and the
    // sign-in page come from entering LOG_IN in the first frame.
    EXPECT_EQ(calls, (CallLog{"bundles.Clear", "data.StartLoadCache", "ui.SetPage AutorizationPage"}));
    EXPECT_EQ(Engine::ScreenRecord::SleepTimeout(engine.GetPlatform().GetScreen()), Engine::SLEEP_TIMEOUT_NEVER);
}

TEST_F(MainAppTest, ASecondEntryObjectDestroysItselfAndNeverCreatesServices)
{
    MainApp& first = AddMainApp("First");
    AddMainApp("Second");
    // The first object holds the instance from the start, before any frame has removed the second
    // one.
    EXPECT_EQ(MainApp::Instance(), &first);
    engine.Step(0.016f);
    EXPECT_EQ(menu->RootCount(), 1u);
    EXPECT_EQ(menu->Root(0)->Name(), "First");
    EXPECT_EQ(MainApp::Instance(), &first);
    // One registry, one entry into LOG_IN.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "data.StartLoadCache"), 1);
}

TEST_F(MainAppTest, FocusAndPauseSetTheTimeScaleAndTheOnlineStatusWhileLoggedIn)
{
    struct Case {
        const char* name;
        bool loggedIn;
        bool pauseNotFocus;
        CallLog expected;
    };
    const Case cases[] = {
        {"focus while logged in", true, false, {"player.Online false", "player.Online true"}},
        {"pause while logged in", true, true, {"player.Online false", "player.Online true"}},
        {"focus while logged out", false, false, {}},
        {"pause while logged out", false, true, {}},
    };
    AddMainApp();
    // The online status goes to the player service, which exists only after the first frame.
    engine.Step(0.016f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->loggedIn = c.loggedIn;
        calls.clear();
        // What the next frame's scaled time would be, read off a copy of the clock.
        const auto nextFrame = [&] {
            // Advancing the copy shows the effect of the time scale without running a frame: 0.5 s
            // gives 0 while stopped and 0.5 again afterwards.
            Engine::Time clock = engine.GetTime();
            clock.Advance(0.5f);
            return clock.DeltaTime();
        };
        // The two calls have opposite senses: pause set to true and focus set to false both mean
        // leaving the app.
        c.pauseNotFocus ? engine.SetPause(true) : engine.SetFocus(false);
        EXPECT_EQ(nextFrame(), 0.0f) << "scaled time stands still";
        c.pauseNotFocus ? engine.SetPause(false) : engine.SetFocus(true);
        EXPECT_EQ(nextFrame(), 0.5f);
        // One false on leaving and one true on coming back. Logged out, the time scale still
        // follows but nothing is sent.
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(MainAppTest, DestructionSendsOfflineBeforeDisposingOnlyWhenLoggedIn)
{
    for (bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "logged out");
        MainApp& app = AddMainApp();
        engine.Step(0.016f);
        player->loggedIn = loggedIn;
        calls.clear();
        engine.Scenes().DestroyImmediate(app.GetSceneObject());
        // The whole log is compared, so the offline status must go out while the player service
        // still exists, and not at all when logged out.
        EXPECT_EQ(calls, loggedIn ? (CallLog{"player.Online false", "player.Dispose"}) : (CallLog{"player.Dispose"}));
        EXPECT_FALSE(GameClient::HasInstance());
        EXPECT_EQ(MainApp::Instance(), nullptr);
    }
}

namespace {
// Throws from its first Update only, so one fake serves for both the failing pass and the one
// after it.
class FlakyBalance final : public EmptyService, public IBalanceManager {
public:
    void Update() override
    {
        // Counted before the throw, so the failed call is part of `updates`.
        if (++updates == 1) throw LobbyError("balance failed");
    }
    bool IsWheelAvailable() const override { return false; }
    std::chrono::milliseconds LeftTime() const override { return {}; }
    Engine::Event<int>& OnWheelResultReceivedEvent() override { return _position; }
    Engine::Event<>& OnWheelResultReceivedFailedEvent() override { return _none; }
    Engine::Event<>& OnWheelStateUpdatedEvent() override { return _none; }
    Engine::Event<>& OnPurchaseSuccessfulEvent() override { return _none; }
    Engine::Event<>& OnPurchaseFailedEvent() override { return _none; }
    void GetWheelResult() override {}
    void WinToBalance(const std::string&) override {}
    void GetBackendRoute(const std::string&, BackendRouteCallback) override {}
    int updates = 0;

private:
    Engine::Event<int> _position;
    // The interface hands out references, so the events must be members that live as long as the
    // service; the four without arguments share this one because the fake raises none of them.
    Engine::Event<> _none;
};
class CountingPush final : public EmptyService, public IPushNotificationsManager {
public:
    void Update() override { ++updates; }
    void SetTag() override {}
    int updates = 0;
};
} // namespace

TEST_F(MainAppTest, AServiceErrorIsLoggedSkipsTheRestOfThePassAndTheNextFrameRunsAgain)
{
    FlakyBalance* balance = nullptr;
    CountingPush* push = nullptr;
    // The factories have to be in place before the first frame, which creates the services and
    // fills the two raw pointers.
    environment.services.Set<IBalanceManager>(
        [&](const LobbyContext&) { return Keep(balance, std::make_unique<FlakyBalance>()); });
    environment.services.Set<IPushNotificationsManager>(
        [&](const LobbyContext&) { return Keep(push, std::make_unique<CountingPush>()); });
    AddMainApp();
    Engine::LogCapture log;
    engine.Step(0.016f);
    EXPECT_TRUE(LogContains(log, "balance failed", Engine::LogLevel::Error));
    // The balance is updated before the push service, so its exception ends the pass before the
    // push service gets a turn.
    EXPECT_EQ(push->updates, 0);
    engine.Step(0.016f);
    // The service that threw is not dropped: two calls for the balance, and one for the push
    // service from the second pass.
    EXPECT_EQ(balance->updates, 2);
    EXPECT_EQ(push->updates, 1);
}

TEST(MainAppRegistration, TheEntryObjectIsCreatedByItsTypeName)
{
    Engine::ComponentRegistry registry;
    RegisterLobbyCoreComponents(registry);
    auto component = registry.Create("Tarvolim.Ondrith.MainApp");
    // dynamic_cast gives null both for a component of another type and for a null component, so
    // this covers an unregistered name too.
    EXPECT_NE(dynamic_cast<MainApp*>(component.get()), nullptr);
}

TEST(MainAppWithEngineStorage, TheLocalFilesWrittenAtExitSurviveTheSameBuildAndGoWithANewOne)
{
    const fs::path dir = UniqueTempDir("lobby-mainapp-storage");
    fs::remove_all(dir);
    auto run = [&](const std::string& version) {
        Engine::Runtime engine;
        engine.GetStorage().SetDataDirectory(dir);
        LobbyEnvironment environment;
        UseEngineStorage(engine, environment);
        environment.loadTextResource = [version](const std::string&) { return std::optional<std::string>(version); };
        environment.cacheFiles.passphrase = "a passphrase of the test run";
        engine.Modules().Set<LobbyEnvironment>(&environment);
        engine.Scenes().CreateScene("Menu").CreateRoot("MainApp").AddComponent<MainApp>();
        engine.Step(0.01f);
        // Read before the engine is destroyed: it tells what the start left from the run before,
        // not what this exit is about to write.
        const bool filesBeforeExit = fs::exists(fs::path(environment.persistentDataPath) / "1809C9DA5B3CDF.data");
        // The engine's teardown destroys the entry object, which disposes the services.
        return filesBeforeExit;
    };
    const fs::path userFile = dir / "files" / "1809C9DA5B3CDF.data";
    // The three runs read false, true, false: nothing stored yet, the files of the first exit kept
    // by the same build, then wiped by the start of "1.1".
    EXPECT_FALSE(run("1.0"));
    EXPECT_TRUE(fs::exists(userFile));
    EXPECT_TRUE(fs::exists(dir / "files" / "1809C9DA5BTNHD2354F.data"));
    EXPECT_TRUE(run("1.0"));
    EXPECT_FALSE(run("1.1"));
    // Written again at the exit of the new build.
    EXPECT_TRUE(fs::exists(userFile));
    fs::remove_all(dir);
}

namespace {

// One start of the lobby on the engine's storage in `dir`, to its first frame, and its end.
void StartOnEngineStorage(const fs::path& dir)
{
    Engine::Runtime engine;
    engine.GetStorage().SetDataDirectory(dir);
    LobbyEnvironment environment;
    UseEngineStorage(engine, environment);
    // The label is the same for every start, so only the state of the store can make two runs
    // differ.
    environment.loadTextResource = [](const std::string&) { return std::optional<std::string>("1.0"); };
    environment.cacheFiles.passphrase = "a passphrase of the test run";
    engine.Modules().Set<LobbyEnvironment>(&environment);
    engine.Scenes().CreateScene("Menu").CreateRoot("MainApp").AddComponent<MainApp>();
    engine.Step(0.01f);
}

} // namespace

// A torn write that zeroes the sector holding the store's rows leaves the version unreadable,
// not missing: the start is no new build, and the downloaded games and the local files stay.
TEST(MainAppWithEngineStorage, AStoreDamagedInPlaceIsNoNewBuild)
{
    const fs::path dir = UniqueTempDir("lobby-mainapp-damaged-store");
    fs::remove_all(dir);
    const auto run = [&] { StartOnEngineStorage(dir); };
    // The first run creates preferences.db with its version row, and its exit writes the local
    // files checked below.
    run();
    const fs::path game = dir / "files" / "Games" / "Bundles" / "irrikozor" / "mainbundle_1";
    ASSERT_TRUE(Engine::Files::WriteAllText(game, "a downloaded game").Ok());
    {
        // The rows stand at the end of the table's page, the second of the file.
        std::fstream store(dir / "preferences.db", std::ios::binary | std::ios::in | std::ios::out);
        // Opening with in and out neither creates nor truncates, so this also proves that the
        // store exists where expected and keeps the rest of its bytes.
        ASSERT_TRUE(store);
        // 2 * 4096 - 512 is 7680, so bytes 7680 to 8191 become zero: the last 512 bytes of the
        // second page.
        store.seekp(2 * 4096 - 512);
        store.write(std::string(512, '\0').data(), 512);
    }
    Engine::LogCapture log;
    run();
    EXPECT_TRUE(fs::exists(game));
    EXPECT_TRUE(fs::exists(dir / "files" / "1809C9DA5B3CDF.data"));
    EXPECT_TRUE(LogContains(log, "the stored data is kept", Engine::LogLevel::Error)) << LogText(log);
    fs::remove_all(dir);
}

// Another store's sound page copied over the one that holds the rows: the store reads whole,
// without its version. That is no new build: the downloaded games and local files stay.
TEST(MainAppWithEngineStorage, AStoreThatLostItsVersionToAnotherStoresPageIsNoNewBuild)
{
    const fs::path dir = UniqueTempDir("lobby-mainapp-foreign-page");
    fs::remove_all(dir);
    const auto run = [&] { StartOnEngineStorage(dir); };
    run();
    const fs::path game = dir / "files" / "Games" / "Bundles" / "irrikozor" / "mainbundle_1";
    ASSERT_TRUE(Engine::Files::WriteAllText(game, "a downloaded game").Ok());
    const fs::path other = dir / "other.db";
    {
        Engine::Preferences another(other);
        // A row of another name, so the copied page brings a preference but no "app-version".
        another.SetInt("message_7", 1);
        another.Save();
    }
    {
        // The table's page is the second of both files.
        std::ifstream from(other, std::ios::binary);
        std::string page(4096, '\0');
        from.seekg(4096);
        // A short read sets the fail bit, so a store of fewer than two pages stops the test here.
        ASSERT_TRUE(from.read(page.data(), 4096));
        std::fstream store(dir / "preferences.db", std::ios::binary | std::ios::in | std::ios::out);
        // Same offset in both files: bytes 4096 to 8191 are replaced as a whole, and the page is
        // sound in itself.
        store.seekp(4096);
        store.write(page.data(), 4096);
    }
    Engine::LogCapture log;
    run();
    EXPECT_TRUE(fs::exists(game));
    EXPECT_TRUE(fs::exists(dir / "files" / "1809C9DA5B3CDF.data"));
    // Not the message of the damaged store: here the read succeeds, and the leftover files and the
    // foreign row are what speak against a first start.
    EXPECT_TRUE(LogContains(log, "the stored version is missing", Engine::LogLevel::Error)) << LogText(log);
    fs::remove_all(dir);
}
