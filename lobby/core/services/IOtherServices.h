#pragma once

#include "lobby/core/services/IExternalResourcesManager.h"

#include "engine/core/Event.h"

#include <chrono>
#include <functional>
#include <string>

namespace Tarvolim::Ondrith {

class IRequest;

// In-app notifications; nothing of its own.
class INotificationManager {
public:
    virtual ~INotificationManager() = default;
};

// The lobby's backend scripts (win to balance, the wheel reward, the route of an access code),
// the wheel's availability and cool-down, and the wallet-refresh and token-check clocks.
class IBalanceManager {
public:
    // Receives the request and whether it failed (transport error, HTTP error or time-out).
    using BackendRouteCallback = std::function<void(IRequest& request, bool failed)>;

    virtual ~IBalanceManager() = default;
    // 24 hours or more since the last wheel turn.
    virtual bool IsWheelAvailable() const = 0;
    // The remaining wheel cool-down (negative once it has passed).
    virtual std::chrono::milliseconds LeftTime() const = 0;

    // The sector (1..24) the backend gave.
    virtual Engine::Event<int>& OnWheelResultReceivedEvent() = 0;
    virtual Engine::Event<>& OnWheelResultReceivedFailedEvent() = 0;
    virtual Engine::Event<>& OnWheelStateUpdatedEvent() = 0;
    virtual Engine::Event<>& OnPurchaseSuccessfulEvent() = 0;
    virtual Engine::Event<>& OnPurchaseFailedEvent() = 0;

    virtual void GetWheelResult() = 0;
    // Moves winnings into the playable balance: an amount as decimal text, or "all".
    virtual void WinToBalance(const std::string& value) = 0;
    // Asks the help backend for the server domain of the access code's first two characters.
    // A code shorter than two characters is not sent and the callback is not called.
    virtual void GetBackendRoute(const std::string& login, BackendRouteCallback callback) = 0;
};

class IPushNotificationsManager {
public:
    virtual ~IPushNotificationsManager() = default;
    // Tags the push registration with the edition of the current server domain.
    virtual void SetTag() = 0;
};

} // namespace Tarvolim::Ondrith
