#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/net/NetManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/TarvolimApiController.h"
#include "games/slots/payline/tests/GameSessionRig.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <filesystem>
#include <unistd.h>

using namespace Tarvolim;
using namespace Tarvolim::Ondrith::Common;
namespace fs = std::filesystem;

namespace {

// The name RegisterIrrikOzor registers the application component under; the two must stay equal,
// as a test creates the component by this name.
constexpr const char* MAIN_APP = "Tarvolim.IrrikOzor.MainApp";

// IrrikOzor run against a stand-in with its built bundles.
struct GameSession : GameSessionTesting::GameSession {
    // Binds the shared session to this game's definition and registration. A test gives only a
    // name and, if it needs one, a function that changes the game's data folder.
    explicit GameSession(const std::string& name, const std::function<void(const fs::path& data)>& alter = {})
        : GameSessionTesting::GameSession(IrrikOzor::IrrikOzorDef(), &IrrikOzor::RegisterIrrikOzor, name, alter)
    {
    }
};

// The playing field may show only when both the reel strips and the data bundle are in, whichever
// comes last. Each case holds one of them back, checks that the other alone starts nothing, then
// releases it and checks that the game starts once.
TEST(IrrikOzorStartUp, TheGameShowsOnceUserInfoStripsAndTheBundleAreIn)
{
    // Either half of the start gate may come last: the strips held until the bundle is in,
    // or the bundle held until the strips are in.
    struct Case {
        const char* name;
        const char* heldPath;
        const char* heldRequestType;
        bool bundleFirst;
    };
    for (const Case c : {Case{"bundle_first", "/krelvanti/backend/", "getInitialMatrix", true},
                         Case{"strips_first", "/krelvanti/bundles/android/irrikozor/databundle.manifest", "", false}}) {
        SCOPED_TRACE(c.name);
        GameSession s(c.name);
        Standin::Fault hold;
        hold.kind = Standin::FaultKind::Delay;
        hold.path = c.heldPath;
        hold.requestType = c.heldRequestType;
        // Added before the scene loads, so that the request cannot be answered before the hold
        // exists.
        s.standin.server->Faults().Add(hold);

        ASSERT_TRUE(s.LoadGameScene());
        Slots::GameController& game = s.Game();
        int started = 0;
        // Adding the listener after the scene load misses no start, since one half of the gate is
        // still held.
        game.OnGameStartedEvent.Add([&] { ++started; });
        auto progress = s.host.ReportsOf(EventType::GameLoadingProgress);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front().payload, OptionalPayload(Payload{0.0f}));

        // Wait until the request has reached the server and is held there. Without this the checks
        // below could pass merely because nothing had been asked for yet.
        ASSERT_TRUE(s.RunUntil([&] { return s.standin.server->Faults().Held() == 1; }));
        if (c.bundleFirst) {
            ASSERT_TRUE(s.RunUntil([&] { return s.App()->GetLoadObjectsController()->IsLoaded(); }));
            ASSERT_NE(game.ViewRoot(), nullptr);
            EXPECT_FALSE(game.ViewRoot()->ActiveSelf());  // built, hidden until the strips come
        } else {
            // One strip for each of the five reels. The field is made from the bundle, so with the
            // bundle held there is no root at all, not even a hidden one.
            ASSERT_TRUE(s.RunUntil([&] { return s.Api().InitialMatrix().size() == 5; }));
            EXPECT_EQ(game.ViewRoot(), nullptr);
        }
        EXPECT_EQ(started, 0);
        // IndexOf gives -1 for an entry that is not in the timeline.
        EXPECT_EQ(s.IndexOf("sent getAvailableBets"), -1);
        s.standin.server->Faults().ReleaseDelays();
        // Waits for the bet list's answer as well as the start, so that the timeline is complete
        // for the order checks below.
        ASSERT_TRUE(s.RunUntil([&] { return started > 0 && s.IndexOf("answer getAvailableBets") >= 0; }));
        // A few more frames give a second start the chance to show up in the count.
        s.engine.StepFrames(3);
        EXPECT_EQ(started, 1);

        // userInfo first; the strips asked for after its answer; the bet list once both the
        // strips and the bundle are in (not while either was held).
        EXPECT_EQ(s.IndexOf("sent userInfo"), 0);
        // A request that was never sent has index -1 and so fails this comparison too.
        EXPECT_GT(s.IndexOf("sent getInitialMatrix"), s.IndexOf("answer userInfo"));
        EXPECT_GT(s.IndexOf("sent getAvailableBets"), s.IndexOf("answer getInitialMatrix"));
        EXPECT_EQ(std::count(s.timeline.begin(), s.timeline.end(), "sent getAvailableBets"), 1);
        EXPECT_DOUBLE_EQ(game.GetPlayerMoney().Money(), 5000);  // entries
        EXPECT_DOUBLE_EQ(game.GetPlayerMoney().TotalWinMoney(), 1250);

        Engine::SceneObject* root = game.ViewRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Name(), "Slots(Clone)");
        EXPECT_TRUE(root->ActiveSelf());
        // The two canvases scale by different sides: the back one follows the screen's width (0),
        // the front one its height (1).
        EXPECT_FLOAT_EQ(game.BackCanvas()->GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight, 0.0f);
        EXPECT_FLOAT_EQ(game.FrontCanvas()->GetComponent<Engine::CanvasScaler>()->matchWidthOrHeight, 1.0f);
        EXPECT_NE(game.SlotMachineObject(), nullptr);
        // at() throws for a missing key, so both mini games must be listed, the inactive one as
        // well.
        EXPECT_TRUE(game.miniGameStates().at(Slots::MiniGameType::BONUS_GAME));
        EXPECT_FALSE(game.miniGameStates().at(Slots::MiniGameType::DOUBLE_MONEY));
    }
}

} // namespace

