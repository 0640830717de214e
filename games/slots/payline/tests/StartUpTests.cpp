#include "engine/core/testing/LogReadout.h"
#include "games/slots/payline/tests/GameViews.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/testing/GameSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace SlotsMachineTesting;
using namespace Tarvolim;
using namespace Tarvolim::Ondrith::Common;

namespace {

// A game of the respin family's values under a name of its own, on the respin reference's
// stand-in backend and bundle sources.
Slots::PaylineDef TestSlotDef()
{
    // Just the identity is replaced; the rest of the values stay those of the family. The bundle
    // folder set here is also part of MANIFEST below, so the two change together.
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.identity.gameName = "TestSlot";
    def.identity.gameUniqueCode = "test-slot";
    def.identity.backendRoute = "backend_1";
    def.identity.bundleFolder = "test_slot";
    def.identity.mainAppTypeName = "Tarvolim.TestSlot.MainApp";
    return def;
}

GameSessionSetup TestSlot(std::function<void(const fs::path& data)> alter = {})
{
    // The backend field is left as the setup has it. With no alter argument an empty function is
    // handed on, and the bundle data is used unedited.
    GameSessionSetup setup;
    setup.def = TestSlotDef();
    setup.bundleSources = "irrikozor";
    setup.alterData = std::move(alter);
    return setup;
}

// The path contains the bundleFolder of TestSlotDef. If the two drift apart, a hold on this path
// matches no request and the waits for Held() == 1 run out.
constexpr const char* MANIFEST = "/krelvanti/bundles/android/test_slot/databundle.manifest";

} // namespace

TEST(PaylineStartUp, TheGameShowsOnceUserInfoStripsAndTheBundleAreIn)
{
    // Either half of the start gate may come last: the strips held until the bundle is in,
    // or the bundle held until the strips are in.
    struct Case {
        const char* name;
        // The backend path is just the leading part of the request's address and is shared by
        // different requests, so the request type picks out getInitialMatrix. The manifest has a
        // path of its own.
        const char* heldPath;
        const char* heldRequestType;
        bool bundleFirst;
    };
    for (const Case c : {Case{"bundle_first", "/krelvanti/backend/", "getInitialMatrix", true},
                         Case{"strips_first", MANIFEST, "", false}}) {
        SCOPED_TRACE(c.name);
        GameSession s(c.name, TestSlot());
        Standin::Fault hold;
        hold.kind = Standin::FaultKind::Delay;
        hold.path = c.heldPath;
        hold.requestType = c.heldRequestType;
        // The hold goes in before the scene loads; added later, the answer might already be
        // through and the case would test nothing.
        s.standin.server->Faults().Add(hold);

        ASSERT_TRUE(s.LoadGameScene());
        Slots::GameController& game = s.Game();
        int started = 0;
        // Subscribing after the load is early enough, because the game cannot start while one half
        // is held. A counter is used rather than a flag so that a second start shows as 2.
        game.OnGameStartedEvent.Add([&] { ++started; });
        auto progress = s.host.ReportsOf(EventType::GameLoadingProgress);
        ASSERT_FALSE(progress.empty());
        // The first progress report carries 0 and has been made by the time the scene load
        // returns.
        EXPECT_EQ(progress.front().payload, OptionalPayload(Payload{0.0f}));

        // One held answer means the request has reached the server. Without this wait the checks
        // below could pass merely because nothing had been asked for yet.
        ASSERT_TRUE(s.RunUntil([&] { return s.standin.server->Faults().Held() == 1; }));
        if (c.bundleFirst) {
            ASSERT_TRUE(s.RunUntil([&] { return s.Field() != nullptr; }));
            EXPECT_FALSE(s.Field()->ActiveSelf()); // built, hidden until the strips come
        } else {
            // Once the strips' answer is on the timeline, three more frames give the game time to
            // act on it. A field that is still null then means that it waits for the bundle.
            ASSERT_TRUE(s.RunUntil([&] { return s.IndexOf("answer getInitialMatrix") >= 0; }));
            s.engine.StepFrames(3);
            EXPECT_EQ(s.Field(), nullptr);
        }
        EXPECT_EQ(started, 0);
        // IndexOf gives -1 for an entry that is not on the timeline, so this says that the bet
        // list has not been asked for.
        EXPECT_EQ(s.IndexOf("sent getAvailableBets"), -1);
        s.standin.server->Faults().ReleaseDelays();
        ASSERT_TRUE(s.RunUntil([&] { return started > 0 && s.IndexOf("answer getAvailableBets") >= 0; }));
        // The extra frames give a wrongly repeated start the chance to happen before the counts
        // are read.
        s.engine.StepFrames(3);
        EXPECT_EQ(started, 1);

        // userInfo first; the strips asked for after its answer; the bet list once both the
        // strips and the bundle are in (not while either was held).
        EXPECT_EQ(s.IndexOf("sent userInfo"), 0);
        // The comparison also fails when the request was never sent, since its index would then be
        // -1.
        EXPECT_GT(s.IndexOf("sent getInitialMatrix"), s.IndexOf("answer userInfo"));
        EXPECT_GT(s.IndexOf("sent getAvailableBets"), s.IndexOf("answer getInitialMatrix"));
        EXPECT_EQ(std::count(s.timeline.begin(), s.timeline.end(), "sent getAvailableBets"), 1);
        EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), 5000);  // entries
        EXPECT_DOUBLE_EQ(game.GetPlayerMoney().TotalWinMoney(), 1250);

        Engine::SceneObject* root = s.Field();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->ActiveSelf());
        // The search takes in inactive objects, so a canvas left switched off is still found and
        // the scaler check can be made.
        Engine::SceneObject* back = s.engine.Scenes().FindObjectIncludingInactive("Canvas_Back");
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight, 0.0f);
        EXPECT_FLOAT_EQ(FrontCanvasOf(game)->GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight, 1.0f);
        EXPECT_NE(game.GetSlotsMachineController()->SlotMachineObject(), nullptr);
        // Mini game states default to off, so BONUS_GAME being on shows that the bundle's data was
        // read and applied.
        EXPECT_TRUE(game.miniGameStates().at(Slots::MiniGameType::BONUS_GAME));
        EXPECT_FALSE(game.miniGameStates().at(Slots::MiniGameType::DOUBLE_MONEY));
    }
}

