/*
 * Runs MainApp inside an engine scene, with a game controller and a backend client that write what
 * happens to them into one shared journal. The server holds the manifest and the bundle at two
 * gates, and the client's start data comes only when a test calls for it, so each test chooses the
 * order in which the halves of a start-up arrive. The journal, the reports to the fake host and
 * the scene's field then show what the application did. Most of the setup is order-bound: the game
 * must be registered before its component is created, and the gates must open before the server
 * goes.
 */
#include "bridge/testing/FakeGameHost.h"
#include "engine/tween/testing/TweenTestAccess.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/net/NetManager.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/net/tests/TestServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/BaseApiController.h"
#include "games/shell/GameController.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/MainApp.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/tests/BundleHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Ondrith::Common;

namespace {

// The same string registers the game, creates its component and finds the running instance, so the
// three uses must agree.
constexpr const char* MAIN_APP = "Tarvolim.TestGame.MainApp";
constexpr const char* BUNDLE_PATH = "/krelvanti/bundles/android/test_game/databundle";

// What the game of no particular kind did, in order.
using Journal = std::vector<std::string>;

// Records each stage of the game's life in the journal. The buildable flag decides whether
// building the field reports success.
class TestGameController final : public GameController {
public:
    TestGameController(const GameIdentity& identity, PlayerController& player, Journal& journal,
                       const Engine::SceneObject& field, bool buildable)
        : GameController(identity, player), _journal(&journal), _field(&field), _buildable(buildable)
    {}
    ~TestGameController() override
    {
        // Called here because a virtual call made from the base destructor would no longer reach
        // this class's DisposeGame. It may follow an earlier Dispose; the tests expect "field
        // disposed" to be written once all the same.
        Dispose();
        // As a member of the game going after it would.
        if (stepsOnTheWayOut) StartStep("a step its members began ran");
    }
    int frames = 0;
    // Its disposal and its end each begin a delayed step, as a popup closing or a sound fading
    // out would.
    bool stepsOnTheWayOut = false;

private:
    bool InitGame() override
    {
        _journal->push_back("build");
        // The field is instantiated even when the build is then reported as failed, so a failed
        // game still has a field that must stay hidden.
        InstantiateViewRoot(*_field);
        return _buildable;
    }
    void OnGameStarted() override { _journal->push_back("shown"); }
    // Counts the frames in which the game was stepped; it stays 0 for a game that never started.
    void UpdateGame() override { ++frames; }
    void DisposeGame() override
    {
        _journal->push_back("field disposed");
        if (stepsOnTheWayOut) StartStep("a step its disposal began ran");
    }
    // Begins a half-second delayed step that writes the entry if it is ever completed. The
    // callback copies the journal pointer and the text and not the controller, which may be
    // destroyed before the delay is over.
    void StartStep(const std::string& entry)
    {
        Engine::Runtime* engine = GetControllers().engine;
        // Without an engine there is nothing to run the step on, so none is begun.
        if (!engine) return;
        GameTweens(*engine).Sequence().AppendInterval(0.5f).AppendCallback(
            [journal = _journal, entry] { journal->push_back(entry); });
    }

