// The fish game's side of the bridge and its service registry.

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "games/fish/shell/app/FPSDisplay.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/UIManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel {
namespace {

namespace Common = Tarvolim::Ondrith::Common;
using Common::GameHolderTool;

// Two handlers subscribe to the same translated event, and the journal `calls` shows which of them
// heard what and in which order. The test then takes the handlers away one by one and watches the
// bridge's own handler count.
TEST(OndrithConnectionTool, EachLobbyEventReachesEachHandlerOnce)
{
    Common::FakeGameHost host;
    std::vector<std::string> calls;
    // Whatever is not a purchase is written down as a dispose. A bridge event passed on by mistake
    // would therefore show up as one dispose entry too many.
    const auto app = OndrithConnectionTool::SubscribeOnOndrithEvent([&](OndrithConnectionTool::EventType type) {
        calls.push_back(type == OndrithConnectionTool::EventType::PurchaseSuccess ? "app purchase" : "app dispose");
    });
    const auto player = OndrithConnectionTool::SubscribeOnOndrithEvent([&](OndrithConnectionTool::EventType type) {
        calls.push_back(type == OndrithConnectionTool::EventType::PurchaseSuccess ? "player purchase"
                                                                                  : "player dispose");
    });
    GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
    // These four bridge events have no counterpart the handlers may hear, so they must leave
    // `calls` as it was after the purchase.
    for (auto other : {Common::EventType::GameWinPopupClosed, Common::EventType::JackpotPopupClosed,
                       Common::EventType::Reconnected, Common::EventType::UpdateBet}) {
        GameHolderTool::SetGameAction(other);
    }
    GameHolderTool::SetGameAction(Common::EventType::ForceDispose);
    // Within one event the handlers run in the order they subscribed, app before player, and each
    // appears once for each of the two events that are passed on.
    EXPECT_EQ(calls, (std::vector<std::string>{"app purchase", "player purchase", "app dispose", "player dispose"}));

    calls.clear();
    OndrithConnectionTool::UnsubscribeFromOndrithEvent(player);
    GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
    EXPECT_EQ(calls, (std::vector<std::string>{"app purchase"}));
    OndrithConnectionTool::UnsubscribeFromOndrithEvent(app);
    // Giving back the same handle twice must be harmless: the second call finds nothing to remove,
    // and the count on the bridge still ends at 0.
    OndrithConnectionTool::UnsubscribeFromOndrithEvent(app);
    calls.clear();
    GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
    EXPECT_TRUE(calls.empty());
    // The empty journal alone would not prove this: a translator left behind with no handlers to
    // call would be just as silent.
    EXPECT_EQ(GameHolderTool::GameActionEvent().Count(), 0u) << "no translator is left on the bridge";
}

// The fake host answers by data type and keeps what it is sent, so both directions are checked
// here: getters pick their values out of a payload by position, and setters must fill the slots of
// a payload in the expected order.
TEST(OndrithConnectionTool, ReportsAndRequestsCarryTheLobbysSlots)
{
    Common::FakeGameHost host;
    // One answer serves two getters: GetAuthData takes the first two slots, GetBalanceData the
    // last two. The slots have no names, so a change of order or of a slot's type breaks the
    // reader; the slot between them is not checked by this test.
    host.answers[Common::DataType::AccountData] =
        Common::Payload{std::string("tok"), std::string("1001"), 95, 50.0, 12.5};
    // Again one payload for two getters, the root address in the first slot and the backend type
    // in the second.
    host.answers[Common::DataType::ServerData] =
        Common::Payload{std::string("https://cashier:446"), std::string("ZORLITH_NUBREL")};
    host.answers[Common::DataType::Sound] = Common::Payload{0.6f};
    std::string token, userId;
    double balance = 0, win = 0;
    OndrithConnectionTool::GetAuthData(token, userId);
    OndrithConnectionTool::GetBalanceData(balance, win);
    EXPECT_EQ(token, "tok");
    EXPECT_EQ(userId, "1001");
    EXPECT_DOUBLE_EQ(balance, 50.0);
    EXPECT_DOUBLE_EQ(win, 12.5);
    EXPECT_EQ(OndrithConnectionTool::GetBackendRootUrl(), "https://cashier:446");
    EXPECT_EQ(OndrithConnectionTool::GetBackendType(), "ZORLITH_NUBREL");
    EXPECT_FLOAT_EQ(OndrithConnectionTool::GetSoundVolume(), 0.6f);

    // The progress travels as it is given: 37.5 arrives as 37.5 and is not turned into a fraction
    // of 1.
    OndrithConnectionTool::SetGameLoadingProgress(37.5f);
    OndrithConnectionTool::SetSoundMode(true);
    OndrithConnectionTool::OpenWinToEntries();
    OndrithConnectionTool::LoadLobby();
    const auto progress = host.ReportsOf(Common::EventType::GameLoadingProgress);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].payload, (Common::OptionalPayload{Common::Payload{37.5f}}));
    // The volume read above is answered under the same data type but adds no entry here, so the
    // single request is the one SetSoundMode made: the flag first, then a fixed name.
    const auto sound = host.RequestsOf(Common::DataType::Sound);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].payload, (Common::OptionalPayload{Common::Payload{true, std::string("zorlith")}}));
    // The size is asserted before the first element is looked at, since indexing an empty list
    // would be undefined. The request carries no payload at all, which is not the same as an empty
    // one.
    ASSERT_EQ(host.RequestsOf(Common::DataType::PurchasesPopup).size(), 1u);
    EXPECT_FALSE(host.RequestsOf(Common::DataType::PurchasesPopup)[0].payload);
    EXPECT_EQ(host.ReportsOf(Common::EventType::LoadLobby).size(), 1u);
}