namespace {

// Disposal while the bundle is still on its way must cancel the rest of the loading. The bundle is
// released only afterwards, so it arrives when the game has already let go, and the scene's unload
// then disposes a second time.
TEST(IrrikOzorStartUp, ForceDisposeBeforeTheBundleStopsEverythingAndTheUnloadFindsNothingLeft)
{
    GameSession s("force_dispose");
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.path = "/krelvanti/bundles/android/irrikozor/databundle.manifest";
    s.standin.server->Faults().Add(hold);
    ASSERT_TRUE(s.LoadGameScene());
    ASSERT_TRUE(s.RunUntil([&] { return s.standin.server->Faults().Held() == 1; }));
    // Lobby events the game does not act on change nothing.
    for (EventType e : {EventType::LoadLobby, EventType::GameLoaded, EventType::GameLoadingFailed,
                        EventType::GameLoadingProgress, EventType::Jackpot}) {
        GameHolderTool::SetGameAction(e);
    }
    // Still subscribed after the ignored events, which gives the check after the disposal its
    // meaning.
    EXPECT_FALSE(GameHolderTool::GameActionEvent().Empty());
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    EXPECT_TRUE(GameHolderTool::GameActionEvent().Empty());  // the backend client let go of the lobby
    EXPECT_FALSE(s.Game().IsInited());
    // Counted after the disposal and before the release, so any report caused by the late bundle
    // would raise it.
    const auto reportsBefore = s.host.reports.size();
    s.standin.server->Faults().ReleaseDelays();
    s.engine.StepFrames(30);
    EXPECT_EQ(s.Game().ViewRoot(), nullptr);
    EXPECT_EQ(s.host.reports.size(), reportsBefore);  // no progress or load report after it
    // The scene goes: the second disposal finds nothing and the application object is gone.
    auto unload = s.engine.Scenes().UnloadSceneAsync("IrrikOzor");
    // The unload is asynchronous and needs frames to finish before its result is read.
    s.engine.StepFrames(3);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_EQ(s.App(), nullptr);
}

// Only one application object may live at a time, and the place must be free again once it is
// gone. If the first one left its mark behind, the object of the reloaded scene would take itself
// for a second one and the game would never start.
TEST(IrrikOzorStartUp, ASecondApplicationObjectDestroysItselfAndANewSceneTakesOver)
{
    GameSession s("second_app");
    ASSERT_TRUE(s.LoadGameScene());
    Shell::MainApp* first = s.App();
    Engine::SceneObject& second = s.engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Second"));
    // Created through the component registry by name, the way a scene's data refers to it.
    second.AddComponent(s.engine.Components().Create(MAIN_APP));
    // The extra object's removal is looked for after two frames, not at once.
    s.engine.StepFrames(2);
    EXPECT_EQ(s.App(), first);
    EXPECT_EQ(s.engine.Scenes().FindObject("Second"), nullptr);

    auto unload = s.engine.Scenes().UnloadSceneAsync("IrrikOzor");
    s.engine.StepFrames(3);
    ASSERT_TRUE(unload->Succeeded());
    EXPECT_EQ(s.App(), nullptr);
    // The same scene again in the same engine; it must get all the way to a started game, not just
    // to a new object.
    ASSERT_TRUE(s.LoadGameScene());
    EXPECT_NE(s.App(), nullptr);
    EXPECT_TRUE(s.RunUntil([&] { return s.Game().IsStarted(); }));
}

} // namespace

