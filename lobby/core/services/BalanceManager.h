#pragma once

#include "lobby/core/LobbyContext.h"
#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IService.h"

#include <chrono>
#include <utility>

namespace Tarvolim::Ondrith {

class IAppStateManager;
class IGamesManager;
class INetworkManager;
class IPlayerManager;
class IUIManager;

// The lobby's backend scripts (win to balance, the wheel reward, the route of an access code)
// and, every frame while logged in, the wallet refresh (25 s, or 240 s in a game, after the
// latest user-data answer), the token check (3 s after each answer) and the wheel cool-down.
class BalanceManager final : public IService, public IBalanceManager {
public:
    explicit BalanceManager(const LobbyContext& context);

    void Init() override;
    void Update() override;
    void Dispose() override {}

    bool IsWheelAvailable() const override { return _isWheelAvailable; }
    std::chrono::milliseconds LeftTime() const override { return _cooldownTime; }

    Engine::Event<int>& OnWheelResultReceivedEvent() override { return _onWheelResultReceived; }
    Engine::Event<>& OnWheelResultReceivedFailedEvent() override { return _onWheelResultReceivedFailed; }
    Engine::Event<>& OnWheelStateUpdatedEvent() override { return _onWheelStateUpdated; }
    Engine::Event<>& OnPurchaseSuccessfulEvent() override { return _onPurchaseSuccessful; }
    Engine::Event<>& OnPurchaseFailedEvent() override { return _onPurchaseFailed; }

    // A failed or unanswered request raises the failed event and refreshes the wallet, so
    // that the wheel never waits for ever; a sector outside 1..24 counts as a failure.
    void GetWheelResult() override;
    // A failed or unanswered request refreshes the wallet first (the transfer may have been
    // made): balances that moved since the request count as its success, else
    // OnPurchaseFailedEvent follows.
    void WinToBalance(const std::string& value) override;
    void GetBackendRoute(const std::string& login, BackendRouteCallback callback) override;

    // Seconds of the current wallet-refresh period.
    float WalletRefreshTime() const { return _walletRefreshTime; }

private:
    void OnPersonalDataReceived();
    void ValidateToken(std::chrono::milliseconds now);
    void OnTokenValidation(IRequest& request, bool failed);
    // Ends the login after the server refused the token.
    void EndLogin();
    // After the wallet refresh that followed a transfer without an answer; `sentWith` holds
    // the balance and win balance when the transfer was asked for.
    void OnLostTransferAnswer(std::pair<double, double> sentWith, bool received);
    void UpdateWheelCountdown(std::chrono::milliseconds now);
    // Sends an encoded backend body to the lobby's backend script.
    void SendBackend(const std::string& body, std::function<void(IRequest&, bool failed, int status)> handler);
    std::chrono::milliseconds Now() const;

    LobbyContext _context;
    IPlayerManager* _playerManager = nullptr;
    IGamesManager* _gamesManager = nullptr;
    INetworkManager* _networkManager = nullptr;
    IAppStateManager* _appStateManager = nullptr;
    IUIManager* _uiManager = nullptr;

    bool _isWheelAvailable = false;
    std::chrono::milliseconds _cooldownTime{0};
    std::chrono::milliseconds _lastUpdateCooldownTime{0};
    // Zero until a user-data answer arrives, and again after a refused token.
    std::chrono::milliseconds _localLastUpdateTime{0};
    std::chrono::milliseconds _currentDeltaTime{0};
    std::chrono::milliseconds _localLastTokenValidationTime{0};
    std::chrono::milliseconds _currentTokenValidationTime{0};
    Helpers::LocalDateTime _lastWheelTime;
    // No check is on its way: set again by its answer, and by a sign-out (which drops the
    // login's check unanswered, so that the next login checks anew).
    bool _tokenValidation = true;
    // The cool-down's last second has asked for its wallet refresh.
    bool _cooldownEndRefreshed = false;
    float _walletRefreshTime = 0.0f;

    Engine::Event<int> _onWheelResultReceived;
    Engine::Event<> _onWheelResultReceivedFailed;
    Engine::Event<> _onWheelStateUpdated;
    Engine::Event<> _onPurchaseSuccessful;
    Engine::Event<> _onPurchaseFailed;
};

} // namespace Tarvolim::Ondrith
