#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/GameHolderTool.h"
#include "engine/core/Event.h"
#include "games/shell/BetSequence.h"
#include "games/shell/BaseApiController.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/SpinResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

// What the backend client reads from and hands to the machine. The machine implements it.
class ISlotMachineLink {
public:
    virtual ~ISlotMachineLink() = default;
    // The fields a bet request carries, as they are now.
    virtual BetRequestState CurrentBetState() const = 0;
    virtual double TotalBet() const = 0;
    virtual bool FreeSpin() const = 0;
    virtual void SetSlotMachineMatrix(const std::vector<std::vector<int>>& strips) = 0;
    virtual void SetBets(const std::vector<int>& bets) = 0;
    // A parsed (or empty) result for the running spin.
    virtual void HandleBetResponse(const SpinResultData& result) = 0;
    // The running spin's result came but cannot be used (unreadable, or a value outside its
    // range): the spin ends as one whose bet failed does.
    virtual void SpinResultRefused() = 0;
    // Set when a bet answer carries a jackpot win.
    virtual void SetJackpotResultOpen() = 0;
    // Lobby notices the machine acts on (popup closed, reconnected, bet update).
    virtual void OnGameAction(Ondrith::Common::EventType eventType) = 0;
};

// The backend client of a payline game: start-up requests, one bet per spin and their
// answers, over the shell's transport. After a failed first userInfo it is a local player:
// balance 0 and nothing more is sent. `def` outlives the client.
class TarvolimApiController final : public Shell::BaseApiController {
public:
    TarvolimApiController(const PaylineDef& def, Shell::IBackendTransport& transport, Ondrith::Common::BodySwap swap,
                          Shell::PlayerController& player, Shell::PlayerMoney& money);
    ~TarvolimApiController() override;

    void SetMachine(ISlotMachineLink* machine) { _machine = machine; }

    // Reads the account and the server root from the lobby, subscribes the lobby's notices
    // and sends userInfo.
    void Init() override;
    void Dispose() override;
    // Steps the spin-result parses.
    void Update() override { UpdateParses(); }

    void GetUserInfo();
    // Asks for the balances the server holds and shows them. With `forBet`, the answer is
    // dropped when a bet has been sent since bet `forBet`: that bet's answer brings later ones.
    void UpdateUserInfo(std::uint64_t forBet = 0);
    void GetInitialMatrix();
    void GetAvailableBets();
    // One spin; `amount` (the total bet) is not sent. `callback(false)` for a refused bet.
    void Bet(double amount, std::function<void(bool)> callback) override;
    void GetAvailableBetMultipliers(Shell::OnCompleteRequest onSuccess, Shell::OnErrorRequest onFail);

    // The machine's OnBetChange: the next bet first resets the lobby's jackpot panel.
    void OnBetChangedEventHandler(double bet);
    // The data bundle has arrived (the loader's half of the start gate).
    void BundlesDataLoadedEventHandler() override;
    void GameActionReceivedEventHandler(Ondrith::Common::EventType eventType) override;

    // The HUD shows the total win again after a purchase or a jackpot.
    Engine::Event<> OnNeedTotalWinUpdate;
    // The balances asked for after a bet without a usable answer are in the player's money: the
    // HUD shows their total win too (no spin counts it).
    Engine::Event<> OnBalancesRefreshedAfterLostBet;
    // Results that arrived while their parse runs; the game steps them once per frame.
    void UpdateParses();
    // The machine gave up on the spin whose bet is in flight (its watchdog ended it): that
    // bet's answer, should it still come, is dropped and never applied to a later spin. The
    // server may have booked the bet, so the balances it holds are asked for again.
    void OnSpinAbandoned();

private:
    void GetUserInfoSuccessfulResponse(const std::string& text);
    // Applies a bet answer; false for one that cannot be used (unreadable, or refusing the bet).
    bool OnBetSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback);
    // Whether the answer to bet `sequence` still belongs to the running spin.
    bool IsCurrentBet(std::uint64_t sequence) const { return _bets.IsCurrent(sequence); }
    void DropLateAnswer(std::uint64_t sequence);
    // The answer to bet `sequence` will not come: unless a later bet's answer brings them,
    // the balances the server holds are asked for again, once per lost bet.
    void RefreshAfterLostBet(std::uint64_t sequence);
    // The substitute for a result whose status is false.
    SpinResultData SubstituteResult() const;
    // The result of bet `sequence` cannot be used: the machine ends the spin as a failed bet,
    // and the balances the server booked with it are asked for.
    void RefuseResult(std::uint64_t sequence);
    void TryStart();

    const PaylineDef& _def;
    Shell::PlayerMoney* _money;
    ISlotMachineLink* _machine = nullptr;

    bool _isUserDataLoaded = false;
    bool _isBundleLoaded = false;
    bool _started = false;
    bool _isBetUpdated = false;
    bool _betChangeSubscribed = false;
    std::vector<std::vector<int>> _initialMatrix;
    struct Parse {
        std::uint64_t sequence = 0;
        std::unique_ptr<SpinResultParser> parser;
    };
    std::vector<Parse> _parses;
    // Bets sent, answered and given up.
    Shell::BetSequence _bets;
};

} // namespace Tarvolim::Slots