// The exception is caught by hand because its text matters as well as its type: the message has to
// say that the game is not running. An exception of some other type would pass the catch and fail
// the test in the framework.
TEST(GameClient, AServiceThatIsNotRunningIsAFaultOfTheProgram)
{
    try {
        GameClient::Get<UIManager>();
        FAIL() << "no registry runs";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("fish game is not running"), std::string::npos);
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel

namespace Quastrodel::Tuzmerel {
namespace {

using Direction = ::Quastrodel::Tuzmerel::Common::Enumerators::Direction;

// An engine and an input manager driven by hand. The context holds only the engine and its other
// two entries are null, so tests built on this can only use what the manager does with the engine
// alone.
struct InputField {
    InputField()
    {
        // A height of 1080 gives the swipe test its threshold of 1080 / 6 = 180 px.
        engine.GetPlatform().GetScreen().SetSize(1920, 1080);
        input.Init();
    }
    // The engine steps first and the manager reads afterwards, so input injected before the call
    // is seen in this same frame.
    void Frame() { engine.Step(1.0f / 30.0f), input.Update(); }
    // The position goes in before the button, so the press or release is seen at `at` and not at
    // the pointer's former place. Each call also runs one frame; without a position the pointer
    // goes to the origin.
    void Press(int button, bool down, Engine::Vector2 at = {})
    {
        engine.GetInput().InjectPointerPosition(at);
        engine.GetInput().InjectMouseButton(button, down);
        Frame();
    }
    // Declared before `input`, which takes its address on construction: the engine is built first
    // and destroyed last.
    Engine::Runtime engine;
    InputManager input{ServiceContext{&engine, nullptr, nullptr}};
};

TEST(InputManager, MouseAndKeyHandlersHearDownHeldAndUp)
{
    InputField f;
    std::vector<std::string> calls;
    // The callbacks are given in the order up, down, held, which differs from the order they fire
    // in.
    f.input.RegisterInputHandler(
        InputManager::InputType::Mouse, 0, [&] { calls.push_back("up"); }, [&] { calls.push_back("down"); },
        [&] { calls.push_back("held"); });
    // Callbacks that are not wanted may be null, as up and held are here. The handle is 1 because
    // the mouse handler above already took 0.
    const int key = f.input.RegisterInputHandler(
        InputManager::InputType::Keyboard, 32, nullptr, [&] { calls.push_back("key"); }, nullptr);
    EXPECT_EQ(key, 1);
    f.Press(0, true);
    f.Frame();
    f.Press(0, false);
    f.engine.GetInput().InjectKey(32, true);
    f.Frame();
    // The button is down for two frames, that of the press and the one after it, which matches the
    // two held calls; the release adds one up.
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "held", "held", "up", "key"}));
}

