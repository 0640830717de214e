#pragma once

#include "lobby/core/LobbyContext.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/IService.h"
#include "lobby/core/services/ITimerManager.h"

#include "engine/net/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Ondrith {

class IAppStateManager;
class IBalanceManager;
class IDataManager;
class IGamesManager;
class INetworkManager;
class IPushNotificationsManager;
class IRequest;
class ITimerManager;

// Signs the player in with the access code against the cashier REST server, keeps the token
// and the logged-in flag, logs out, reports the online status and the play time, and keeps
// the lobby's copy of the player's server data.
class PlayerManager final : public IService, public IPlayerManager {
public:
    explicit PlayerManager(const LobbyContext& context);

    void Init() override;
    // Counts play time while logged in and focused; reports it every 10 s.
    void Update() override;
    // At the program's end: the offline status sent just before (MainApp's destruction) is
    // given up to QUIT_STATUS_WAIT_MILLISECONDS of real time to reach the server and be answered.
    void Dispose() override;

    Engine::Event<>& PlayerLogoutedEvent() override { return _playerLogouted; }
    Engine::Event<>& PersonalDataReceivedEvent() override { return _personalDataReceived; }
    Engine::Event<>& JackpotsDataReceivedEvent() override { return _jackpotsDataReceived; }
    Engine::Event<>& WheelDataReceivedEvent() override { return _wheelDataReceived; }
    Engine::Event<>& UserLoginedEvent() override { return _userLogined; }
    Engine::Event<const std::string&>& UserLogoutFailedEvent() override { return _userLogoutFailed; }
    Engine::Event<const std::string&>& PersonalDataReceiveFailedEvent() override { return _personalDataReceiveFailed; }
    Engine::Event<const std::string&>& UserLoginFailedEvent() override { return _userLoginFailed; }
    Engine::Event<bool>& GameSpinStatusUpdated() override { return _gameSpinStatusUpdated; }
    Engine::Event<int>& NotificationsUpdatedEvent() override { return _notificationsUpdated; }
    Engine::Event<bool, const std::string&>& PhoneRegisterEvent() override { return _phoneRegister; }
    Engine::Event<bool, const std::string&>& SendSMSEvent() override { return _sendSms; }

    bool IsPlayerLoggined() const override { return _isPlayerLoggined; }
    // Signed out: the login's requests still on their way are dropped, and none goes after them.
    void SetIsPlayerLoggined(bool value) override;
    const std::string& Token() const override { return _token; }
    Player& LocalPlayer() override { return _localPlayer; }
    const JackpotData& GetJackpotData() const override { return _jackpotData; }
    const Wheel& GetWheel() const override { return _wheel; }
    bool JackpotStatus() const override { return _jackpotStatus; }
    bool GameSpinStatus() const override { return _gameSpinStatus; }
    const std::vector<NotificationModel>& Notifications() const override { return _notifications; }
    const GlobalConfigData& GlobalConfig() const override { return _globalConfig; }

    void Logout() override;
    void LoginUser(const std::string& password) override;
    void UpdateWalletData() override;
    void UpdateWalletData(std::function<void(bool received)> onUserRecord) override;
    void UserDataUpdated() override { _personalDataReceived.Raise(); }
    void SetOnlineStatus(bool online) override;
    void UpdateJackpotStatus(bool state) override;
    void UpdateGameSpinStatus(bool state) override;
    void ViewNotification(std::int64_t id) override;
    void SendPhone(const std::string& phone) override;
    void SendSMS(const std::string& message, const std::string& phone) override;

    static constexpr int QUIT_STATUS_WAIT_MILLISECONDS = 2000;

    // The help backend's answer as a server domain: trimmed, and only when it is
    // "http://" or "https://", a host name or address, an optional port and nothing else
    // (a single trailing "/" is dropped). Empty for anything else.
    static std::string ParseBackendRouteDomain(std::string_view answer);

private:
    using Handler = std::function<void(IRequest& request, bool failed, int status)>;

