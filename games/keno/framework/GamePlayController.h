#pragma once

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"
#include "games/keno/framework/KenoContext.h"
#include "games/keno/framework/KenoProtocol.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tarvolim::Keno {

class BonusGameElement;
class GamePage;
class NumberElement;

constexpr int MIN_COUNT_FOR_PLAYING = 4;
constexpr int MAX_COUNT_FOR_PLAYING = 10;
constexpr int MIN_BALLS_COUNT_FOR_BONUS_GAME = 3;
constexpr float DELAY_FOR_CLEANING_BALLS = 0.8f;
// After a failed free round the balances are asked for at most this many times, this many
// seconds apart; after that each press of play asks once more.
constexpr int BALANCE_ASKS_AFTER_FAILED_FREE_ROUND = 5;
constexpr float BALANCE_ASK_INTERVAL = 3.0f;

// Which win popup a finished draw draws, by the game's rule; nothing for none.
enum class WinPopupKind { None, BigWin, MaximumWin, YouHaveWon };
WinPopupKind ChooseWinPopup(WinPopupRule rule, int hits, std::int64_t payOut, int bet);
// The multiplier after collecting an item worth `value`: the first replaces 1, later ones add.
int RaiseMultiplier(int current, int value);

// The game logic of a keno round: the picks, the bet level, autobet, the bet request, the
// draw ball by ball, hits and bonus balls, the win popup and the avatar's reaction, and the
// multiplier bonus that three bonus balls open. The game page owns the cells and buttons and
// drives it; every delay runs on the game's tweens.
class GamePlayController {
public:
    GamePlayController(const KenoServices& services, GamePage& page);
    ~GamePlayController();
    GamePlayController(const GamePlayController&) = delete;
    GamePlayController& operator=(const GamePlayController&) = delete;

    void Init();

    void AddNumberElementToDictionary(int key, NumberElement& element);
    void IsChosenEventHandler(NumberElement& element, bool playSound);
    void IncreaseBet();
    void DecreaseBet();
    bool HasPlayerEnoughMoneyToBet() const;
    bool SetLowerBet();
    bool CheckBalanceForBet();
    void PrepareRound();
    void StartRound();
    void ClearAllNumberValues();
    // CLEAR CARDS while the last round's balls roll away: the picks held now are marked, and
    // ClearMarkedNumberValues() clears them (with the balls and the marks) once the balls have
    // gone. A cell tapped in the meantime is the player's again: it keeps the state he gave it.
    void MarkPicksForClearing();
    void ClearMarkedNumberValues();
    void ClearWinBallsValues();
    std::vector<int> GenerateRandomValues(int count, int minVal, int maxVal) const;
    void SetChosenNumberElement(int index, bool arg, bool playSound);
    int GetChosenElementsCount() const { return static_cast<int>(_playersChosenElementsList.size()); }
    std::vector<std::int64_t> GetPayOutTable() const;
    std::vector<int> PickedNumbers() const;

    void ReceiveModel(const ResponceModel& obj);
    void OnCallbackStatusFromServerReceived(BetFailure failure);
    void UpdateMoney(double balance, double win);
    // A win popup was closed by the player.
    void WinPopupEnded();
    void StopAutoBet();

    // The multiplier bonus.
    void PrepareBonusGameRounds();
    void OnAllMiltiplersIsChoosenEventHandler(const std::vector<BonusGameElement*>& items);
    void StartBonusGameRounds();
    void EndBonusGame(bool isWithDelay);
    void ShowWinnerPopup(std::int64_t totalWin);
    // The WinnerPopup was closed.
    void OnWinnerPopupClosed();
    // The multiplier back to 1, and its text.
    void ResetMultipliersValue();

    bool IsAutoSpin() const { return _isAutoSpin; }
    void SetIsAutoSpin(bool on) { _isAutoSpin = on; }
    bool EndedSpining() const { return _endedSpining; }
    // False: the page begins a round.
    void SetEndedSpining(bool ended)
    {
        if (!ended) ++_roundsBegun;
        _endedSpining = ended;
    }
    int Bet() const { return _bet; }
    int CurrentBetIndex() const { return _currentBetIndex; }
    int MaxBetIndex() const { return _maxBetIndex; }
    bool IsBonusGame() const { return _isBonusGame; }
    // Triggered and not yet over: for the wheel, until its safe has closed.
    bool IsBonusGameStarted() const { return _isBonusGameStarted || _wheelBonusRunning; }
    // The fortune wheel's safe has closed.
    void OnWheelBonusEnded();
    bool IsBonusGameEnded() const { return _isBonusGameEnded; }
    // A free bonus round failed (its answer lost, or refused) and the server's balances are in:
    // the bonus waits for the player's play, which sends the next free round (until it starts).
    bool FreeRoundFailed() const { return _freeRoundFailed; }
    // A free bonus round failed and the bonus waits for the balances the server holds before it
    // goes on; nothing is sent by itself but a bounded number of asks for them.
    bool WaitsForBalances() const { return _waitsForBalances; }
    // Whether the round that ended last was an autobet round that got no draw (its answer lost,
    // the connection reset, or the round refused); the page says so once, as the round ends.
    bool TakeAutobetRoundFailed() { return std::exchange(_autobetRoundFailed, false); }
    // What play does after a failed free round: send the next one once the balances are in, or
    // ask for them again once the game has given up asking by itself.
    bool FreeRoundPlayable() const { return _freeRoundFailed || _playAsksForBalances; }
    // Play while the bonus waits for the balances: they are asked for once more.
    void AskForBalancesAgain();
    // A balance refresh got no balances.
    void OnBalancesRefreshFailed();
    NumberElement* Cell(int number) const;

