#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/PunchPath.h"
#include "engine/tween/Tween.h"
#include "games/slots/cascade/BonusWheel.h"
#include "games/slots/cascade/CascadeDef.h"
#include "games/slots/cascade/CascadeModels.h"
#include "games/slots/cascade/DropInStrips.h"
#include "games/slots/cascade/SoundType.h"
#include "games/slots/cascade/TarvolimApiController.h"
#include "games/slots/cascade/WinRules.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Shell {
class PlayerMoney;
}

namespace Tarvolim::Cascade {

// Board timings the machine and the board's view share, in seconds.
inline constexpr float CELL_SLIDE_DURATION = 0.5f;
inline constexpr float TOP_REEL_SLIDE_DURATION = 0.5f;
inline constexpr float COIN_GROW_DURATION = 1.0f;
inline constexpr float COIN_FLIGHT_DURATION = 1.0f;

// What the machine tells the player through the HUD and the small popups.
class ICascadeHud {
public:
    virtual ~ICascadeHud() = default;
    virtual void SetAllButtonsInteractablity(bool interactable) = 0;
    // The buttons other than spin (bets, buy, information) while autoplay or a round runs.
    virtual void SetGeneralButtonsInteractable(bool interactable) = 0;
    virtual void StopAutoSpins() = 0;
    virtual void ShowNoBalance() = 0;
    virtual void ShowInfo(const std::string& title, const std::string& description) = 0;
    virtual void SetWinInfo(double money, float duration) = 0;
    virtual void SetAfterFreeSpinsState() = 0;
    // The lobby's five-of-a-kind popup closed: the win counters held back for it run now.
    virtual void StartCountersManually() = 0;
};

// The machine's sounds.
class ICascadeSound {
public:
    virtual ~ICascadeSound() = default;
    virtual void Play(SoundType sound, bool loop = false, float time = 0.0f) = 0;
    virtual void Stop(SoundType sound) = 0;
};

// One symbol instance of the board.
struct SlotsItem {
    int number = 0;
    int posNum = 0;
    int columnSize = 0;
    bool isAdditional = false;
    // Names the instance for whoever draws it; unique within a game.
    std::uint64_t serial = 0;
};

enum class ColumnState { None = 0, Active = 1, EndMove = 2, Stopped = 3 };

// What the machine is built with; pointers outlive it.
struct CascadeMachineContext {
    Engine::Runtime* engine = nullptr;
    const CascadeDef* def = nullptr;
    Shell::PlayerMoney* money = nullptr;
    ICascadeHud* hud = nullptr;
    ICascadeSound* sound = nullptr;
    // Sends the play request for the total bet; the callback reports a refused answer.
    std::function<void(int totalBet, std::function<void(bool)> callback)> play;
    // Sends the buy-bonus request for the price.
    std::function<void(double price, std::function<void(bool)> callback)> purchase;
    // The spin whose play is in flight was given up (its watchdog expired).
    std::function<void()> playAbandoned;
    // The lobby's connection status at the time of asking.
    std::function<bool()> connected;
    // The local losing result ("data/losingdata"); without one a failed spin shows an empty board.
    std::optional<ComputeData> losingData;
    // Price drop of a coin by the size of the cell it came from ("data/bonuspricesdata").
    std::map<int, float> bonusPrices;
    // How many frames the blow-up animation of a symbol in a cell of `size` plays before it
    // ends (0: none).
    std::function<int(int symbol, int size)> blowFrames;
};

// The cascade machine: six columns of 2 to 4 cells under a top reel of four, the spin cycle
// (play request, watchdog, minimum spin time, the columns stopping from left to right), the
// server's cascade steps played out (winning cells blown up, survivors sliding down, new
// symbols dropping in), win tiers, the win popup, autoplay, free-spin rounds bought or won,
// price-drop coins and the bonus wheel.
class SlotsMachineController final : public ICascadeMachineLink {
public:
    explicit SlotsMachineController(CascadeMachineContext context);
    ~SlotsMachineController() override;
    SlotsMachineController(const SlotsMachineController&) = delete;
    SlotsMachineController& operator=(const SlotsMachineController&) = delete;