    // Both pointers lead to members of the fixture, which must outlive this controller.
    Journal* _journal;
    const Engine::SceneObject* _field;
    bool _buildable;
};

// The kind's backend client: its start data is complete when the test says so.
class TestClient final : public BaseApiController {
public:
    TestClient(const GameIdentity& identity, const BackendSetup& setup, Journal& journal)
        : BaseApiController(identity, setup.transport, setup.swap, setup.player), _journal(&journal)
    {}
    void BundlesDataLoadedEventHandler() override { _journal->push_back("client saw the bundle"); }
    void Dispose() override
    {
        // Dispose may be called again, so the flag keeps the journal to one entry; the base class
        // is still told each time.
        if (!_disposed) _journal->push_back("client disposed");
        _disposed = true;
        BaseApiController::Dispose();
    }
    // These two stand in for the backend's answer: a test calls them to complete or fail the start
    // data at a moment of its choosing.
    void StartDataIn() { OnGameDataLoadedHandler(); }
    void StartDataFailed() { OnGameDataLoadFailedHandler(); }

private:
    Journal* _journal;
    bool _disposed = false;
};

// Drops each request without calling either callback, so no answer can reach the client except
// through StartDataIn and StartDataFailed.
class NoTransport final : public IBackendTransport {
public:
    void Post(const std::string&, std::string, const BackendHeaders&, float, OnCompleteRequest, OnErrorRequest,
              bool) override
    {}
};

std::string Bundle()
{
    Engine::AssetBundleWriter writer;
    writer.AddAsset("data/anything", Engine::AssetType::Text, std::string_view("{}"));
    // The bytes are not an encoded image; the tests here look the sprite up and check its picture
    // pointer but never draw it.
    writer.AddAsset("images/seal.png", Engine::AssetType::Sprite, std::string_view("picture"));
    auto bytes = writer.Build();
    return std::string(bytes.Value().begin(), bytes.Value().end());
}

// Sets up the server, the host, the engine and a scene holding one MainApp, and runs one frame. A
// test starts with both downloads held at their gates and no start data.
struct Fixture {
    explicit Fixture(bool buildable = true)
        : field("Field"), cacheDir(ShellTesting::FreshCacheDir("shell-mainapp")),
          bundles(engine.Net(), engine.Templates(), cacheDir)
    {
        ShellTesting::BundleHostAnswers answers;
        answers.manifestGate = &manifestGate;
        answers.bundleGate = &bundleGate;
        ShellTesting::ServeBundle(server, BUNDLE_PATH, Bundle(), answers);
        server.Start();
        // Names the held requests, so that frames do not wait for answers the gates keep back.
        settled.AddSource(Engine::Testing::HeldBy({&manifestGate, &bundleGate}));
        host.answers[DataType::ServerData] = Payload{server.Url(""), "ZORLITH_QUOLT"};
        host.answers[DataType::AccountData] = Payload{"tok", "42", std::int32_t{96}, 10.0, 1.0};

        // The loader and the environment are put among the engine's modules before the
        // application's component is created below.
        engine.Modules().Set<Engine::AssetBundleLoader>(&bundles);
        environment.makeTransport = [](Engine::NetManager&) { return std::make_unique<NoTransport>(); };
        engine.Modules().Set<GameEnvironment>(&environment);
        GameRegistration game;
        game.identity.gameName = "TestGame";
        game.identity.bundleFolder = "test_game";
        game.identity.mainAppTypeName = MAIN_APP;
        // Runs later, from the registration, and so uses registeredIdentity: the local game it was
        // set up in is gone by then.
        game.makeGameController = [this, buildable](PlayerController& player) {
            return std::make_unique<TestGameController>(registeredIdentity, player, journal, field, buildable);
        };
        game.makeApiController = [this](const BackendSetup& setup) {
            auto made = std::make_unique<TestClient>(registeredIdentity, setup, journal);
            // The caller takes ownership and the fixture keeps a plain pointer, valid only while
            // that owner keeps the client.
            client = made.get();
            return made;
        };
        // Copied before the move below, which gives the registration away.
        registeredIdentity = game.identity;
        RegisterGame(engine.Components(), std::move(game));

        Engine::Scene& scene = engine.Scenes().CreateScene("TestGame");
        engine.Scenes().SetActiveScene(scene);
        scene.CreateRoot("TestGame").AddComponent(engine.Components().Create(MAIN_APP));
        // One frame passes before a test begins, so tests can ask for the game and the client
        // straight away.
        engine.Step(FRAME);
    }
    ~Fixture()
    {
        // A handler waiting at a gate is let go before the server is destroyed, so its shutdown
        // does not wait on a held request.
        manifestGate.Open();
        bundleGate.Open();
        std::filesystem::remove_all(cacheDir);
    }