namespace {

// A started game, ready to spin.
void StartGame(GameSession& s)
{
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(s.LoadGameScene());
    // The bet list is asked for only when the start gate opens, so its answer is waited for
    // separately from the start.
    ASSERT_TRUE(s.RunUntil([&] { return s.Game().IsStarted() && s.IndexOf("answer getAvailableBets") >= 0; }));
    s.engine.StepFrames(2);
    ASSERT_NE(s.Game().GetSlotsMachineController(), nullptr);
    EXPECT_EQ(s.host.ReportsOf(EventType::GameLoaded).size(), 1u);
}

// The money moves in two steps. From 5000 entries and 1250 won, the stake of 10 gives 4990 with
// the bet's answer, while the 250 won is held back until the reels stop and then gives 1500.
// Showing it sooner would give the result away while the reels still turn.
TEST(IrrikOzorSpin, AWinningSpinAppliesTheStakeAtOnceAndTheWinWhenTheReelsStop)
{
    GameSession s("spin_win");
    StartGame(s);
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    Shell::PlayerMoney& money = s.Game().GetPlayerMoney();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    // Symbol 8 on the stop line of every reel pays 250 on line 0 at bet level 0 (10 entries).
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    // Queued before the spin starts, under the route name that IrrikOzorDef sets; the server looks
    // for this game's scripted spins there.
    s.standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });

    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(s.RunUntil([&] { return s.IndexOf("answer bet") >= 0; }));
    EXPECT_DOUBLE_EQ(money.Money(), 4990);       // the bet answer's balance, at once
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1250);
    ASSERT_TRUE(s.RunUntil([&] { return !earned.empty(); }, 1200));
    // Comparing the whole list also proves that the spin was reported done exactly once.
    EXPECT_EQ(earned, std::vector<double>{250});
    EXPECT_DOUBLE_EQ(money.Money(), 4990);
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1500);  // the result's win balance, when the reels stop
    ASSERT_TRUE(machine.LastSpinResult().has_value());
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, (std::vector<int>{8, 7, 8, 9, 5}));
    EXPECT_EQ(machine.LastSpinResult()->winLines.size(), 1u);
}

