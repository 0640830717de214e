#pragma once

namespace Tarvolim::Ondrith {

// The player service (sign-in, login keeping, wallet data). Only the members the lobby
// core calls so far.
class IPlayerManager {
public:
    virtual ~IPlayerManager() = default;
    virtual bool IsPlayerLoggined() const = 0;
    virtual void SetIsPlayerLoggined(bool value) = 0;
    // Tells the cashier server whether the player is online.
    virtual void SetOnlineStatus(bool online) = 0;
};

} // namespace Tarvolim::Ondrith