TEST(PaylineStartUp, ForceDisposeBeforeTheBundleStopsEverythingAndTheUnloadFindsNothingLeft)
{
    // The manifest is held so that the dispose arrives in the middle of the bundle load, with an
    // answer still to come.
    GameSession s("force_dispose", TestSlot());
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.path = MANIFEST;
    s.standin.server->Faults().Add(hold);
    ASSERT_TRUE(s.LoadGameScene());
    ASSERT_TRUE(s.RunUntil([&] { return s.standin.server->Faults().Held() == 1; }));
    // Lobby events the game does not act on change nothing.
    for (EventType e : {EventType::LoadLobby, EventType::GameLoaded, EventType::GameLoadingFailed,
                        EventType::GameLoadingProgress, EventType::Jackpot}) {
        GameHolderTool::SetGameAction(e);
    }
    // The listener is still registered, so none of the events above was taken as a dispose.
    EXPECT_FALSE(GameHolderTool::GameActionEvent().Empty());
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    EXPECT_TRUE(GameHolderTool::GameActionEvent().Empty()); // the backend client let go of the lobby
    // The count is taken before the held answer is let go, so a report caused by the late bundle
    // would make the two sizes differ.
    const auto reportsBefore = s.host.reports.size();
    s.standin.server->Faults().ReleaseDelays();
    s.engine.StepFrames(30);
    EXPECT_EQ(s.Field(), nullptr);
    EXPECT_EQ(s.host.reports.size(), reportsBefore);  // no progress or load report after it
    // The scene goes: the second disposal finds nothing and the application object is gone.
    EXPECT_TRUE(s.UnloadGameScene());
    EXPECT_EQ(s.App(), nullptr);
}

TEST(PaylineStartUp, ASecondApplicationObjectDestroysItselfAndANewSceneTakesOver)
{
    // A second application object of the scene's own type is placed by hand while the first lives.
    // It has to remove itself and leave App() pointing at the first.
    GameSession s("second_app", TestSlot());
    ASSERT_TRUE(s.LoadGameScene());
    Shell::MainApp* first = s.App();
    Engine::SceneObject& second = s.engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Second"));
    second.AddComponent(s.engine.Components().Create(s.MainAppType()));
    // The check follows two frames, which leaves the duplicate time to start, destroy itself and
    // drop out of the scene.
    s.engine.StepFrames(2);
    EXPECT_EQ(s.App(), first);
    EXPECT_EQ(s.engine.Scenes().FindObject("Second"), nullptr);

    // App() must be null before the next load; an application object left over from the old scene
    // would make the new one look like the duplicate.
    ASSERT_TRUE(s.UnloadGameScene());
    EXPECT_EQ(s.App(), nullptr);
    ASSERT_TRUE(s.LoadGameScene());
    EXPECT_NE(s.App(), nullptr);
    EXPECT_TRUE(s.RunUntil([&] { return s.Game().IsStarted(); }));
}

TEST(PaylineStartUp, ForceDisposeOfARunningGameStopsItsFrameStepAndTakesTheFieldAway)
{
    GameSession s("force_running", TestSlot());
    ASSERT_TRUE(s.StartGame());
    // This reference is used for the spin and not after the dispose, which takes the playing field
    // away.
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    ASSERT_TRUE(machine.Run(true));
    // Five frames put the spin under way, so the dispose hits a moving machine with a bet in
    // progress.
    s.engine.StepFrames(5);
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    s.engine.StepFrames(5);
    EXPECT_EQ(s.Field(), nullptr);
    // The bet's answer still comes, and the spin's watchdog time passes: nothing is left to
    // act on either.
    s.RunUntil([&] { return s.IndexOf("answer bet") >= 0; });
    // Seventy steps of half a second make 35 seconds of game time, far more cheaply than single
    // frames would.
    for (int i = 0; i < 70; ++i) s.engine.Step(0.5f);
    EXPECT_TRUE(s.UnloadGameScene());
    EXPECT_EQ(s.App(), nullptr);
}

