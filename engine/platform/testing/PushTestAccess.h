#pragma once

#include "engine/platform/PushNotifications.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// The push-notification client as the service and the user see it: what it sent and showed,
// and what the user and the service do (answers to prompts, notifications that come).
struct PushTestAccess {
    static bool Initialized(const PushNotifications& push) { return push._initialized; }
    static const PushStartupSettings& StartupSettings(const PushNotifications& push) { return push._options.settings; }
    static PushDisplayType InFocusDisplaying(const PushNotifications& push) { return push._display; }
    static int PromptCount(const PushNotifications& push) { return push._promptCount; }
    // False once the user has refused notifications.
    static bool NotificationsAllowed(const PushNotifications& push) { return !push._refused; }
    static const std::map<std::string, std::string>& Tags(const PushNotifications& push) { return push._tags; }
    // Every tag sent, in order (a tag sent twice appears twice).
    static const std::vector<std::pair<std::string, std::string>>& SentTags(const PushNotifications& push)
    {
        return push._sentTags;
    }
    // Notifications shown as system notifications while in the foreground.
    static const std::vector<PushNotification>& ShownNotifications(const PushNotifications& push)
    {
        return push._shown;
    }

    // What the user answers to prompts (default: allow).
    static void SetUserAnswer(PushNotifications& push, bool allow) { push._userAllows = allow; }
    // A notification the user opens / one that arrives in the foreground.
    static void InjectNotificationOpened(PushNotifications& push, PushNotification notification)
    {
        push._pending.push_back({PushNotifications::Kind::Opened, std::move(notification), {}});
    }
    static void InjectNotificationReceived(PushNotifications& push, PushNotification notification)
    {
        push._pending.push_back({PushNotifications::Kind::Received, std::move(notification), {}});
    }
};

} // namespace Engine
