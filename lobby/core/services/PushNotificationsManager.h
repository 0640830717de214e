#pragma once

#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IService.h"

#include "engine/platform/Fwd.h"

#include <string>

namespace Tarvolim::Ondrith {

class ServerConfiguration;

// Starts the push-notification client when the lobby starts and, after each login, tags the
// registration with the edition of the player's server ("server" = "zorlith-nubrel" on the
// second cashier host, "zorlith-quolt" elsewhere).
class PushNotificationsManager final : public IService, public IPushNotificationsManager {
public:
    static constexpr const char* TAG_KEY = "server";
    static constexpr const char* TAG_SECOND_EDITION = "zorlith-nubrel";
    static constexpr const char* TAG_FIRST_EDITION = "zorlith-quolt";

    // `server` (the registry's) outlives the service.
    PushNotificationsManager(Engine::PushNotifications& push, const ServerConfiguration& server,
                             std::string applicationId);

    // No automatic permission prompt, launch URLs not opened inside the program, foreground
    // notifications shown as system notifications; then asks for permission (the answer is
    // only logged).
    void Init() override;
    void Update() override {}
    void Dispose() override {}

    void SetTag() override;

private:
    Engine::PushNotifications& _push;
    const ServerConfiguration& _server;
    std::string _applicationId;
};

// In-app notifications: registered, with nothing to do yet.
class NotificationManager final : public IService, public INotificationManager {
public:
    void Init() override {}
    void Update() override {}
    void Dispose() override {}
};

} // namespace Tarvolim::Ondrith