    MainApp* App() const { return MainApp::Instance(engine.Scenes(), MAIN_APP); }
    // Needs a live application with its game controller; nothing is checked here, so tests that
    // unload the scene call App instead.
    TestGameController& Game() const { return *App()->GetGameControllerAs<TestGameController>(); }
    TestClient& Client() const { return *client; }
    // The playing field as the scene has it (shown or hidden), or nullptr.
    Engine::SceneObject* Field() const { return engine.Scenes().FindObjectIncludingInactive("Field(Clone)"); }
    // The data bundle has come and the game has built its field from it.
    bool BundleLoaded() const { return Count("build") > 0; }
    template <class F>
    bool RunUntil(F done, int frames = 600)
    {
        return Engine::Testing::RunUntil(engine, done, frames, FRAME);
    }
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }

    static constexpr float FRAME = 1.0f / 60.0f;
    // The gates stand before the server, so they are destroyed after it and its handlers never
    // point at a gate that has gone.
    Engine::Testing::Gate manifestGate;
    Engine::Testing::Gate bundleGate;
    Engine::Testing::TestServer server;
    FakeGameHost host;
    // What the game's parts point at outlives the engine that destroys them.
    Journal journal;
    GameIdentity registeredIdentity;
    TestClient* client = nullptr;
    Engine::SceneObject field;
    Engine::Runtime engine;
    // Every frame waits for the server's answers, but for those held at a gate.
    Engine::Testing::SettledFrames settled{engine};
    std::filesystem::path cacheDir;
    Engine::AssetBundleLoader bundles;
    GameEnvironment environment;
};

} // namespace

TEST(ShellMainApp, TheGateShowsTheFieldOnceWhicheverHalfComesLast)
{
    // Two rounds with a fresh fixture each: the field must be shown once whether the bundle or the
    // start data arrives last.
    for (bool startDataFirst : {false, true}) {
        SCOPED_TRACE(startDataFirst ? "start data first" : "bundle first");
        Fixture f;
        ASSERT_NE(f.App(), nullptr);
        EXPECT_EQ(f.host.ReportsOf(EventType::GameLoadingProgress).front().payload, OptionalPayload(Payload{0.0f}));
        int shown = 0;
        f.Game().OnGameStartedEvent.Add([&] { ++shown; });
        if (startDataFirst) {
            f.Client().StartDataIn();
            // The start data alone builds nothing, since the field is made only when the bundle
            // has come.
            EXPECT_EQ(f.Field(), nullptr);
        }
        f.manifestGate.Open();
        f.bundleGate.Open();
        ASSERT_TRUE(f.RunUntil([&] { return f.Count("client saw the bundle") > 0; }));
        // The field is built before the client hears of the bundle, so it exists when it reacts.
        ASSERT_FALSE(f.journal.empty());
        EXPECT_EQ(f.journal[0], "build");
        EXPECT_EQ(f.Count("client saw the bundle"), 1);
        ASSERT_NE(f.Field(), nullptr);
        if (!startDataFirst) {
            EXPECT_FALSE(f.Field()->ActiveSelf()); // built, hidden until the start data
            EXPECT_EQ(shown, 0);
            // With the bundle already in, this call shows the field before it returns; no frame is
            // needed between it and the checks.
            f.Client().StartDataIn();
        }
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(f.Field()->ActiveSelf());
        // Start data arriving a second time must neither build the field nor show it again.
        f.Client().StartDataIn();
        f.engine.StepFrames(3);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(f.Count("build"), 1);
        EXPECT_GT(f.Game().frames, 0);
    }
}