    // ICascadeMachineLink
    PlayState CurrentPlayState() const override;
    int TotalBet() const override { return _totalBet; }
    int FreeSpinsLeft() const override { return _freeSpinsLeft; }
    void SetBets(const std::vector<int>& bets) override;
    void SetSlotMachineMatrix(const std::vector<std::vector<int>>& columns, const std::vector<int>& sizes,
                              const std::vector<int>& top) override;
    void HandleBetResponse(const ComputeData& result) override;
    void OnGameAction(Ondrith::Common::EventType eventType) override;

    // Once per frame.
    void Update();

    // Bets.
    void OnUpdateBetHandler();
    void OnAddBetButtonOnClickHandler();
    void OnDecreaseBetButtonOnClickHandler();
    bool HasPlayerEnoughMoneyToBet() const;
    bool SetLowerBet();
    const std::vector<int>& Bets() const { return _bets; }

    // Starts a spin; false when none was started.
    bool Run(bool allColumns = true);
    bool IsSpinning() const { return _isSpinning; }
    bool EndedSpinning() const { return _endedSpining; }

    // Autoplay: a run of `spins` spins with a loss budget (NO_LOSS_LIMIT for none) and a
    // single-win limit, started when a spin can be paid.
    bool StartAutoSpins(int spins, float lossLimit, float singleWinLimit);
    void StopAutoSpins();
    bool AutoSpin() const { return _autoSpin; }
    float LossLimit() const { return _lossLimit; }

    // The bought bonus.
    bool HasPlayerEnoughMoneyToBonusGame() const;
    // Buys the bonus at the current price; false (and the "Buy Bonus" notice) when the player
    // cannot pay it.
    bool BuyBonusGame();
    float CurrentBonusGamePrice() const { return _currentBonusGamePrice; }
    float BonusGamePriceOf(int betIndex) const;
    void ResetBonusGamePrice();
    // A price-drop coin from a cell of `cellSize` arrived.
    void OnCoinArrived(int cellSize);

    // The bonus wheel and the round's announcement.
    bool IsBonusWheelOpen() const { return _wheelOpen; }
    bool IsWheelStartPanelShown() const { return _wheelOpen && !_wheelPanelShown; }
    // The wheel's start panel OK button, then its spin button.
    void BonusWheelOk();
    bool BonusWheelSpin();
    // The wheel has been spun since it opened: one spin per opening.
    bool WheelSpun() const { return _wheelSpun; }
    const Slots::PrizeWheel& Wheel() const { return *_wheel; }
    bool IsBonusWinPopupShown() const { return _bonusWinPopupShown; }
    // The announcement's start button.
    void RunBonusGame();
    void SetBonusInfo(int spins, int multiplier);

    // The win popup.
    bool IsWinnerPopupShown() const { return _winnerPopupShown; }
    // The lobby shows its five-of-a-kind popup for the last spin (this game never asks for it).
    bool IsFiveOfAKindOpen() const { return _is5OfAKindOpen; }
    // The banner due a second after the popup opened (None while the banners follow the count).
    WinBanner WinnerPopupBanner() const { return _winnerBanner; }
    double WinnerPopupAmount() const { return _winnerEarned; }
    // The total bet the banners' thresholds are counted from.
    int WinnerPopupBet() const { return _winnerBet; }
    // Seconds the popup counts its amount up in.
    float WinnerPopupDuration() const { return _winnerDuration; }

    // Free-spin state.
    int Multiplier() const { return _multiplier; }
    // Which of the field's line masks shows: the free-game one while a round plays.
    bool FreeGameMaskShown() const { return _freeGameMaskShown; }
    bool LinesMaskShown() const { return _linesMaskShown; }
    bool FreeSpin() const { return _freeSpin; }
    double AccumulatedMoney() const { return _accumulatedMoney; }
    void ResetAccumulatedMoney() { _accumulatedMoney = 0.0; }
    // The server has a bonus round under way (bought or won), from its trigger to its end.
    bool ServerIsBonusGame() const { return _serverIsBonusGame; }
    bool StartingBonusGame() const { return _startingBonusGame; }
    bool NeedToShowWinnerPopup() const { return _needToShowWinnerPopup; }
    // Autoplay off without ending the run's events (the HUD's shop and stop buttons).
    void SetAutoSpinOff() { _autoSpin = false; }