TEST(InputManager, AHandlerThatRemovesItselfIsNotCalledAgain)
{
    InputField f;
    int calls = 0;
    int handle = -1;
    // `handle` is captured by reference because it gets its value only when the registration
    // returns. The callback first runs in a later frame, by which time it is set.
    handle = f.input.RegisterInputHandler(
        InputManager::InputType::Mouse, 0, nullptr,
        [&] {
            ++calls;
            f.input.UnregisterInputHandler(handle);
        },
        [&] { ++calls; });
    f.Press(0, true);
    f.Frame();
    EXPECT_EQ(calls, 1) << "removed inside its own down callback: no held callback";
    EXPECT_EQ(f.input.RegisterInputHandler(InputManager::InputType::Mouse, 0, nullptr, nullptr, nullptr), 1)
        << "handles are never reused";
}

TEST(InputManager, ASwipeReportsItsDirectionBeyondASixthOfTheScreen)
{
    struct Case {
        const char* name;
        Engine::Vector2 from, to;
        std::vector<Direction> want;
    };
    // Distances are held against 180 px: 100 is too short, 200 is enough. Up is a growing y. The
    // swipe to the left also drifts 50 px down, and the longer axis decides, so it reports Left
    // alone.
    const Case cases[] = {
        {"100 px up: under the 180 px threshold", {500, 500}, {500, 600}, {}},
        {"200 px up", {500, 500}, {500, 700}, {Direction::Up}},
        {"400 px left", {900, 500}, {500, 450}, {Direction::Left}},
        {"400 px right", {500, 500}, {900, 500}, {Direction::Right}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh field for each case, so no handler or recorded press carries over from the case
        // before.
        InputField f;
        std::vector<Direction> got;
        f.input.RegisterInputHandler(InputManager::InputType::Swipe, 0, nullptr, nullptr, nullptr,
                                     [&](Direction d) { got.push_back(d); });
        f.Press(0, true, c.from);
        f.Press(0, false, c.to);
        EXPECT_EQ(got, c.want);
    }
    InputField f;
    std::vector<Direction> got;
    // The button goes down, and a frame passes, before there is a swipe handler. The later release
    // at y 900 must not be measured from some default starting point, which could look like a long
    // swipe up.
    f.engine.GetInput().InjectMouseButton(0, true);
    f.Frame();
    f.input.RegisterInputHandler(InputManager::InputType::Swipe, 0, nullptr, nullptr, nullptr,
                                 [&](Direction d) { got.push_back(d); });
    f.Press(0, false, {500, 900});
    EXPECT_TRUE(got.empty()) << "a release without a recorded press";
}

} // namespace
} // namespace Quastrodel::Tuzmerel

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"

namespace Quastrodel::Tuzmerel {
namespace {

using Lang = ::Quastrodel::Tuzmerel::Common::Enumerators::Language;

// The text is raw, so the \n in the second key is a JSON escape that becomes a real line break
// only when parsed. The Klingon entry is there to be refused, and %s marks where the default
// language goes.
constexpr const char* TABLE = R"({"defaultLanguage": "%s", "languages": [
    {"language": "English", "localizedTexts": [{"key": "Connecting", "value": "Connecting..."},
                                               {"key": "Two\nLines", "value": "Both"}]},
    {"language": "Klingon", "localizedTexts": []}]})";

