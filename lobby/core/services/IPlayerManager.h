#pragma once

#include "lobby/core/models/PlayerData.h"

#include "engine/core/Event.h"

#include <functional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

// The player service: sign-in with the access code, the login token and the logged-in flag,
// logout, online status and play time, and the lobby's copy of the player's server data
// (user record, global configuration, jackpots, wheel, operator messages).
class IPlayerManager {
public:
    virtual ~IPlayerManager() = default;

    // The logout was answered with success.
    virtual Engine::Event<>& PlayerLogoutedEvent() = 0;
    // A user record arrived, or UserDataUpdated was called.
    virtual Engine::Event<>& PersonalDataReceivedEvent() = 0;
    virtual Engine::Event<>& JackpotsDataReceivedEvent() = 0;
    virtual Engine::Event<>& WheelDataReceivedEvent() = 0;
    // The login succeeded (after the games list was asked for).
    virtual Engine::Event<>& UserLoginedEvent() = 0;
    // The logout was not sent (no network) or was refused.
    virtual Engine::Event<const std::string&>& UserLogoutFailedEvent() = 0;
    // The user record of the login could not be fetched.
    virtual Engine::Event<const std::string&>& PersonalDataReceiveFailedEvent() = 0;
    // The login failed; the message is shown on the sign-in page ("" without a network).
    virtual Engine::Event<const std::string&>& UserLoginFailedEvent() = 0;
    // A slot game started or ended a spin.
    virtual Engine::Event<bool>& GameSpinStatusUpdated() = 0;
    // The number of unread inbox messages.
    virtual Engine::Event<int>& NotificationsUpdatedEvent() = 0;
    // The phone registration was answered: success and the answer text (or the error).
    virtual Engine::Event<bool, const std::string&>& PhoneRegisterEvent() = 0;
    // The text message request was answered: success and the error text.
    virtual Engine::Event<bool, const std::string&>& SendSMSEvent() = 0;

    virtual bool IsPlayerLoggined() const = 0;
    virtual void SetIsPlayerLoggined(bool value) = 0;
    // The login token as answered ("Empty token" before the first login). Never log it.
    virtual const std::string& Token() const = 0;
    virtual Player& LocalPlayer() = 0;
    virtual const JackpotData& GetJackpotData() const = 0;
    virtual const Wheel& GetWheel() const = 0;
    // The player's jackpot opt-in.
    virtual bool JackpotStatus() const = 0;
    virtual bool GameSpinStatus() const = 0;
    virtual const std::vector<NotificationModel>& Notifications() const = 0;
    virtual const GlobalConfigData& GlobalConfig() const = 0;

    virtual void Logout() = 0;
    // Signs in with the access code (digits only).
    virtual void LoginUser(const std::string& password) = 0;
    // Fetches the user record, jackpots, wheel and messages again.
    virtual void UpdateWalletData() = 0;
    // The same; `onUserRecord(received)` follows the user record's answer, after
    // PersonalDataReceivedEvent when it came (false: failed, refused, unreadable, or not sent
    // because the player is signed out).
    virtual void UpdateWalletData(std::function<void(bool received)> onUserRecord) = 0;
    // Raises PersonalDataReceivedEvent without a request.
    virtual void UserDataUpdated() = 0;
    // Tells the cashier server whether the player is online; also starts and stops the
    // play-time count.
    virtual void SetOnlineStatus(bool online) = 0;
    virtual void UpdateJackpotStatus(bool state) = 0;
    virtual void UpdateGameSpinStatus(bool state) = 0;
    // Marks a message read on this device.
    virtual void ViewNotification(std::int64_t id) = 0;
    virtual void SendPhone(const std::string& phone) = 0;
    virtual void SendSMS(const std::string& message, const std::string& phone) = 0;
};

} // namespace Tarvolim::Ondrith