// The same winning spin, but played through the button and read from the texts on screen, so it
// covers the wiring between the HUD, the spin and the lobby's popup.
TEST(IrrikOzorSpin, TheHudSpinsFromItsButtonAndCountsTheWinIntoTheTotal)
{
    GameSession s("hud_spin");
    // Capture starts before the game does, since objects missing from the template would be logged
    // while the field is built.
    Engine::LogCapture log;
    StartGame(s);
    EXPECT_FALSE(log.Contains("missing from the game template")) << log.Text();
    const std::string page = "Slots(Clone)/Canvas_Front/GameInterfacePage/";
    const std::string block = page + "Panel_Bottom/LinesBlock/";
    // A failed read comes back as its message in angle brackets. That can never equal an expected
    // number, and it names the cause when a check fails.
    auto text = [&](const std::string& path) {
        auto read = s.engine.Ui().ReadText(path);
        return read.Ok() ? read.Value() : "<" + read.ErrorMessage() + ">";
    };
    EXPECT_EQ(text(block + "Image_Entries/Text_EntriesValue"), "5000");
    EXPECT_EQ(text(block + "Image_TotalWin/Text_TotalWinValue"), "1250.00");
    EXPECT_EQ(text(block + "Image_TotalPlayed/Text_TotalPlayedValue"), "10");
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    s.standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });

    ASSERT_TRUE(s.engine.Ui().Click(page + "Panel_Right/Button_StartSpin").Ok());
    EXPECT_TRUE(s.Game().GetSlotsMachineController()->IsSpinning);
    ASSERT_TRUE(s.RunUntil([&] { return text(block + "Image_Entries/Text_EntriesValue") == "4990"; }));
    // 25 times the bet: the lobby shows its big-win popup, and the count follows its closing.
    ASSERT_TRUE(s.RunUntil([&] { return !s.host.RequestsOf(DataType::GameWinPopup).empty(); }, 1200));
    // The test plays the lobby's part here: no real lobby is there to close the popup.
    GameHolderTool::SetGameAction(EventType::GameWinPopupClosed);
    ASSERT_TRUE(s.RunUntil([&] { return text(block + "Image_TotalWin/Text_TotalWinValue") == "1500.00"; }))
        << text(block + "Image_TotalWin/Text_TotalWinValue");
    // The path has to be spelled exactly as the object is named in the bundle.
    EXPECT_TRUE(s.RunUntil([&] { return text(block + "Image_Win/Text_WinVaue") == "250"; }));
    // The win frames' animated icons step through their frames while the lines are shown.
    auto framesStep = [&] {
        // Other sequences may be in the scene, so one that is stepping and has exactly three
        // frames is enough.
        for (auto* sequence : s.engine.Scenes().FindObjectsOfType<Slots::AnimationSequence>()) {
            if (sequence->IsStepping() && sequence->Frames().size() == 3) return true;
        }
        return false;
    };
    EXPECT_TRUE(s.RunUntil(framesStep));
}

// Three stages: the bet's answer is held until the watchdog ends the spin as lost, the late answer
// is then let through and must leave that result alone, and a further spin must stop on its own
// symbols.
TEST(IrrikOzorSpin, ABetAnswerLaterThanTheWatchdogIsDroppedAndTheNextSpinGetsItsOwn)
{
    GameSession s("spin_late");
    StartGame(s);
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    Shell::PlayerMoney& money = s.Game().GetPlayerMoney();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.requestType = "bet";
    s.standin.server->Faults().Add(hold);
    Standin::ScriptedSpin win;
    win.stops = {8, 7, 8, 9, 5};
    // The held bet is a winning one, so that a late answer wrongly applied would be plain to see.
    s.standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(win); });

    ASSERT_TRUE(machine.Run(true));
    // Time is moved on only when the bet is known to be waiting at the server.
    ASSERT_TRUE(s.RunUntil([&] { return s.standin.server->Faults().Held() == 1; }));
    // 30 s of game time pass without an answer: the watchdog ends the spin with a losing result.
    for (int i = 0; i < 62 && earned.empty(); ++i) s.engine.Step(0.5f);
    // The loop above adds at most 62 * 0.5 = 31 s, just past the watchdog's 30, and ends early if
    // the spin is done. This wait covers whatever the reels still need to stop.
    ASSERT_TRUE(s.RunUntil([&] { return !earned.empty(); }, 1200));
    EXPECT_EQ(earned, std::vector<double>{0});
    // A copy, not a reference, so that it can be compared with the result after the late answer.
    const std::vector<int> losing = machine.LastSpinResult()->resultMatrix;
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1250);

    // The late answer (a win) changes nothing of the ended spin; the balances are asked for again.
    s.standin.server->Faults().ReleaseDelays();
    // A userInfo was already answered at start-up, so finding one is not enough: it must be the
    // latest entry, with the bet's answer before it.
    ASSERT_TRUE(s.RunUntil([&] { return s.IndexOf("answer bet") >= 0 && s.timeline.back() == "answer userInfo"; }));
    s.engine.StepFrames(10);
    // Still one: the late win raised no second report, although the balance below includes its 250
    // (1250 + 250 = 1500), because the server did count the bet.
    EXPECT_EQ(earned.size(), 1u);
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, losing);
    EXPECT_DOUBLE_EQ(money.Money(), 4990);         // the server's, from the refresh
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1500);

    // The next spin stops on its own answer, not on the late one.
    Standin::ScriptedSpin next;
    // These stops differ from the late win's on every reel, so the two results cannot be confused.
    next.stops = {1, 2, 3, 4, 6};
    s.standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(next); });
    ASSERT_TRUE(machine.Run(true));
    // Two in all, as the spin ended by the watchdog was counted as well.
    ASSERT_TRUE(s.RunUntil([&] { return earned.size() == 2; }, 1200));
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, (std::vector<int>{1, 2, 3, 4, 6}));
}

} // namespace