    const std::vector<int>& CurrentSizes() const { return _currentSizeMatrix; }
    ColumnState StateOf(int column) const { return _columnStates[static_cast<std::size_t>(column)]; }
    // How far a stopping column's container stands off its rest place while its stop punch
    // runs; none once the punch has ended.
    std::optional<Engine::Vector3> ColumnBounce(int column) const;
    // The win steps of the current result.
    std::size_t WinStepCount() const { return _lines.size(); }
    bool IsBoardBuilt() const { return _boardBuilt; }
    // The start screen's columns as the board was built from them (bottom row first) and its
    // top reel.
    const std::vector<std::vector<int>>& StartColumns() const { return _slotMachineMatrix; }
    const std::vector<int>& StartTopReel() const { return _startTop; }
    // Per column the appended items of the current result still on the board, bottom first,
    // and the top reel's from the left.
    const std::vector<std::vector<SlotsItem>>& ColumnItems() const { return _columns; }
    const std::vector<SlotsItem>& TopReelItems() const { return _horizontalColumn; }

    Engine::Event<> OnSpinRunEvent;
    Engine::Event<int> OnBetChange;
    Engine::Event<> OnEndAutoSpins;
    Engine::Event<> OnEndFreeSpins;
    Engine::Event<int> OnFreeSpinsUpdated;
    Engine::Event<int> OnAutoSpinsUpdated;
    Engine::Event<float> FeatureBuyValueChangeHandler;
    // The spin's earn and the HUD's counter time.
    Engine::Event<double, float> OnSpinDone;
    // A blow-up frame was made for a winning cell (column 6 is the top reel).
    Engine::Event<int, int> OnCellBlown;
    // The item of a winning cell is blown up; the item is already off the board's lists when
    // the step's items have all been raised.
    Engine::Event<const SlotsItem&> OnItemBlown;
    // The blow-up sound of a cell plays (true for a wild's).
    Engine::Event<bool> OnBlowSound;
    // A price-drop coin rises from the step's blown item of that index.
    Engine::Event<std::size_t> OnCoinLaunched;
    // Whether a coin from a cell in a column of `cellSize` cells lowers the price.
    bool HasCoinPrice(int cellSize) const { return _c.bonusPrices.contains(cellSize); }
    // The board's moments: the start board is built; then in the order a spin has them: the top reel slides away, the last
    // result's appended items go, the new result's items are appended, one column begins its
    // stop, every column has stopped and the result shows, a step's survivors slide, the last
    // step has slid.
    Engine::Event<> OnBoardBuilt;
    Engine::Event<> OnTopReelAway;
    Engine::Event<> OnOldItemsDisposed;
    Engine::Event<> OnItemsAppended;
    Engine::Event<int> OnColumnStopping;
    Engine::Event<> OnResultShown;
    Engine::Event<> OnStepSlide;
    Engine::Event<> OnCascadeEnded;
    // Every strip block goes back to its start size: at each spin start (before OnSpinRunEvent)
    // and when the bonus wheel opens.
    Engine::Event<> OnShellsReset;
    // A won or bought bonus stands after a paid spin: the board's bonus symbols are highlighted.
    Engine::Event<> OnBonusSymbolsHighlighted;

private:
    Engine::Tween Delayed(float seconds, std::function<void()> action, bool spinTimer = true);
    void Play(SoundType sound, bool loop = false, float time = 0.0f);
    void Stop(SoundType sound);
    void UpdateTotalBet();
    void NotEnoughMoneyToBet();
    void StartSpinImmediately();
    void SendPlay();
    void ArmWatchdog();
    void OnDisconnectedHandler();
    void ConectionError();
    void SetLosingBetResponse();
    void EndAutoplayRun();
    void ProcessingBetResponse();
    void FinalMatrix(const BetSlotMatrix& matrix);
    void EndSpin();
    void EndColumnsSpin(int column);
    void StepColumnPunches(float dt);
    void SignalColumnEnded();
    void ShowResult();
    void StartDestroySequene();
    void OnFrameEnded(std::uint64_t step);
    void SlideAfterStep();
    void CheckResult();
    void FinishActionsAfterSpin(bool startAutoplay);
    void OnFiveOfAKindPopupClosed();
    void AddAutospinToSequence();
    bool AutoplayLimitsReached(double earn);
    void ShowWinnerPopup(double earned, int bet, float duration);
    void TriggerBonus(const BonusGameData& bonus);
    void CheckOnBonusGame();
    void OpenBonusGame();
    void EndFreeSpinsRound();
    void CheckWinLineForCoin(const std::vector<int>& frameCellSizes);

