/*
 * Runs the platform, screen and push client mostly through a whole engine, since focus reports and
 * queued push deliveries reach their receivers by way of it. The access structs play the operating
 * system, the user and the push service, and read private state back. Push tests follow one
 * pattern: queue something, call Step so the engine pumps the client, then check what the handlers
 * saw. Handlers capture locals by reference, so those locals are declared ahead of the Step that
 * fires them.
 */
#include "engine/app/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PushNotifications.h"
#include "engine/platform/testing/PlatformTestAccess.h"
#include "engine/platform/testing/PushTestAccess.h"
#include "engine/platform/testing/ScreenRecord.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Well-formed for Initialize: 36 characters, lower-case digits, hyphens at 8, 13, 18 and 23.
const char* const APP_ID = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

// Writes each report as a letter and a sign into one string, so a single comparison checks both
// the values and their order.
class FocusProbe : public ComponentBase<FocusProbe> {
public:
    void OnApplicationFocus(bool focus) override { log += focus ? "F+" : "F-"; }
    void OnApplicationPause(bool paused) override { log += paused ? "P+" : "P-"; }
    std::string log;
};

} // namespace

TEST(Platform, FocusAndPauseGoThroughTheEngine)
{
    ::Engine::Runtime engine;
    FocusProbe& probe = engine.Scenes().CreateScene("T").CreateRoot("O").AddComponent<FocusProbe>();
    Platform& platform = engine.GetPlatform();
    // Pause comes first and focus second, with opposite values, so swapped callbacks or a swapped
    // order would change the expected "P+F-".
    PlatformTestAccess::RaisePause(platform, true);
    PlatformTestAccess::RaiseFocus(platform, false);
    EXPECT_EQ(probe.log, "P+F-");
}

TEST(Platform, ScreenSizeSleepFullScreenAndClipboard)
{
    ::Engine::Runtime engine;
    Screen& screen = engine.GetPlatform().GetScreen();
    std::vector<int> sizes;
    // Each event appends two numbers, so the length of sizes also shows how many events were
    // raised.
    screen.sizeChanged.Add([&](int w, int h) { sizes.insert(sizes.end(), {w, h}); });
    // Only the first of these three calls raises the event: the second repeats the current size
    // and the third has a width below 1. That leaves exactly one pair in sizes.
    screen.SetSize(2340, 1080);
    screen.SetSize(2340, 1080);
    screen.SetSize(0, 700);
    EXPECT_EQ(sizes, (std::vector<int>{2340, 1080}));
    EXPECT_EQ(screen.Width(), 2340);
    screen.SetSleepTimeout(SLEEP_TIMEOUT_NEVER);
    EXPECT_EQ(ScreenRecord::SleepTimeout(screen), SLEEP_TIMEOUT_NEVER);
    screen.SetFullScreen(true);
    EXPECT_TRUE(ScreenRecord::FullScreen(screen));
    EXPECT_EQ(ScreenRecord::FullScreenRequests(screen), 1);
    engine.GetPlatform().SetClipboardText("12-34 56");
    EXPECT_EQ(engine.GetPlatform().ClipboardText(), "12-34 56");
    EXPECT_EQ(engine.GetPlatform().Language(), SystemLanguage::English);
}

TEST(PushNotifications, StartPromptAndTags)
{
    ::Engine::Runtime engine;
    PushNotifications& push = engine.Push();
    std::vector<std::string> opened;
    PushInitOptions options;
    options.appId = APP_ID;
    // With the automatic prompt off, the count stays 0 after the start, and the prompt made below
    // is the only one to be answered.
    options.settings.autoPrompt = false;
    options.settings.inAppLaunchUrl = false;
    options.notificationOpened = [&](const PushNotification& n) { opened.push_back(n.notificationId); };
    ASSERT_TRUE(push.Initialize(options));
    EXPECT_EQ(PushTestAccess::PromptCount(push), 0);
    EXPECT_FALSE(PushTestAccess::StartupSettings(push).inAppLaunchUrl);

    int answers = 0;
    // Starts as true so that the later false can only have come from the handler.
    bool allowed = true;
    // The answer must be set before Step, because Pump reads it at delivery; the default would
    // allow notifications.
    PushTestAccess::SetUserAnswer(push, false);
    push.PromptForPushNotifications([&](bool allow) { ++answers, allowed = allow; });
    EXPECT_EQ(answers, 0);  // answered on the main loop, not inside the call
    engine.Step(0.016f);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(allowed);
    EXPECT_FALSE(PushTestAccess::NotificationsAllowed(push));

    // The same key twice: the map keeps the last value, while the sent list keeps both entries.
    push.SendTag("server", "zorlith-quolt");
    push.SendTag("server", "zorlith-nubrel");
    EXPECT_EQ(PushTestAccess::Tags(push).at("server"), "zorlith-nubrel");
    EXPECT_EQ(PushTestAccess::SentTags(push).size(), 2u);
}

TEST(PushNotifications, InjectedNotificationsReachTheHandlersOnceStarted)
{
    ::Engine::Runtime engine;
    PushNotifications& push = engine.Push();
    std::vector<std::string> opened;
    std::vector<std::string> received;
    // A notification opened before the start (the program was launched by it) waits for it.
    PushTestAccess::InjectNotificationOpened(push, {"n1", "Bonus", "Come back", "", {}});
    // Pump returns early while the client is stopped, leaving n1 in the queue for the Step after
    // Initialize.
    engine.Step(0.016f);
    EXPECT_TRUE(opened.empty());

    PushInitOptions options;
    options.appId = APP_ID;
    options.settings.autoPrompt = false;
    options.notificationOpened = [&](const PushNotification& n) { opened.push_back(n.notificationId); };
    options.notificationReceived = [&](const PushNotification& n) { received.push_back(n.notificationId); };
    ASSERT_TRUE(push.Initialize(options));
    // Needed for the shown list: under the default InAppAlert, n2 would reach its handler but not
    // be recorded as shown.
    push.SetInFocusDisplaying(PushDisplayType::Notification);
    PushTestAccess::InjectNotificationReceived(push, {"n2", "Jackpot", "Grand", "", {{"k", "v"}}});
    engine.Step(0.016f);
    EXPECT_EQ(opened, std::vector<std::string>{"n1"});
    EXPECT_EQ(received, std::vector<std::string>{"n2"});
    // Only n2 counts here, as opened notifications are not added to the shown list. No prompt was
    // answered, so nothing is refused.
    ASSERT_EQ(PushTestAccess::ShownNotifications(push).size(), 1u);
    EXPECT_EQ(PushTestAccess::ShownNotifications(push)[0].title, "Jackpot");
}

TEST(PushNotifications, InvalidApplicationIdsAreRefused)
{
    // Among these, the upper-case id fails at its second character, the one without hyphens has 32
    // characters, the next has 35, and the last has the right length but an underscore at position
    // 23.
    const char* const ids[] = {"", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d",
                               "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4", "0a1b2c3d-4e5f-4a6b-8c7d_9e0f1a2b3c4d"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        // A new client for each id, so a refusal comes from the id itself and not from an earlier
        // start.
        PushNotifications push;
        PushInitOptions options;
        options.appId = id;
        EXPECT_FALSE(push.Initialize(options));
        EXPECT_FALSE(PushTestAccess::Initialized(push));
    }
}