namespace {

// Disposal in the middle of a spin, with a bet under way and the reels turning. Whatever would act
// later, the answer or the watchdog, must find nothing to work on.
TEST(IrrikOzorStartUp, ForceDisposeOfARunningGameStopsItsFrameStepAndTakesTheFieldAway)
{
    GameSession s("force_running");
    StartGame(s);
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    ASSERT_TRUE(machine.Run(true));
    // A few frames so that the spin is under way when the disposal comes.
    s.engine.StepFrames(5);
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    EXPECT_FALSE(s.Game().IsInited());
    s.engine.StepFrames(5);
    EXPECT_EQ(s.Game().ViewRoot(), nullptr);
    // Inactive objects are searched too, so a field that was only hidden would still be found.
    EXPECT_EQ(s.engine.Scenes().FindObjectIncludingInactive("Slots(Clone)"), nullptr);
    // The bet's answer still comes, and the spin's watchdog time passes: nothing is left to
    // act on either.
    s.RunUntil([&] { return s.IndexOf("answer bet") >= 0; });
    // 70 * 0.5 = 35 s, which takes the time past the spin's 30 s watchdog.
    for (int i = 0; i < 70; ++i) s.engine.Step(0.5f);
    auto unload = s.engine.Scenes().UnloadSceneAsync("IrrikOzor");
    s.engine.StepFrames(3);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_EQ(s.App(), nullptr);
}

} // namespace

namespace {

// Returns the whole file as text; a file that cannot be opened gives an empty string, which Rename
// then reports as a name not found.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk on return.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The playing field's text with one object's name changed, so that it is not found.
std::function<void(const fs::path&)> Rename(const std::string& from, const std::string& to)
{
    // Both names are captured by value, because the function runs long after Rename has returned.
    return [from, to](const fs::path& data) {
        const fs::path file = data / "prefabs/gameplay/slots.json";
        std::string text = ReadText(file);
        // The quotes are part of the search, so only a complete string matches and not a longer
        // name that begins the same way.
        const std::string quoted = "\"" + from + "\"";
        const auto at = text.find(quoted);
        // Stops the test if the name is no longer in the data; otherwise the case would run on an
        // unchanged field. ASSERT needs a function that returns void, as this lambda does.
        ASSERT_NE(at, std::string::npos) << from;
        // Only the first occurrence is changed.
        text.replace(at, quoted.size(), "\"" + to + "\"");
        WriteText(file, text);
    };
}

// A field that cannot be built must leave the game not started, nothing showing and no loaded
// report sent to the lobby, with an error in the log that names the cause.
TEST(IrrikOzorStartUp, ADataBundleThatCannotMakeThePlayingFieldLeavesTheGameHidden)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> alter;
        const char* log;
    };
    // The cases cover a missing file, an object missing from the field, and a mini game type that
    // cannot be parsed. Each carries the piece of text its error must contain.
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
        Engine::LogCapture log;
        GameSession s(c.name, c.alter);
        ASSERT_TRUE(s.LoadGameScene());
        // Both halves of the start gate are in, so it is the broken data that keeps the game from
        // starting and not a wait for the network.
        ASSERT_TRUE(s.RunUntil([&] {
            return s.App()->GetLoadObjectsController()->IsLoaded() && s.Api().InitialMatrix().size() == 5;
        }));
        s.engine.StepFrames(5);
        EXPECT_FALSE(s.Game().IsStarted());
        EXPECT_FALSE(s.Game().IsInited());
        // Some cases may fail before the field exists and others after, so either no root or a
        // hidden one is accepted.
        if (Engine::SceneObject* root = s.Game().ViewRoot()) {
            EXPECT_FALSE(root->ActiveSelf());
        }
        EXPECT_TRUE(s.host.ReportsOf(EventType::GameLoaded).empty());
        // The level matters as well as the text: the same words logged as a plain message would
        // not pass.
        EXPECT_TRUE(log.Contains(c.log, Engine::LogLevel::Error)) << log.Text();
    }
}

} // namespace
