#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {

// One push notification as the service delivers it.
struct PushNotification {
    std::string notificationId;
    std::string title;
    std::string body;
    std::string launchUrl;
    std::map<std::string, std::string> additionalData;
};

// How a notification that arrives while the program is in the foreground is shown.
enum class PushDisplayType { None, InAppAlert, Notification };

struct PushStartupSettings {
    bool autoPrompt = true;          // ask for permission as soon as the start finishes
    bool inAppLaunchUrl = true;      // open a notification's launch URL inside the program
};

struct PushInitOptions {
    std::string appId;               // the service account's application id (lower-case UUID)
    PushStartupSettings settings;
    // Called when the user opens a notification.
    std::function<void(const PushNotification&)> notificationOpened;
    // Called when a notification arrives while the program is in the foreground.
    std::function<void(const PushNotification&)> notificationReceived;
};

// Stand-in for the push-notification service's client: it keeps what a real client
// would send (the start, the prompts, the tags) and what it would show, and delivers what a
// real one would receive. Deliveries (opened and received notifications, the permission
// answer) run on the main thread at the next Pump, once the start has finished.
class PushNotifications {
public:
    // Starts the client. An application id that is not a lower-case UUID of 36 characters
    // is refused with an error in the log (the client stays stopped). Once only.
    bool Initialize(PushInitOptions options);

    void SetInFocusDisplaying(PushDisplayType display) { _display = display; }

    // Asks the user; `answer` gets whether notifications were allowed.
    void PromptForPushNotifications(std::function<void(bool)> answer);

    void SendTag(const std::string& key, const std::string& value);

    // Delivers what is pending (called once per frame by the engine).
    void Pump();

private:
    friend struct PushTestAccess;

    enum class Kind { Opened, Received, Answer };
    struct Pending {
        Kind kind;
        PushNotification notification;
        std::function<void(bool)> answer;
    };

    PushInitOptions _options;
    bool _initialized = false;
    PushDisplayType _display = PushDisplayType::InAppAlert;
    // What the user answers to prompts.
    bool _userAllows = true;
    // The user has refused notifications.
    bool _refused = false;
    int _promptCount = 0;
    std::map<std::string, std::string> _tags;
    // Every tag sent, in order (a tag sent twice appears twice).
    std::vector<std::pair<std::string, std::string>> _sentTags;
    std::deque<Pending> _pending;
    // Notifications shown as system notifications while in the foreground.
    std::vector<PushNotification> _shown;
};

} // namespace Engine