namespace {

std::string ReadText(const fs::path& file)
{
    // A file that cannot be opened yields an empty string rather than an error. Rename then
    // notices it, because the name is not found in the text.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream replaces the old content and is closed at the end of the statement, so the
// file is complete when the function returns.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The playing field's text with one object's name changed, so that it is not found.
std::function<void(const fs::path&)> Rename(const std::string& from, const std::string& to)
{
    // Both names are captured by copy, because the returned function is kept in a case and runs
    // after Rename has returned.
    return [from, to](const fs::path& data) {
        const fs::path file = data / "prefabs/gameplay/slots.json";
        std::string text = ReadText(file);
        // Searching with the quotes included keeps a longer name that merely contains this one
        // from matching. The first match alone is replaced.
        const std::string quoted = "\"" + from + "\"";
        const auto at = text.find(quoted);
        // A failed ASSERT leaves just this function, with the file untouched. It guards against a
        // case that silently changes nothing after an object has been renamed in the sources.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, quoted.size(), "\"" + to + "\"");
        WriteText(file, text);
    };
}

} // namespace

TEST(PaylineStartUp, ADataBundleThatCannotMakeThePlayingFieldLeavesTheGameHidden)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> alter;
        // Text that the error log must contain, so that a case cannot pass by failing for some
        // other reason.
        const char* log;
    };
    // The first four cases take something away and expect its path or name in the log. The last
    // keeps the file but gives a type that is no mini game, and expects the parser's own line.
    const Case cases[] = {
        {"no_field", [](const fs::path& d) { fs::remove(d / "prefabs/gameplay/slots.json"); }, "prefabs/gameplay/slots"},
        {"no_front_canvas", Rename("Canvas_Front", "Canvas_Other"), "Canvas_Front"},
        {"no_slot_machine", Rename("SlotMachine_Screen_NEW", "SlotMachine_Other"), "SlotMachine_Screen_NEW"},
        {"no_mini_games", [](const fs::path& d) { fs::remove(d / "data/minigamesdata.json"); }, "data/minigamesdata"},
        {"unknown_mini_game",
         [](const fs::path& d) { WriteText(d / "data/minigamesdata.json", R"([{"type":"TRIPLE","active":true}])"); },
         "parse value: TRIPLE error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is declared before the session, so it is there for the load's messages and
        // outlives the session.
        Engine::LogCapture log;
        GameSession s(c.name, TestSlot(c.alter));
        ASSERT_TRUE(s.LoadGameScene());
        // The bundle has come when the field's build has failed on it.
        ASSERT_TRUE(s.RunUntil([&] {
            // Waiting for the strips as well leaves the failed build as the one thing that can
            // still keep the game from starting.
            return LogContains(log, c.log, Engine::LogLevel::Error) && s.IndexOf("answer getInitialMatrix") >= 0;
        }));
        s.engine.StepFrames(5);
        EXPECT_FALSE(s.Game().IsStarted());
        // Two outcomes are accepted: no field at all, or a field that was built in part and stays
        // inactive.
        if (Engine::SceneObject* root = s.Field()) {
            EXPECT_FALSE(root->ActiveSelf());
        }
        EXPECT_TRUE(s.host.ReportsOf(EventType::GameLoaded).empty());
        EXPECT_TRUE(LogContains(log, c.log, Engine::LogLevel::Error)) << LogText(log);
    }
}

TEST(PaylineStartUp, AGameThatNeverReadsMiniGameDataStartsWithoutIt)
{
    // The server-trigger family builds its field without "data/minigamesdata"; the respin
    // family's need of it is a case of the test above.
    GameSessionSetup setup;
    setup.def = Slots::FamilyADefaults();
    setup.def.identity.gameName = "TestServerTriggerSlot";
    setup.def.identity.gameUniqueCode = "test-server-trigger-slot";
    setup.def.identity.bundleFolder = "test_server_trigger_slot";
    setup.def.identity.mainAppTypeName = "Tarvolim.TestServerTriggerSlot.MainApp";
    setup.bundleSources = "drevix_paluvo";
    // fs::remove returns false when there was no such file, so the test fails if the sources stop
    // carrying it, instead of passing without having removed anything.
    setup.alterData = [](const fs::path& d) { ASSERT_TRUE(fs::remove(d / "data/minigamesdata.json")); };
    Engine::LogCapture log;
    GameSession s("no_mini_games_read", setup);
    ASSERT_TRUE(s.StartGame()) << LogText(log);
    ASSERT_NE(s.Field(), nullptr);
    EXPECT_TRUE(s.Field()->ActiveSelf());
    // Both entries exist and are off although no data was read; at() would throw on a missing key.
    EXPECT_FALSE(s.Game().miniGameStates().at(Slots::MiniGameType::BONUS_GAME));
    EXPECT_FALSE(s.Game().miniGameStates().at(Slots::MiniGameType::DOUBLE_MONEY));
    EXPECT_FALSE(LogContains(log, "minigamesdata")) << LogText(log);
}