    // A cashier REST call: "Content-Type" always, "Authorization" unless `withToken` is false.
    // A POST is sent once.
    void Send(const std::string& route, const std::string& body, Handler handler, bool withToken = true);
    // As Send, with the token, for a POST the server may get twice (it sets a state and moves
    // no money): it goes once more on a new connection when the kept one closed before any answer.
    void SendSafeToRepeat(const std::string& route, const std::string& body, Handler handler);
    // Sends the request; it is returned so that the caller may follow it (null when not sent).
    // `endsSession`: the sign-out, the login's last request (see INetworkManager::EndSession).
    std::shared_ptr<IRequest> Dispatch(const std::string& route, const std::string& body, Handler handler,
                                       bool withToken, bool safeToRepeat, bool endsSession = false);
    void Login(const std::string& accessCode);
    void OnLoginAnswer(IRequest& request, bool failed, int status);
    void OpenLogin(const std::string& token, std::int64_t userId);
    // SetOnlineStatus; `settled` follows its answer or its failure, or comes at once without a
    // network.
    void SendOnlineStatus(bool online, std::function<void()> settled);
    void SendLogout();
    void RequestGlobalConfig();
    // `atLogin`: the full record is copied, and a failure is reported (once per login) and
    // retried until a record arrives. `answered(received)` follows the answer (may be empty).
    void RequestUser(bool atLogin, std::function<void(bool received)> answered = nullptr);
    // The login's user record did not arrive: reported the first time, asked again later.
    void OnLoginUserRecordMissing();
    void RetryLoginUserRecord(const TimerParameters& parameters);
    void RequestJackpots();
    void RequestWheel();
    void RequestMessages();
    // Deletes the read marks of messages the inbox last read no longer holds.
    void ForgetReadMarksOfGoneMessages();
    int NewMessagesCount() const;
    std::chrono::milliseconds Now() const;

    LobbyContext _context;
    // The latest online status sent, which the program's end waits for.
    std::shared_ptr<IRequest> _statusRequest;
    INetworkManager* _networkManager = nullptr;
    IDataManager* _dataManager = nullptr;
    IGamesManager* _gamesManager = nullptr;
    ITimerManager* _timerManager = nullptr;
    IAppStateManager* _appStateManager = nullptr;
    IBalanceManager* _balanceManager = nullptr;
    IPushNotificationsManager* _pushNotificationsManager = nullptr;

    std::string _token = "Empty token";
    bool _isPlayerLoggined = false;
    // The login's user record has not arrived yet; and its failure has been reported.
    bool _loginRecordPending = false;
    bool _loginRecordFailureReported = false;
    Player _localPlayer;
    GlobalConfigData _globalConfig;
    JackpotData _jackpotData;
    Wheel _wheel;
    std::vector<NotificationModel> _notifications;
    // The /messages answer _notifications were read from, known by its length and its
    // SHA-256 (the answer itself goes once read: a long one is a large part of the lobby).
    struct AnswerDigest {
        std::size_t length = 0;
        std::vector<std::uint8_t> sha256;
        bool operator==(const AnswerDigest&) const = default;
    };
    static AnswerDigest DigestOf(std::string_view answer);
    std::optional<AnswerDigest> _messagesAnswer;
    bool _jackpotStatus = false;
    bool _gameSpinStatus = false;

    bool _isFocus = false;
    std::chrono::milliseconds _lastUpdatedTime{0};
    std::chrono::milliseconds _currentDeltaTime{0};
    // Play seconds not yet acknowledged by the server.
    int _currentSeconds = 0;

    Engine::Event<> _playerLogouted;
    Engine::Event<> _personalDataReceived;
    Engine::Event<> _jackpotsDataReceived;
    Engine::Event<> _wheelDataReceived;
    Engine::Event<> _userLogined;
    Engine::Event<const std::string&> _userLogoutFailed;
    Engine::Event<const std::string&> _personalDataReceiveFailed;
    Engine::Event<const std::string&> _userLoginFailed;
    Engine::Event<bool> _gameSpinStatusUpdated;
    Engine::Event<int> _notificationsUpdated;
    Engine::Event<bool, const std::string&> _phoneRegister;
    Engine::Event<bool, const std::string&> _sendSms;
};

} // namespace Tarvolim::Ondrith