// Plain replacement of the one %s in TABLE, not printf formatting. The marker has to be present:
// without it `find` gives npos and `replace` throws.
std::string Table(const char* defaultLanguage)
{
    std::string text = TABLE;
    text.replace(text.find("%s"), 2, defaultLanguage);
    return text;
}

TEST(LocalizationManager, TheDevicesLanguageOrTheDefaultChoosesTheTable)
{
    struct Case {
        const char* name;
        Engine::SystemLanguage device;
        const char* defaultLanguage;
        Lang current;
        const char* text;
    };
    // The device's language comes first, then the table's default. When neither is supported, the
    // current language is Unknown and a lookup gives back its key, "Connecting" without the dots
    // of the translation.
    const Case cases[] = {
        {"the device speaks English", Engine::SystemLanguage::English, "Unknown", Lang::English, "Connecting..."},
        {"an unsupported device, the default English", Engine::SystemLanguage::French, "English", Lang::English,
         "Connecting..."},
        {"neither supported: no table", Engine::SystemLanguage::French, "Unknown", Lang::Unknown, "Connecting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture must exist before the table is loaded, because the error about the
        // unsupported entry is logged during loading, in each of the cases.
        Engine::LogCapture log;
        LocalizationManager localization;
        std::vector<Lang> changed;
        // Added before loading, since the event is raised from inside LoadLocalizationData,
        // exactly once for each load.
        localization.LanguageWasChangedEvent.Add([&](Lang l) { changed.push_back(l); });
        localization.LoadLocalizationData(Table(c.defaultLanguage), c.device);
        EXPECT_EQ(localization.CurrentLanguage(), c.current);
        EXPECT_EQ(localization.GetUITranslation("Connecting"), c.text);
        EXPECT_EQ(changed, std::vector<Lang>{c.current}) << "raised also when nothing changed";
        EXPECT_TRUE(
            LogContains(log, "Cannot parse unsupported localziation language: Klingon", Engine::LogLevel::Error));
    }
}

TEST(LocalizationManager, AKeyWithTheLineBreakMarkerFindsTheEntryWithALineBreak)
{
    LocalizationManager localization;
    localization.LoadLocalizationData(Table("English"), Engine::SystemLanguage::English);
    // The marker %n% in the requested key is turned into a line break before the lookup, so it
    // meets the parsed key. A key without an entry comes back unchanged.
    EXPECT_EQ(localization.GetUITranslation("Two%n%Lines"), "Both");
    EXPECT_EQ(localization.GetUITranslation("Missing"), "Missing");
}

TEST(UIManager, FadeScreenTakesHalfASecondWithoutInputAndLeavesNoCanvasGroup)
{
    struct Case {
        const char* name;
        bool fadeIn;
        bool ownGroup;
        float from, to;
    };
    const Case cases[] = {
        {"in", true, false, 0.0f, 1.0f},
        {"out", false, false, 1.0f, 0.0f},
        {"in, through the screen's own group", true, true, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime engine;
        auto& screen = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Screen"));
        // An alpha of 0.3 is neither end of a fade, so the start value checked below shows that
        // the fade sets its own start and does not go on from the group's.
        if (c.ownGroup) screen.AddComponent<Engine::CanvasGroup>().alpha = 0.3f;
        UIManager ui(ServiceContext{&engine, nullptr, nullptr});
        int done = 0;
        ui.FadeScreen(screen, c.fadeIn, [&] { ++done; });
        // This pointer is used only while the fade runs. The group is removed at the end, so the
        // last check looks it up again.
        auto* group = screen.GetComponent<Engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->interactable);
        EXPECT_FLOAT_EQ(group->alpha, c.from);
        engine.Step(0.25f);
        // Halfway, the alpha has to lie strictly between both ends; min and max let the same two
        // lines serve a fade in either direction.
        EXPECT_GT(group->alpha, std::min(c.from, c.to));
        EXPECT_LT(group->alpha, std::max(c.from, c.to));
        EXPECT_EQ(done, 0);
        // 0.25 + 0.25 is exactly 0.5 in binary, so the fade ends in this very step and calls back
        // here. The removal of the group is checked only after one more step.
        engine.Step(0.25f);
        EXPECT_EQ(done, 1);
        engine.Step(0.1f);
        EXPECT_EQ(screen.GetComponent<Engine::CanvasGroup>(), nullptr);
        EXPECT_EQ(done, 1);
    }
    // The callback may be left out: the fade must still run to its end and remove its group.
    Engine::Runtime engine;
    auto& screen = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Screen"));
    UIManager ui(ServiceContext{&engine, nullptr, nullptr});
    ui.FadeScreen(screen, true); // no callback
    engine.Step(0.5f);
    engine.Step(0.1f);
    EXPECT_EQ(screen.GetComponent<Engine::CanvasGroup>(), nullptr);
}

TEST(FPSDisplay, SmoothsTheUnscaledFrameTimeAndShowsItAlongTheBottom)
{
    Engine::Runtime engine;
    engine.GetPlatform().GetScreen().SetSize(1000, 500);
    engine.GetTime().SetTimeScale(0.0f); // a paused game still shows its frame time
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("App"));
    auto& fps = object.AddComponent<FPSDisplay>();
    // Each frame moves the shown time a tenth of the way to the real one: 0 + (0.1 - 0) * 0.1 =
    // 0.01, then 0.01 + (0.1 - 0.01) * 0.1 = 0.019.
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(fps.deltaTime, 0.01f);
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(fps.deltaTime, 0.019f);
    const Engine::Transform* drawn = object.GetTransform().Find("[FPSDisplay]/Label");
    ASSERT_NE(drawn, nullptr) << "the overlay's label under the display's object";
    const Engine::Text* label = drawn->GetSceneObject().GetComponent<Engine::Text>();
    ASSERT_NE(label, nullptr);
    // 0.019 s is 19.0 ms, and 1 / 0.019 = 52.6 is rounded to 53. The label shows the smoothed
    // time, not the 100 ms the frames really took.
    EXPECT_EQ(label->text, "19.0 ms (53 fps)");
    EXPECT_EQ(label->fontSize, 10) << "a fiftieth of the screen's height";
    EXPECT_EQ(label->color, Engine::Color::White());
    // The line is as wide as the screen and 500 / 50 = 10 high, so it covers y 10 to 20.
    const Engine::Rect line = label->GetComponent<Engine::RectTransform>()->WorldRect();
    EXPECT_FLOAT_EQ(line.x, 0.0f);
    EXPECT_FLOAT_EQ(line.width, 1000.0f);
    EXPECT_FLOAT_EQ(line.y, 10.0f) << "one line above the bottom edge";
    EXPECT_FLOAT_EQ(line.height, 10.0f);
}

// The rate is the inverse of the time, rounded to a whole number: 1 / 0.0123 = 81.3 gives 81. A
// time of zero has no finite rate and shows the infinity sign.
TEST(FPSDisplay, TheLabelShowsTenthsOfAMillisecondAndWholeFrames)
{
    EXPECT_EQ(FPSDisplay::Label(1.0f / 30.0f), "33.3 ms (30 fps)");
    EXPECT_EQ(FPSDisplay::Label(0.008f), "8.0 ms (125 fps)");
    EXPECT_EQ(FPSDisplay::Label(0.25f), "250.0 ms (4 fps)");
    EXPECT_EQ(FPSDisplay::Label(0.0123f), "12.3 ms (81 fps)");
    EXPECT_EQ(FPSDisplay::Label(0.0f), "0.0 ms (\u221e fps)");
}

} // namespace
} // namespace Quastrodel::Tuzmerel
