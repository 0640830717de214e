#include "lobby/core/services/PushNotificationsManager.h"

#include "lobby/core/network/ServerConfiguration.h"

#include "engine/core/Log.h"
#include "engine/platform/PushNotifications.h"

namespace Tarvolim::Ondrith {

PushNotificationsManager::PushNotificationsManager(Engine::PushNotifications& push, const ServerConfiguration& server,
                                                   std::string applicationId)
    : _push(push), _server(server), _applicationId(std::move(applicationId))
{
}

void PushNotificationsManager::Init()
{
    Engine::PushInitOptions options;
    options.appId = _applicationId;
    options.settings.autoPrompt = false;
    options.settings.inAppLaunchUrl = false;
    options.notificationOpened = [](const Engine::PushNotification&) {};
    _push.Initialize(std::move(options));
    _push.SetInFocusDisplaying(Engine::PushDisplayType::Notification);
    _push.PromptForPushNotifications([](bool allowed) {
        Engine::Log::Info("push notifications {}", allowed ? "allowed" : "refused");
    });
}

void PushNotificationsManager::SetTag()
{
    std::string domain = _server.GetServerDomain(true);
    if (domain.starts_with("https://")) {
        domain = "http://" + domain.substr(8);
    }
    const bool secondEdition = domain == _server.Settings().server22Domain;
    _push.SendTag(TAG_KEY, secondEdition ? TAG_SECOND_EDITION : TAG_FIRST_EDITION);
}

} // namespace Tarvolim::Ondrith
