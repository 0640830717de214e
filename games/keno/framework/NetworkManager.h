#pragma once

#include "engine/core/Event.h"
#include "games/keno/framework/KenoDef.h"
#include "games/keno/framework/KenoProtocol.h"
#include "games/shell/BaseApiController.h"
#include "games/shell/BetSequence.h"

#include <functional>
#include <optional>
#include <vector>

namespace Tarvolim::Keno {

// The keno games speak through the shell's backend client.
using BaseNetworkManager = Shell::BaseApiController;

// The keno backend client: the balances, the bet list and the pay table at start (the start
// gate opens once the data bundle is in too; a start-up request that fails, or is answered with
// nothing the game can use, ends the load), one "bet" per round, and a balance refresh after a
// purchase in the lobby and after a bet whose answer was lost.
class NetworkManager : public BaseNetworkManager {
public:
    NetworkManager(const KenoDef& def, Shell::IBackendTransport& transport, Ondrith::Common::BodySwap swap,
                   Shell::PlayerController& player);

    // Reads the account, subscribes the lobby's notices and sends the three start-up requests.
    void Init() override;
    void BundlesDataLoadedEventHandler() override;
    void GameActionReceivedEventHandler(Ondrith::Common::EventType eventType) override;

    // The shell's bet by amount stays callable beside the bet by model below.
    using BaseNetworkManager::Bet;
    // One round. A lost or refused bet calls `callback` with the reason; a good answer is
    // raised as RecievedModelEvent instead. After a lost one (the server may have booked it)
    // the balances are asked for once. Nothing is sent in local-player mode.
    void Bet(const BetModel& model, std::function<void(BetFailure)> callback);
    // The bet amounts: the starting list until the server's arrives.
    const std::vector<int>& GetAvailableBets() const { return _availableBets; }
    // The pay multiples for `numbersCount` picks (4 and more), or nothing.
    std::vector<int> GetAvailablePayouts(int numbersCount) const;
    // Asks for the balances again; the answer is raised as OnBalancesRefreshedEvent, a failure
    // (an error status, or an answer without balances that read) as OnBalancesRefreshFailedEvent.
    // Asked for bet `forBet`, an answer that comes once a later bet has gone out is dropped:
    // that bet's answer carries the balances.
    void UpdateUserInfo(std::uint64_t forBet = 0);
    // Sends a further request of the game to the script (variants with requests of their own).
    void Post(const Engine::JsonValue& body, Shell::OnCompleteRequest onComplete, Shell::OnErrorRequest onError)
    {
        SendPostRequest(body, std::move(onComplete), std::move(onError));
    }
    // The fortune wheel and the vault. The payout lists are nothing until answered; a spin's or
    // a vault's answer stores the server's win balance as the player's and is raised with its
    // reward; a failed one is raised as the failure event.
    void LoadFortuneWhellPayouts(int betIndex);
    void LoadAvailableVaultMinigamePayouts(int betIndex);
    const std::optional<std::vector<int>>& GetAvailableFortuneWhellBonuses() const { return _fortuneWheelBonuses; }
    const std::vector<int>& GetVaultMiniGamePayouts() const { return _minigamePayoutList; }
    void GetFortuneWheelWinValue(int multiplier, int betIndex);
    void SendMiniGameWinValuesList(const std::vector<int>& selection, int betIndex);
    Engine::Event<std::int64_t, bool> OnFortuneBonusSuccefulResponceEvent;
    Engine::Event<> OnFortuneBonusFailedEvent;
    Engine::Event<std::int64_t> OnVaultMiniGamePayoutSuccefulResponceEvent;
    Engine::Event<> OnVaultMiniGamePayoutFailedEvent;

    KenoAccount Account() const;
    const KenoDef& Def() const { return *_def; }
    bool IsGameDataLoaded() const { return _gateOpened; }

    // A bet answer with status true.
    Engine::Event<const ResponceModel&> RecievedModelEvent;
    // The refreshed balance and win balance.
    Engine::Event<double, double> OnBalancesRefreshedEvent;
    // A balance refresh got no balances.
    Engine::Event<> OnBalancesRefreshFailedEvent;

private:
    void GetUserInfo();
    void LoadBets();
    void LoadPayoutTable();
    void CheckAllDataloaded();
    // Whether the answer read; one that does not counts as lost.
    bool OnBetSuccessfulResponce(const std::string& text, const std::function<void(BetFailure)>& callback);
    void RefreshAfterLostBet(std::uint64_t sequence);

    const KenoDef* _def;
    std::vector<int> _availableBets;
    std::vector<std::vector<int>> _payoutTable;
    std::optional<std::vector<int>> _fortuneWheelBonuses;
    std::vector<int> _minigamePayoutList;
    Shell::BetSequence _bets;
    bool _isUserDataLoaded = false;
    bool _isBundleLoaded = false;
    bool _isBetsLoaded = false;
    bool _isPaytableLoaded = false;
    bool _gateOpened = false;
};

} // namespace Tarvolim::Keno
