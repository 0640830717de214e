#pragma once

namespace Tarvolim::Ondrith {

// Services with no operations the lobby core calls yet.

// Main-bundle downloads and storage.
class IExternalResourcesManager {
public:
    virtual ~IExternalResourcesManager() = default;
};

class INotificationManager {
public:
    virtual ~INotificationManager() = default;
};

// Win-to-balance, wheel reward and the wallet and token timers.
class IBalanceManager {
public:
    virtual ~IBalanceManager() = default;
};

class IPushNotificationsManager {
public:
    virtual ~IPushNotificationsManager() = default;
    // Tags the push registration with the edition of the current server domain.
    virtual void SetTag() = 0;
};

} // namespace Tarvolim::Ondrith