    CascadeMachineContext _c;
    std::unique_ptr<Engine::TweenGroup> _machineTweens;
    std::unique_ptr<Engine::TweenGroup> _spinTweens;

    // Bets.
    std::vector<int> _bets;
    int _currentBetIndex = 0;
    int _currentBetLevel = 0;
    bool _jackpotStatus = false;
    double _globalFee = 0.0;
    int _totalBet = 0;

    // Board.
    bool _boardBuilt = false;
    std::vector<std::vector<int>> _slotMachineMatrix;
    std::vector<int> _currentSizeMatrix;
    std::vector<int> _startTop;
    // Per column the appended items of the current result in drop order (bottom first).
    std::vector<std::vector<SlotsItem>> _columns;
    std::vector<SlotsItem> _horizontalColumn;
    std::vector<ColumnState> _columnStates;
    // The stop punches of each column (out below its rest place, back past it, then to rest),
    // running side by side, and where they have moved the column's container.
    std::array<std::vector<Engine::PunchPath>, 6> _columnPunches;
    std::array<Engine::Vector3, 6> _columnPunchOffsets{};
    std::uint64_t _itemSerial = 0;

    // Spin.
    bool _isSpinning = false;
    bool _startSpin = false;
    bool _endedSpining = true;
    bool _gotEndMatrix = false;
    bool _isSpawnEnd = false;
    bool _finishedSpins = false;
    bool _playSent = false;
    bool _connectionStatus = true;
    float _timeElapsedFromLastSpin = 0.0f;
    Engine::Tween _movementTimeoutSequence;
    Engine::Tween _startMovementSequence;
    std::optional<ComputeData> _lastSpinResult;
    bool _lastResultIsLocal = false;

    // Result presentation.
    std::vector<std::vector<Lines>> _lines;
    std::size_t _currentLineIndex = 0;
    std::size_t _framesOfStep = 0;
    std::size_t _counterAnimationWinnerFrames = 0;
    std::uint64_t _stepSerial = 0;

    // Features.
    int _freeSpinsLeft = -1;
    int _multiplier = 1;
    bool _freeSpin = false;
    bool _bonusGame = false;
    bool _isBonusGameActive = false;
    bool _serverIsBonusGame = false;
    bool _startingBonusGame = false;
    bool _needToShowWinnerPopup = false;
    // The last spin's reward was big enough for the lobby's win popup queue.
    bool _winPopupQueued = false;
    bool _wasAutoSpinBeforeFreeSpins = false;
    double _accumulatedMoney = 0.0;
    std::vector<float> _featureDropDiscount;
    std::vector<float> _deafaultfeatureDropDiscount;
    float _currentBonusGamePrice = 0.0f;
    Engine::Tween _delayedStart;

    // Autoplay.
    bool _autoSpin = false;
    int _countOfAutoSpins = 0;
    float _lossLimit = 0.0f;
    float _singleWinLimit = 0.0f;

    // Wheel and popups.
    std::unique_ptr<Slots::PrizeWheel> _wheel;
    bool _wheelOpen = false;
    bool _wheelPanelShown = false;
    bool _wheelSpun = false;
    float _fixedStepTime = 0.0f;
    bool _bonusWinPopupShown = false;
    bool _winnerPopupShown = false;
    bool _is5OfAKindOpen = false;
    WinBanner _winnerBanner = WinBanner::None;
    bool _freeGameMaskShown = false;
    bool _linesMaskShown = true;
    double _winnerEarned = 0.0;
    int _winnerBet = 0;
    float _winnerDuration = 4.0f;
};

} // namespace Tarvolim::Cascade
