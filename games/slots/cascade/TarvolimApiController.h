#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/GameHolderTool.h"
#include "engine/core/Event.h"
#include "games/shell/BetSequence.h"
#include "games/shell/BaseApiController.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/cascade/CascadeDef.h"
#include "games/slots/cascade/CascadeModels.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tarvolim::Cascade {

// What the play request reads from the machine.
struct PlayState {
    int betIndex = 0;
    bool freeSpin = false;
    int multiplier = 1;
    bool jackpotEnabled = false;
};

// What the backend client reads from and hands to the machine. The machine implements it.
class ICascadeMachineLink {
public:
    virtual ~ICascadeMachineLink() = default;
    virtual PlayState CurrentPlayState() const = 0;
    virtual int TotalBet() const = 0;
    virtual int FreeSpinsLeft() const = 0;
    virtual void SetBets(const std::vector<int>& bets) = 0;
    // The start screen: six columns, their sizes and the top reel.
    virtual void SetSlotMachineMatrix(const std::vector<std::vector<int>>& columns, const std::vector<int>& sizes,
                                      const std::vector<int>& top) = 0;
    // A play answer with a board for the running spin.
    virtual void HandleBetResponse(const ComputeData& result) = 0;
    // Reconnected, UpdateBet and, where the game handles it, GameWinPopupClosed.
    virtual void OnGameAction(Ondrith::Common::EventType eventType) = 0;
};

// The backend client of a cascade game: requests named by "request_type" on the game's
// route, answers in an envelope read in two passes. After a failed first userInfo it is a
// local player and nothing more is sent. `def` outlives the client.
class TarvolimApiController final : public Shell::BaseApiController {
public:
    TarvolimApiController(const CascadeDef& def, Shell::IBackendTransport& transport, Ondrith::Common::BodySwap swap,
                          Shell::PlayerController& player, Shell::PlayerMoney& money);
    ~TarvolimApiController() override;

    void SetMachine(ICascadeMachineLink* machine) { _machine = machine; }

    void Init() override;
    void Dispose() override;

    void GetUserInfo();
    // Asks for the balances the server holds and shows them. With `forPlay`, the answer is
    // dropped when a play has been sent since play `forPlay`: that play's answer brings later ones.
    void UpdateUserInfo(std::uint64_t forPlay = 0);
    void GetAvailableBets();
    // The fixed start screen, handed to the machine.
    void InitializeBet();
    // One spin; `amount` is not sent. `callback(false)` for a refused or unreadable answer;
    // during free spins `callback(true)` for an accepted one.
    void Bet(double amount, std::function<void(bool)> callback) override;
    // Buys the bonus for `amount`, sent as it stands. `callback(true)` before the balances are
    // applied, `callback(false)` for a refusal; a lost request never calls back.
    void Purchase(double amount, std::function<void(bool)> callback);
    void GetAvailableBetMultipliers(Shell::OnCompleteRequest onSuccess, Shell::OnErrorRequest onFail);

    // The machine's OnBetChange: the next play or buy first resets the lobby's jackpot panel.
    void OnBetChangedEventHandler(int totalBet);
    void BundlesDataLoadedEventHandler() override;
    void GameActionReceivedEventHandler(Ondrith::Common::EventType eventType) override;
    // The machine gave up on the spin whose play is in flight: its answer is dropped. When it
    // never came, the server may have booked the play, so its balances are asked for again.
    void OnSpinAbandoned();

    std::int64_t UserId() const { return _userId; }

    // The HUD shows the total win again after a purchase or a jackpot.
    Engine::Event<> OnNeedTotalWinUpdate;

private:
    void GetUserInfoSuccessfulResponse(const std::string& text);
    void GetInitialMatrix();
    // Applies a bet answer; false for one that cannot be used (unreadable, or refusing the bet).
    bool OnBetSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback);
    void OnPurchaseSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback);
    void ResetJackpotPanelIfBetChanged();
    // The answer to play `sequence` will not come: unless a later play's answer brings them,
    // the balances the server holds are asked for again, once per lost play.
    void RefreshAfterLostPlay(std::uint64_t sequence);
    Engine::JsonValue CommonTail(Engine::JsonValue body) const;
    Engine::JsonValue UserInfoBody() const;

    const CascadeDef& _def;
    Shell::PlayerMoney* _money;
    ICascadeMachineLink* _machine = nullptr;
    std::int64_t _userId = 0;
    bool _isUserDataLoaded = false;
    bool _isBundleLoaded = false;
    bool _isBetUpdated = false;
    bool _betsAsked = false;
    bool _betChangeSubscribed = false;
    Shell::BetSequence _bets;
};

// The six fixed start columns of 30 symbols, their sizes and the top reel.
struct StartScreen {
    std::vector<std::vector<int>> columns;
    std::vector<int> sizes;
    std::vector<int> top;
};
const StartScreen& CascadeStartScreen();

} // namespace Tarvolim::Cascade