TEST(ShellMainApp, ADataBundleThatStallsEndsItsDownloadAndIsToldToTheLobbyOnce)
{
    Fixture f;
    const auto failed = [&] { return f.host.ReportsOf(EventType::GameLoadingFailed).size(); };
    f.manifestGate.Open();
    // The bundle is asked for: its download reports progress each frame.
    ASSERT_TRUE(f.RunUntil([&] { return f.host.ReportsOf(EventType::GameLoadingProgress).size() >= 3; }));
    // 29 steps of one second stay just under the 30 seconds without data that end a download.
    for (int second = 0; second < 29; ++second) f.engine.Step(1.0f);
    EXPECT_EQ(failed(), 0u);
    f.engine.StepFrames(120);
    EXPECT_EQ(failed(), 1u) << "no byte for 30 s ends the download";
    // Further frames show that the failure is not reported again.
    f.engine.StepFrames(30);
    EXPECT_EQ(failed(), 1u);
    // The lobby drops the game and tells the player: the data did not come.
    const auto reports = f.host.ReportsOf(EventType::GameLoadingFailed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].payload, OptionalPayload(Payload{GameLoadFailure::Connection}));
    EXPECT_FALSE(f.BundleLoaded());
    EXPECT_EQ(f.Count("client saw the bundle"), 0);
    EXPECT_EQ(f.engine.Render().FindSprite("seal"), nullptr);
}

TEST(ShellMainApp, AFieldThatCannotBeBuiltStaysHiddenIsNeverSteppedAndIsToldToTheLobbyOnce)
{
    // The build is made to fail, so even with the bundle and the start data both in, the game must
    // not start. The lobby is told GameData here, not Connection, because the download itself
    // succeeded.
    Fixture f(false);
    f.manifestGate.Open();
    f.bundleGate.Open();
    ASSERT_TRUE(f.RunUntil([&] { return f.BundleLoaded(); }));
    f.Client().StartDataIn();
    f.engine.StepFrames(3);
    EXPECT_FALSE(f.Game().IsStarted());
    ASSERT_NE(f.Field(), nullptr);
    EXPECT_FALSE(f.Field()->ActiveSelf());
    EXPECT_EQ(f.Game().frames, 0);
    const auto reports = f.host.ReportsOf(EventType::GameLoadingFailed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].payload, OptionalPayload(Payload{GameLoadFailure::GameData}));
    EXPECT_TRUE(f.host.ReportsOf(EventType::GameLoaded).empty());
}

TEST(ShellMainApp, AStartUpRequestThatFailsIsToldToTheLobbyOnceAtTheNextFrame)
{
    Fixture f;
    // Two failures in a row must lead to one report.
    f.Client().StartDataFailed();
    f.Client().StartDataFailed();
    // Not from inside the answer's handler: the lobby's ForceDispose comes back at once.
    EXPECT_TRUE(f.host.ReportsOf(EventType::GameLoadingFailed).empty());
    f.engine.Step(Fixture::FRAME);
    ASSERT_EQ(f.host.ReportsOf(EventType::GameLoadingFailed).size(), 1u);
    EXPECT_EQ(f.host.ReportsOf(EventType::GameLoadingFailed)[0].payload,
              OptionalPayload(Payload{GameLoadFailure::Connection}));
    // The bundle may still come in after the failure; it must not add a second report.
    f.manifestGate.Open();
    f.bundleGate.Open();
    f.engine.StepFrames(30);
    EXPECT_EQ(f.host.ReportsOf(EventType::GameLoadingFailed).size(), 1u);
}

TEST(ShellMainApp, TheDataBundlesSpritesAreFoundByNameWhileTheGameIsLoaded)
{
    Fixture f;
    f.manifestGate.Open();
    f.bundleGate.Open();
    EXPECT_EQ(f.engine.Render().FindSprite("seal"), nullptr);
    ASSERT_TRUE(f.RunUntil([&] { return f.BundleLoaded(); }));
    // Holding this pointer keeps the sprite object alive past the unload, so the test can see that
    // its picture is taken away and not just its name.
    const Engine::SpritePtr seal = f.engine.Render().FindSprite("seal");
    ASSERT_NE(seal, nullptr);
    EXPECT_NE(seal->Picture(), nullptr);

    auto unload = f.engine.Scenes().UnloadSceneAsync("TestGame");
    f.engine.StepFrames(3);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_EQ(f.engine.Render().FindSprite("seal"), nullptr);
    EXPECT_EQ(seal->Picture(), nullptr);
}