    Engine::Event<int> PayOutLevelChangeEvent;
    Engine::Event<int> OnBetChangedEvent;
    Engine::Event<> OnSpinEndedEvent;
    Engine::Event<> OnBetModelReceivedEvent;
    Engine::Event<> OnMoneyChangedEvent;
    Engine::Event<> OnAutoBetStartedEvent;
    Engine::Event<> OnAutoBetStateUpdatedEvent;
    Engine::Event<const std::vector<BonusGameElement*>&> OnAllMiltiplersIsChoosenEvent;

private:
    const std::vector<int>& BetLevel() const;
    void UpdateTotalBet();
    void UpdateCurrentNumberValues();
    void ClearWinNumberValues();
    void SendBet();
    void CreateBalls(const ResponceModel& model);
    void CheckForLastBall(const ResponceModel& model);
    void FinishDraw();
    void SpinEnded();
    // A free round failed: the bonus waits for the server's balances, asked for by the backend
    // client after a lost answer and here after a refusal.
    void WaitForBalances(bool ask);
    void AskForBalances();
    void StopWaitingForBalances();
    // The balances the server holds after a failed free round: what a lost round paid counts in
    // the bonus, which ends when that round was the last; otherwise the bonus waits for play.
    void ResumeAfterFailedFreeRound(double winBalance);
    // The server holds no more free rounds, or the last one is gone: the result is shown.
    void EndBonusWithoutDraw();
    void CheckForAutobetAndEndSpin();
    // The balls not kept slide down and go: all of them after a round without reward, the
    // misses after a paying one.
    void ClearNonWinBalls();
    // A ball's new text grows in from a tenth of its size while turning once.
    void SpinIn(NumberElement& ball) const;
    void AddAutoBetSequence(float delay);
    void UpdateBalance();
    void UpdateMultiplierValues(const std::vector<std::pair<int, int>>& multiplierValues);
    void CheckMultipliers(const std::vector<std::pair<int, int>>& multipliersValues, int number, NumberElement& ball);
    int GetMultipler(int id) const;
    void DrawWinPopup(WinPopupKind kind);
    void PlaySound(const SoundCue& cue) const;
    // Games whose avatar plays animator states send it back to idle at the round's moments.
    bool SendsAvatarToIdle() const;
    void IdleAvatar(float delay = 0.0f);

    const KenoServices* _s;
    GamePage* _gamePage;
    std::map<int, NumberElement*> _allNumberElementsDictionary;
    std::vector<NumberElement*> _playersChosenElementsList;
    // The picks a pending clear takes away (MarkPicksForClearing).
    std::vector<NumberElement*> _picksToClear;
    std::vector<std::unique_ptr<NumberElement>> _winElementsList;
    std::vector<int> _multipliersElementsList;
    std::map<int, const Engine::Image*> _multipliersImages;
    std::vector<BonusGameElement*> _bonusElementsList;
    std::optional<ResponceModel> _round;
    Engine::Tween _autoBetSequence;
    std::int64_t _payOut = 0;
    int _bet = 0;
    int _currentBetIndex = 0;
    int _maxBetIndex = 0;
    int _payOutValue = 0;
    int bonusGameItemsCompare = 0;
    // Bonus balls landed in this draw, shown as icons until the next round starts.
    int _limoIconsActive = 0;
    int _currentMultiplier = 1;
    int _multiplierForBet = 1;
    std::int64_t _bonusWin = 0;
    int _bonusRounds = 0;
    bool _isBonusGame = false;
    bool _isBonusGameStarted = false;
    bool _wheelBonusRunning = false;
    bool _isBonusGameEnded = false;
    bool _canDrawPopup = false;
    bool _isMultiplerExists = false;
    int _counterForBonusGames = 1;
    bool _endedSpining = true;
    // Rounds the page has begun. A round's delayed end does nothing once a later round has
    // begun (by play that a balance refresh turned on, or a win popup closed under autobet): it
    // would give that round's buttons back early and, under autobet, schedule a round beside it.
    std::uint64_t _roundsBegun = 0;
    bool _isAutoSpin = false;
    // The round in flight is a free bonus round.
    bool _roundIsFree = false;
    bool _freeRoundFailed = false;
    bool _waitsForBalances = false;
    bool _autobetRoundFailed = false;
    // The failed free round's answer was lost: the server may have played it.
    bool _failedRoundMayHavePaid = false;
    // Balance asks since the free round failed, the pending next one, and whether play asks.
    int _balanceAsks = 0;
    Engine::Tween _balanceRetry;
    bool _playAsksForBalances = false;
    // A free round of this bonus got no usable answer: the server's bonus may be ahead of ours.
    bool _bonusLostARound = false;
    // The win balance when the free round in flight was sent.
    double _winBeforeFreeRound = 0.0;
    std::vector<Engine::ScopedConnection> _connections;
};

} // namespace Tarvolim::Keno