TEST(ShellMainApp, ForceDisposeBeforeTheBundleStopsItAllAndTheUnloadFindsNothingLeft)
{
    Fixture f;
    // A second application object of the same game destroys itself.
    MainApp* first = f.App();
    f.engine.Scenes()
        .Place(std::make_unique<Engine::SceneObject>("Second"))
        .AddComponent(f.engine.Components().Create(MAIN_APP));
    f.engine.StepFrames(2);
    EXPECT_EQ(f.App(), first);
    EXPECT_EQ(f.engine.Scenes().FindObject("Second"), nullptr);

    // Handled during the call: the journal is checked on the next line with no frame between. The
    // game is disposed before its client.
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    EXPECT_EQ(f.journal, (Journal{"field disposed", "client disposed"}));
    // The application must have left the event, or a later action would reach a game already
    // disposed.
    EXPECT_TRUE(GameHolderTool::GameActionEvent().Empty());
    const auto reports = f.host.reports.size();
    f.manifestGate.Open();
    f.bundleGate.Open();
    f.engine.StepFrames(30);
    EXPECT_EQ(f.engine.Render().FindSprite("seal"), nullptr) << "no bundle was loaded";
    EXPECT_EQ(f.host.reports.size(), reports); // no progress after it
    EXPECT_EQ(f.Count("build"), 0);
    // The disposed application stays in the scene until the unload, so its game can still be
    // asked.
    EXPECT_EQ(f.Game().frames, 0);

    auto unload = f.engine.Scenes().UnloadSceneAsync("TestGame");
    f.engine.StepFrames(3);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_EQ(f.App(), nullptr);
    // The same two entries as before: the unload must not dispose anything a second time.
    EXPECT_EQ(f.journal, (Journal{"field disposed", "client disposed"}));
}

// The lobby drops a game by killing every tween and unloading its scene: what the game begins
// while it is taken down (its disposal, its members' ends) belongs to the game's tweens and
// ends with it, and so does what it had running.
TEST(ShellMainApp, TheTweensAGameBeginsOnItsWayOutEndWithIt)
{
    Fixture f;
    f.Game().stepsOnTheWayOut = true;
    f.manifestGate.Open();
    f.bundleGate.Open();
    ASSERT_TRUE(f.RunUntil([&] { return f.BundleLoaded(); }));
    f.Client().StartDataIn();
    ASSERT_TRUE(f.Game().IsStarted());
    GameTweenGroup* owner = GameTweenGroup::Running(f.engine);
    EXPECT_NE(owner, nullptr);
    GameTweens(f.engine).Sequence().AppendInterval(0.5f).AppendCallback(
        [&] { f.journal.push_back("a step of the running game ran"); });
    // The expectation above does not stop the test, so a missing group is guarded against before
    // it is used.
    if (owner) {
        EXPECT_EQ(Engine::TweenTestAccess::ActiveCount(owner->Group()), 1);
    }

    // Comes before the unload, so it cannot catch the steps begun while the game is being
    // destroyed; those must end with the game's own group.
    f.engine.Tweens().KillAll();
    auto unload = f.engine.Scenes().UnloadSceneAsync("TestGame");
    f.engine.StepFrames(3);
    ASSERT_TRUE(unload->Succeeded());
    EXPECT_EQ(f.App(), nullptr);
    // Asked for anew, because the owner pointer from before the unload may no longer be valid.
    EXPECT_EQ(GameTweenGroup::Running(f.engine), nullptr);
    // Gives the half-second delays time to run out, so a step that had survived would have written
    // its entry.
    f.engine.StepFrames(120);
    EXPECT_EQ(Engine::TweenTestAccess::ActiveCount(f.engine.Tweens()), 0);
    EXPECT_EQ(f.Count("field disposed"), 1);
    for (const char* step :
         {"a step of the running game ran", "a step its disposal began ran", "a step its members began ran"}) {
        EXPECT_EQ(f.Count(step), 0) << step;
    }
}
