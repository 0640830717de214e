/*
 * Runs the slot machine spin by spin. Run takes the turn and sends the play; the answer, or a
 * local losing board, becomes the final matrix; Update stops the columns one after another; the
 * winning steps then blow up and slide until CheckResult settles the win. Autoplay, the free-spin
 * round, the bonus wheel and the win popup branch off from that end and lead back to Run. Waits
 * are tweens in two groups: starting a spin kills the spin group, while timers in the machine
 * group run on across spins. Results go out through raised events and the HUD.
 */
#include "games/slots/cascade/SlotsMachineController.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Payload.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/GameTweens.h"
#include "games/shell/AnswerValues.h"
#include "games/shell/PlayerMoney.h"

#include <algorithm>
#include <cmath>

namespace Tarvolim::Cascade {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;
using Ondrith::Common::ReadElement;

namespace {

// Valid columns are 0 to 5; the value itself serves as the column number of the top reel in a
// destroy step and in OnCellBlown.
constexpr std::size_t COLUMNS = 6;
// Cells of the top reel that a winning line can name. The items FinalMatrix puts there are
// numbered from this value on.
constexpr std::size_t TOP_CELLS = 4;
// A column's stop punch: direction and time as the punch takes them; it ends once it is within
// COLUMN_PUNCH_NEAR of each of its points, a sixth of its time or so.
const Engine::Vector3 COLUMN_PUNCH_DIRECTION{0.0f, -1.5f, 0.0f};
constexpr float COLUMN_PUNCH_TIME = 1.0f;
constexpr float COLUMN_PUNCH_NEAR = 0.01f;
// Random wait in seconds between the standstill of one column and the stop of the next. Six
// columns make five such waits, so 0.25 to 0.5 seconds in all, besides the punches.
constexpr float NEXT_COLUMN_MIN = 0.05f;
constexpr float NEXT_COLUMN_MAX = 0.1f;
// Counted from the accepted result: the old symbols are disposed of after 0.2 seconds and the new
// ones are filled in 0.7 seconds later, so 0.9 seconds pass before the columns may stop.
constexpr float OLD_ITEMS_DISPOSE = 0.2f;
constexpr float NEW_ITEMS_DELAY = 0.7f;
constexpr float TOP_REEL_AWAY_DELAY = 0.7f;
constexpr float TOP_REEL_SLIDE = TOP_REEL_SLIDE_DURATION;
constexpr float RESULT_DELAY = 0.5f;
// From the end of a step's frames to the next step, the survivors' slide included.
constexpr float STEP_GAP = 0.5f;
constexpr float BONUS_OPEN_DELAY = 2.0f;
constexpr float WINNER_BANNER_DELAY = 1.0f;
constexpr float WINNER_HIDE_DELAY = 1.0f;
constexpr float COIN_GROW = COIN_GROW_DURATION;
constexpr float COIN_FLIGHT = COIN_FLIGHT_DURATION;
// Percent, drawn once per destroy step: draws of 0 to 15 out of 0 to 99 launch a coin.
constexpr int COIN_CHANCE = 16;
constexpr int BOUGHT_FREE_SPINS = 8;
// The full bonus price is the bet times this: a bet of 20 gives 1000.
constexpr float BONUS_PRICE_FACTOR = 50.0f;

// Takes the HUD calls when the context has no HUD, so the game flow needs no null test at its many
// calls.
class NullHud final : public ICascadeHud {
public:
    void SetAllButtonsInteractablity(bool) override {}
    void SetGeneralButtonsInteractable(bool) override {}
    void StopAutoSpins() override {}
    void ShowNoBalance() override {}
    void ShowInfo(const std::string&, const std::string&) override {}
    void SetWinInfo(double, float) override {}
    void SetAfterFreeSpinsState() override {}
    void StartCountersManually() override {}
};

ICascadeHud& Hud(const CascadeMachineContext& c)
{
    // Shared by every machine without a HUD, which works because it holds no state.
    static NullHud none;
    return c.hud ? *c.hud : none;
}

// A losing board of the start screen, for a data bundle without its own.
ComputeData StartScreenLosingBoard()
{
    const StartScreen& screen = CascadeStartScreen();
    ComputeData data;
    ReelsData& r = data.compute_result.reelsData;
    r.size = screen.sizes;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        const auto& column = screen.columns[c];
        // Only the leading symbols that fit the column's size are taken, so a column must hold at
        // least that many: size 3 takes its first three.
        r.reels.emplace_back(column.begin(), column.begin() + screen.sizes[c]);
    }
    r.additionalReel = screen.top;
    r.lines = std::vector<Lines>{};
    data.hasBoard = true;
    return data;
}

} // namespace

SlotsMachineController::SlotsMachineController(CascadeMachineContext context)
    : _c(std::move(context)), _machineTweens(Shell::NewGameTweenGroup(*_c.engine)),
      _spinTweens(std::make_unique<Engine::TweenGroup>(*_machineTweens)), _columnStates(COLUMNS, ColumnState::None)
{
    // Filled here once, because SetLosingBetResponse and ProcessingBetResponse dereference it
    // without a test.
    if (!_c.losingData) _c.losingData = StartScreenLosingBoard();
    Slots::PrizeWheelEvents events;
    events.tick = [this] { Play(SoundType::WheelTick); };
    events.result = [this](const Slots::WheelSector&, const Slots::WheelPrize&) { Play(SoundType::WheelEndSpin); };
    // The prize replaces the spins and multiplier held so far. Nothing spins yet:
    // _bonusWinPopupShown lets RunBonusGame start the round when it is called.
    events.handOver = [this](const Slots::WheelPrize& prize) {
        Stop(SoundType::WheelSpin);
        _wheelOpen = false;
        SetBonusInfo(prize.freeSpins, prize.multiplier);
        _autoSpin = true;
        _freeSpin = true;
        _bonusWinPopupShown = true;
    };
    _wheel = std::make_unique<Slots::PrizeWheel>(
        CascadeWheelParams(*_c.def), std::make_unique<Slots::ClientDrawOutcome>(_c.engine->Random()), std::move(events),
        [this](float seconds, std::function<void()> action) { Delayed(seconds, std::move(action), false); });
    // Looped from construction on; starting a spin stops the win sound but leaves this one
    // running.
    Play(SoundType::Background, true);
}

// Pending timers capture this, so they are killed before the members they use are destroyed.
SlotsMachineController::~SlotsMachineController() { _machineTweens->Kill(); }

// The group decides how long the wait lives. Timers on the spin group are killed when
// StartSpinImmediately begins the next spin, so they cannot act on it; pass false for one that
// must outlast a spin start. The returned tween lets a caller cancel this wait alone.
Engine::Tween SlotsMachineController::Delayed(float seconds, std::function<void()> action, bool spinTimer)
{
    Engine::Tween sequence = (spinTimer ? *_spinTweens : *_machineTweens).Sequence();
    sequence.AppendInterval(seconds);
    sequence.AppendCallback(std::move(action));
    return sequence;
}

// Sound is optional: without a controller in the context, this and Stop do nothing.
void SlotsMachineController::Play(SoundType sound, bool loop, float time)
{
    if (_c.sound) _c.sound->Play(sound, loop, time);
}

void SlotsMachineController::Stop(SoundType sound)
{
    if (_c.sound) _c.sound->Stop(sound);
}

PlayState SlotsMachineController::CurrentPlayState() const
{
    return PlayState{_currentBetIndex, _freeSpin, _multiplier, _jackpotStatus};
}

// Bets.

void SlotsMachineController::SetBets(const std::vector<int>& bets)
{
    _bets = bets;
    _currentBetIndex = std::clamp(_currentBetIndex, 0, static_cast<int>(_bets.size()) - 1);
    // Rebuilding the list drops the discounts that coins had earned on the old one. Bets of 20 and
    // 50 give prices of 1000 and 2500.
    _featureDropDiscount.clear();
    for (int bet : _bets) _featureDropDiscount.push_back(static_cast<float>(bet) * BONUS_PRICE_FACTOR);
    // The full prices, kept apart because coins lower the live list; ResetBonusGamePrice copies
    // from here.
    _deafaultfeatureDropDiscount = _featureDropDiscount;
    OnUpdateBetHandler();
}

// A value missing from the payload keeps what was read before. When no bets are known yet, status
// and fee are just stored, and SetBets computes the total later by calling this method.
void SlotsMachineController::OnUpdateBetHandler()
{
    const auto payload = GameHolderTool::GetDataByType(DataType::JackpotStatusData);
    if (auto status = ReadElement<bool>(payload, 0, "JackpotStatusData")) _jackpotStatus = *status;
    if (auto fee = ReadElement<double>(payload, 1, "JackpotStatusData")) _globalFee = *fee;
    if (!_bets.empty()) UpdateTotalBet();
}

// Needs a non-empty bet list and an index inside it, since neither is tested here. It is the one
// place that derives total bet, bonus price and bet level, so a change of index has to be followed
// by this call.
void SlotsMachineController::UpdateTotalBet()
{
    const auto index = static_cast<std::size_t>(_currentBetIndex);
    // The jackpot fee is scaled by 100 before it is added, and the fraction is cut off: a bet of
    // 100 with a fee of 0.255 makes 125.5, so the total bet is 125.
    const double bet = _bets[index] + (_jackpotStatus ? _globalFee * 100.0 : 0.0);
    _totalBet = static_cast<int>(std::trunc(bet));
    _currentBonusGamePrice = _featureDropDiscount[index];
    FeatureBuyValueChangeHandler.Raise(_currentBonusGamePrice);
    _currentBetLevel = _bets[index];
    // Raised last, when total bet, bonus price and bet level already belong to the new index, so a
    // listener that reads them back gets matching values.
    OnBetChange.Raise(_totalBet);
}

void SlotsMachineController::OnAddBetButtonOnClickHandler()
{
    if (_bets.empty()) return;
    // Wraps around: with five bets, index 4 goes on to 0.
    _currentBetIndex = _currentBetIndex + 1 >= static_cast<int>(_bets.size()) ? 0 : _currentBetIndex + 1;
    UpdateTotalBet();
}

void SlotsMachineController::OnDecreaseBetButtonOnClickHandler()
{
    if (_bets.empty()) return;
    // Wraps the other way: index 0 goes to the last bet.
    _currentBetIndex = _currentBetIndex == 0 ? static_cast<int>(_bets.size()) - 1 : _currentBetIndex - 1;
    UpdateTotalBet();
}

bool SlotsMachineController::HasPlayerEnoughMoneyToBet() const
{
    // A free spin costs nothing and passes whatever the balance. For a paid spin, a missing money
    // object counts as too little.
    return _freeSpin || (_c.money && _c.money->Money() >= _totalBet);
}

// Steps down until a bet can be paid, raising the bet events at each step; the current bet is not
// tested first, which is left to the caller. With bets of 10, 50 and 100, no fee and a balance of
// 60, it goes from 100 to 50 and returns true. With a balance of 5 it ends on 10 and returns
// false.
bool SlotsMachineController::SetLowerBet()
{
    while (_currentBetIndex > 0) {
        --_currentBetIndex;
        UpdateTotalBet();
        if (HasPlayerEnoughMoneyToBet()) return true;
    }
    return false;
}

void SlotsMachineController::NotEnoughMoneyToBet()
{
    Engine::Log::Info("NotEnoughMoneyToBet");
    OnEndAutoSpins.Raise();
    _autoSpin = false;
    Hud(_c).StopAutoSpins();
    // Run has switched the general buttons off before it looks at the money, so a refused spin has
    // to hand them back.
    Hud(_c).SetAllButtonsInteractablity(true);
    OnEndFreeSpins.Raise();
}

// Board.

void SlotsMachineController::SetSlotMachineMatrix(const std::vector<std::vector<int>>& columns,
                                                  const std::vector<int>& sizes, const std::vector<int>& top)
{
    _slotMachineMatrix = columns;
    _currentSizeMatrix = sizes;
    _startTop = top;
    // The start board lives in _slotMachineMatrix alone; _columns stays empty until FinalMatrix
    // fills it with the first result.
    _columns.assign(COLUMNS, {});
    _horizontalColumn.clear();
    // The start board shows each column from a random place of its start symbols.
    for (std::size_t c = 0; c < COLUMNS && c < _slotMachineMatrix.size(); ++c) {
        // The draw runs from 1 to count - 1, so a column of several symbols is turned by at least
        // one place: A B C D with a draw of 1 becomes B C D A. A single symbol leaves nothing to
        // draw from and is skipped.
        auto& column = _slotMachineMatrix[c];
        const int count = static_cast<int>(column.size());
        if (count > 1) std::rotate(column.begin(), column.begin() + _c.engine->Random().Range(1, count), column.end());
    }
    // Run refuses to spin until this is set, and it is set before the event so that listeners find
    // the board ready.
    _boardBuilt = true;
    OnBoardBuilt.Raise();
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded, Payload{});
}

// The spin.

bool SlotsMachineController::Run(bool)
{
    // A running spin is left alone, before anything of the next one is touched.
    if (!_endedSpining || !_boardBuilt || _bets.empty()) return false;
    _needToShowWinnerPopup = false;
    _startingBonusGame = false;
    _lastSpinResult.reset();
    _finishedSpins = false;
    // The sum has to last through a free-spin round, so it is cleared only when no free spin is
    // left. This is tested before the count goes down: with one left, the last free spin still
    // adds to the round's sum.
    if (_freeSpinsLeft < 1) _accumulatedMoney = 0.0;
    Hud(_c).SetGeneralButtonsInteractable(false);

    // A bet that is too high falls to the highest lower one that can be paid. This comes before
    // the counters below, so a refused spin uses up neither a free spin nor an autoplay spin.
    if (!HasPlayerEnoughMoneyToBet() && !SetLowerBet()) {
        NotEnoughMoneyToBet();
        return false;
    }
    if (_freeSpin) {
        // From here on the number means the spins left after this one; CheckResult takes 0 as the
        // sign of the last free spin.
        if (_freeSpinsLeft >= 1) --_freeSpinsLeft;
        OnFreeSpinsUpdated.Raise(_freeSpinsLeft);
    } else if (_autoSpin && !_bonusGame && !_isBonusGameActive) {
        _countOfAutoSpins = std::max(_countOfAutoSpins - 1, 0);
        // The stake is taken off now and a win is added back in AutoplayLimitsReached: a limit of
        // 500 with a bet of 100 falls to 400, and a win of 30 makes it 430. The floor at zero
        // matters, because that method tests for exactly zero.
        if (_lossLimit != NO_LOSS_LIMIT)
            _lossLimit = std::clamp(_lossLimit - static_cast<float>(_totalBet), 0.0f, 2147483648.0f);
        OnAutoSpinsUpdated.Raise(_countOfAutoSpins);
    }
    _timeElapsedFromLastSpin = 0.0f;
    _isSpinning = true;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    std::fill(_columnStates.begin(), _columnStates.end(), ColumnState::Active);
    StartSpinImmediately();

    // One play per spin, and a watchdog on every spin: without a connection the play goes out
    // as the game says, at once or on the lobby's Reconnected.
    _playSent = false;
    // With no way to ask, the machine counts as connected and the play goes out at once.
    _connectionStatus = _c.connected ? _c.connected() : true;
    // The order counts. StartSpinImmediately, already done, clears the watchdog's handle, and an
    // answer that came during SendPlay must find the timer armed so that it can kill it.
    ArmWatchdog();
    if (_connectionStatus || _c.def->playsWithoutConnection) SendPlay();
    return true;
}

void SlotsMachineController::StartSpinImmediately()
{
    // Ends what the previous spin still had waiting; its callbacks would otherwise change the
    // columns of this one.
    _spinTweens->Kill();
    _movementTimeoutSequence = {};
    _startMovementSequence = {};
    _gotEndMatrix = false;
    // Tells Update that a result is still to be shown; ShowResult clears it, so each spin shows
    // its result once.
    _startSpin = true;
    _endedSpining = false;
    _isSpawnEnd = false;
    Stop(SoundType::Win);
    OnShellsReset.Raise();
    OnSpinRunEvent.Raise();
    for (ColumnState& state : _columnStates) {
        if (state == ColumnState::Active) state = ColumnState::EndMove;
    }
    // The top reel slides away with its shown symbols.
    Delayed(TOP_REEL_AWAY_DELAY, [this] {
        OnTopReelAway.Raise();
        _horizontalColumn.clear();
    });
    // In a bonus round the free-spin loop is already playing, so the ordinary spin loop stays off.
    if (!_bonusGame) Play(SoundType::Spin, true, 0.3f);
}

void SlotsMachineController::SendPlay()
{
    // Set before the call, so a Reconnected event cannot send the same spin's play again.
    _playSent = true;
    // Without a play callback no answer is asked for, and the watchdog ends the spin unless a
    // result is handed in.
    if (!_c.play) return;
    _c.play(_totalBet, [this](bool ok) {
        // Success needs nothing here, as the board arrives through HandleBetResponse. A failure
        // counts only while a spin is still waiting for its board.
        if (ok || !_isSpinning || _gotEndMatrix) return;
        ConectionError();
        SetLosingBetResponse();
    });
}

void SlotsMachineController::ArmWatchdog()
{
    // One watchdog at a time: arming again restarts the full wait.
    _movementTimeoutSequence.Kill();
    _movementTimeoutSequence = Delayed(_c.def->spinWatchdog, [this] { OnDisconnectedHandler(); });
}

void SlotsMachineController::OnGameAction(EventType eventType)
{
    if (eventType == EventType::UpdateBet) {
        OnUpdateBetHandler();
        return;
    }
    if (eventType == EventType::GameWinPopupClosed) {
        OnFiveOfAKindPopupClosed();
        return;
    }
    if (eventType != EventType::Reconnected) return;
    // The play of a spin started without a connection goes out now, once.
    if (!_isSpinning || _playSent || _gotEndMatrix) return;
    _connectionStatus = true;
    // The play goes out only now, so the time already spent offline must not count against its
    // answer.
    ArmWatchdog();
    SendPlay();
}

// Runs when the watchdog expires. The play is reported as abandoned and the spin ends on the local
// losing board by the same path as a real answer; once that board is accepted, a late answer is
// dropped by HandleBetResponse.
void SlotsMachineController::OnDisconnectedHandler()
{
    Engine::Log::Info("OnDisconnectedHandler");
    if (_c.playAbandoned) _c.playAbandoned();
    SetLosingBetResponse();
}

void SlotsMachineController::ConectionError() { Engine::Log::Info("ConectionError"); }

void SlotsMachineController::EndAutoplayRun()
{
    OnEndAutoSpins.Raise();
    _autoSpin = false;
    Hud(_c).StopAutoSpins();
    Hud(_c).SetAllButtonsInteractablity(true);
    OnEndFreeSpins.Raise();
}

void SlotsMachineController::SetLosingBetResponse()
{
    Engine::Log::Info("SetLosingBetResponse: ");
    // Depending on the game's definition, a board made up locally ends the autoplay run. This
    // comes before the result is processed, so the end of the spin does not start another one.
    if (_autoSpin && _c.def->localLosingEndsAutoplay) EndAutoplayRun();
    _lastSpinResult = *_c.losingData;
    _lastResultIsLocal = true;
    ProcessingBetResponse();
}

void SlotsMachineController::HandleBetResponse(const ComputeData& result)
{
    // A result is taken only between the start of a spin and its first accepted board, so a second
    // answer, or one that comes after the watchdog has ended the wait, changes nothing.
    if (!_isSpinning || _gotEndMatrix) {
        Engine::Log::Warning("{}: a spin result came while no spin waits for one; dropped", _c.def->identity.gameName);
        return;
    }
    // Checked before it is stored, so a refused board does not reach _lastSpinResult and the spin
    // ends on the losing board instead.
    if (auto valid = ValidateBoard(result, _c.def->symbolCount); !valid) {
        Engine::Log::Error("{}: spin result refused: {}", _c.def->identity.gameName, valid.ErrorMessage());
        // Told as a play that failed; the backend client asks for the balances it booked.
        ConectionError();
        if (_c.playAbandoned) _c.playAbandoned();
        SetLosingBetResponse();
        return;
    }
    _lastSpinResult = result;
    _lastResultIsLocal = false;
    ProcessingBetResponse();
}

void SlotsMachineController::ProcessingBetResponse()
{
    auto matrix = GetBetSlotMatrix(*_lastSpinResult, *_c.losingData, _c.def->losingBoardOnEveryStripFault);
    if (!matrix) {
        // The watchdog ends the spin with the local losing result.
        Engine::Log::Error("{}: the cascade result cannot be shown: {}", _c.def->identity.gameName,
                           matrix.ErrorMessage());
        return;
    }
    // Killed only once the board is known to be showable. Done any earlier, a board that cannot be
    // shown would leave the spin with nothing to end it.
    _movementTimeoutSequence.Kill();
    _lines = matrix->winSteps;
    const ReelsData& board = _lastSpinResult->compute_result.reelsData;
    // The losing board's own sizes when its strips stand in for the answer's.
    const bool fellBack = matrix->strips.size() == COLUMNS && board.size.size() == COLUMNS && [&] {
        // A strip shorter than the size given for its column is the sign that the losing board was
        // used: a size of 5 with a strip of 3 symbols.
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            if (matrix->strips[c].size() < static_cast<std::size_t>(board.size[c])) return true;
        }
        return false;
    }();
    _currentSizeMatrix =
        fellBack || board.size.size() != COLUMNS ? _c.losingData->compute_result.reelsData.size : board.size;
    // Done as the answer is accepted, well before CheckResult looks for the last free spin. Five
    // spins won on the last one turn 0 into 5, so the round goes on instead of ending.
    if (_lastSpinResult->compute_result.bonusGamesData.scatterBonus)
        TriggerBonus(_lastSpinResult->compute_result.bonusGamesData);
    // Closes the spin to further answers and is one of the two flags Update needs before it stops
    // the columns; FinalMatrix sets the other.
    _gotEndMatrix = true;
    for (auto& column : _columns) column.clear();
    BetSlotMatrix strips = std::move(matrix).Value();
    Delayed(OLD_ITEMS_DISPOSE, [this, strips = std::move(strips)] {
        OnOldItemsDisposed.Raise();
        Delayed(NEW_ITEMS_DELAY, [this, strips] { FinalMatrix(strips); });
    });
}

void SlotsMachineController::FinalMatrix(const BetSlotMatrix& matrix)
{
    _columns.assign(COLUMNS, {});
    for (std::size_t c = 0; c < COLUMNS && c < matrix.strips.size(); ++c) {
        // The new items are numbered on from the start board's symbols: after a start column of
        // 12, the first new item gets 12, the next 13.
        const int base = c < _slotMachineMatrix.size() ? static_cast<int>(_slotMachineMatrix[c].size()) : 0;
        for (std::size_t i = 0; i < matrix.strips[c].size(); ++i) {
            _columns[c].push_back(
                {matrix.strips[c][i], base + static_cast<int>(i), _currentSizeMatrix[c], true, ++_itemSerial});
        }
    }
    _horizontalColumn.clear();
    for (std::size_t i = 0; i < matrix.topStrip.size(); ++i) {
        // Top reel items have a fixed cell size of 4, and the serial runs on from the columns, so
        // no two items of a board share one.
        _horizontalColumn.push_back({matrix.topStrip[i], static_cast<int>(i + TOP_CELLS), 4, true, ++_itemSerial});
    }
    OnItemsAppended.Raise();
    _isSpawnEnd = true;
}

void SlotsMachineController::Update()
{
    const float dt = _c.engine->GetTime().DeltaTime();
    // Comes before the test below, so the frame in which the last column comes to rest also shows
    // the result.
    StepColumnPunches(dt);
    if (!_endedSpining && _startSpin && std::all_of(_columnStates.begin(), _columnStates.end(), [](ColumnState s) {
            return s == ColumnState::Stopped;
        })) {
        _currentLineIndex = 0;
        ShowResult();
    }
    if (_isSpinning) {
        _timeElapsedFromLastSpin += dt;
        // A quick answer still waits for the minimum duration. A late one stops the columns as
        // soon as its items have been appended.
        if (_timeElapsedFromLastSpin >= _c.def->minSpinDuration && !_finishedSpins && _gotEndMatrix && _isSpawnEnd) {
            // EndSpin is called from here once per spin; the remaining columns are stopped by the
            // timers of SignalColumnEnded.
            _finishedSpins = true;
            EndSpin();
        }
    }
    // The wheel turns on fixed physics steps.
    if (_wheelOpen && _wheel->IsSpinning()) {
        // Frame time is saved up and spent in whole steps, and the rest is carried over: for a
        // step of 0.02, a frame of 0.05 runs two steps and keeps 0.01. The spinning test is
        // repeated because a step can end the spin.
        _fixedStepTime += dt;
        while (_fixedStepTime >= WHEEL_FIXED_STEP && _wheel->IsSpinning()) {
            _fixedStepTime -= WHEEL_FIXED_STEP;
            _wheel->Step(WHEEL_FIXED_STEP);
        }
    }
}

// Stops one column per call, the first from the left that has not stopped yet, and does nothing
// when all have.
void SlotsMachineController::EndSpin()
{
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        if (_columnStates[c] != ColumnState::Stopped) {
            EndColumnsSpin(static_cast<int>(c));
            return;
        }
    }
}

void SlotsMachineController::EndColumnsSpin(int column)
{
    const auto c = static_cast<std::size_t>(column);
    if (_columnStates[c] == ColumnState::Stopped) return;
    // A timer still waiting to stop a column would repeat this stop and restart its punches.
    _startMovementSequence.Kill();
    _columnStates[c] = ColumnState::EndMove;
    OnColumnStopping.Raise(column);
    Play(SoundType::StopSpin);
    // The column lands and punches, once for each of its blocks, all on its container; it
    // counts as stopped when every punch has ended.
    _columnPunchOffsets[c] = {};
    // At least one punch, even if the definition asks for none: a column becomes Stopped only when
    // its punches run out, so an empty list would keep the spin from ending.
    _columnPunches[c].assign(static_cast<std::size_t>(std::max(_c.def->columnStopBounces, 1)),
                             Engine::PunchPath({}, COLUMN_PUNCH_DIRECTION, COLUMN_PUNCH_TIME));
}

void SlotsMachineController::StepColumnPunches(float dt)
{
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        std::vector<Engine::PunchPath>& punches = _columnPunches[c];
        if (punches.empty()) continue;
        // Each moves the container on from where the one before left it; one that ends puts
        // it back on its start.
        for (auto punch = punches.begin(); punch != punches.end();) {
            if (punch->Step(_columnPunchOffsets[c], dt, COLUMN_PUNCH_NEAR, COLUMN_PUNCH_NEAR)) {
                _columnPunchOffsets[c] = punch->Start();
                punch = punches.erase(punch);
            } else {
                ++punch;
            }
        }
        if (!punches.empty()) continue;
        _columnPunchOffsets[c] = {};
        // Tested so that a column is signalled as ended once.
        if (_columnStates[c] == ColumnState::Stopped) continue;
        // Set before the signal, since SignalColumnEnded looks for the first column not yet
        // stopped and would otherwise pick this one again.
        _columnStates[c] = ColumnState::Stopped;
        SignalColumnEnded();
    }
}

// No value means the column is not bouncing or does not exist; a zero offset, by contrast, belongs
// to a punch that is under way.
std::optional<Engine::Vector3> SlotsMachineController::ColumnBounce(int column) const
{
    if (column < 0 || column >= static_cast<int>(COLUMNS)) return std::nullopt;
    const auto c = static_cast<std::size_t>(column);
    if (_columnPunches[c].empty()) return std::nullopt;
    return _columnPunchOffsets[c];
}

// Sets the timer for the next column. When none is left no timer starts, and Update notices that
// all are stopped.
void SlotsMachineController::SignalColumnEnded()
{
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        if (_columnStates[c] == ColumnState::Stopped) continue;
        _startMovementSequence.Kill();
        const float gap = _c.engine->Random().Range(NEXT_COLUMN_MIN, NEXT_COLUMN_MAX);
        _startMovementSequence = Delayed(gap, [this] { EndSpin(); });
        return;
    }
}

void SlotsMachineController::ShowResult()
{
    // Cleared first, or Update would show the same result again in the next frame.
    _startSpin = false;
    OnResultShown.Raise();
    Delayed(TOP_REEL_SLIDE, [this] { Play(SoundType::StopSpin); });
    Delayed(RESULT_DELAY, [this] {
        // A reward below 1 skips the destroy steps, even if the result lists some, and goes
        // straight to the settlement.
        if (_lastSpinResult && _lastSpinResult->reward >= 1) {
            StartDestroySequene();
        } else {
            CheckResult();
        }
    });
}

// Plays one step of the cascade: collects the cells named by the step's lines, starts a timer for
// each, and takes the items out of the lists. The end of the last timer leads through
// SlideAfterStep to the next step or to CheckResult.
void SlotsMachineController::StartDestroySequene()
{
    const std::size_t k = _currentLineIndex;
    if (k >= _lines.size()) {
        CheckResult();
        return;
    }
    struct Pick {
        std::size_t column; // 6: the top reel
        std::size_t index;
    };
    std::vector<Pick> picked;
    // Lines of one step can cross in a cell. It must be picked once, or it would be counted twice
    // and a second erase would remove its neighbour.
    const auto seen = [&](Pick p) {
        return std::any_of(picked.begin(), picked.end(),
                           [&](Pick q) { return q.column == p.column && q.index == p.index; });
    };
    for (const Lines& lines : _lines[k]) {
        for (const LineModel& cell : lines.line) {
            Pick pick{};
            const SlotsItem* item = nullptr;
            if (cell.type == ColumnType::additional) {
                // A top reel cell is addressed by its column alone. One outside the four cells, or
                // beyond the items still there, is skipped.
                if (cell.column < 0 || cell.column >= static_cast<int>(TOP_CELLS) ||
                    static_cast<std::size_t>(cell.column) >= _horizontalColumn.size()) {
                    continue;
                }
                pick = {COLUMNS, static_cast<std::size_t>(cell.column)};
                item = &_horizontalColumn[pick.index];
            } else {
                if (cell.column < 0 || cell.column >= static_cast<int>(COLUMNS)) continue;
                const auto c = static_cast<std::size_t>(cell.column);
                // Only the lowest items are in view; those above wait to slide in. Rows count from
                // the top, so with five in view row 0 is item 4 and row 4 is item 0.
                const int size = std::min(_currentSizeMatrix[c], static_cast<int>(_columns[c].size()));
                if (cell.row < 0 || cell.row >= size) continue;
                // The view lists a column from the top; the items lie bottom first.
                pick = {c, static_cast<std::size_t>(size - 1 - cell.row)};
                item = &_columns[c][pick.index];
            }
            // The line must name the symbol that lies there now. On a mismatch the cell is logged
            // and left standing instead of blowing up a different symbol.
            if (item->number != cell.id) {
                Engine::Log::Info("{} + {}", item->number, cell.id);
                continue;
            }
            if (seen(pick)) continue;
            picked.push_back(pick);
        }
    }
    // Marks the timers of this step, so that OnFrameEnded can ignore those of an earlier one.
    ++_stepSerial;
    const std::uint64_t serial = _stepSerial;
    _counterAnimationWinnerFrames = 0;
    _framesOfStep = picked.size();
    std::vector<int> frameSizes;
    for (const Pick& pick : picked) {
        const bool top = pick.column == COLUMNS;
        const SlotsItem& item = top ? _horizontalColumn[pick.index] : _columns[pick.column][pick.index];
        const bool wild = item.number == _c.def->wildSymbol;
        const int frames = _c.blowFrames ? std::max(_c.blowFrames(item.number, item.columnSize), 0) : 0;
        // A frame without pictures has nothing to play and ends at once.
        const float animation = frames > 0 ? static_cast<float>(frames) / _c.def->frameRate : 0.0f;
        // A wild grows before its pictures run: 30 pictures at 30 per second with a growth time of
        // 0.5 take 1.5 seconds, against 1 second for another symbol.
        const float duration = wild ? _c.def->wildGrowDuration + animation : animation;
        const bool wildSound = wild && _c.def->wildHasOwnSound;
        Delayed(wild ? _c.def->wildSoundDelay : _c.def->blowSoundDelay, [this, wild, wildSound] {
            Play(wildSound ? SoundType::BlowWild : SoundType::Blow);
            OnBlowSound.Raise(wild);
        });
        Delayed(duration, [this, serial] { OnFrameEnded(serial); });
        // Filled in the order of the OnItemBlown events and before the sort below, so the frame
        // number raised with a coin counts in that same order.
        frameSizes.push_back(item.columnSize);
        // Raised while the item is still in its list; the reference does not outlast the erasing
        // below.
        OnItemBlown.Raise(item);
        OnCellBlown.Raise(top ? static_cast<int>(COLUMNS) : static_cast<int>(pick.column),
                          top ? static_cast<int>(pick.index)
                              : _currentSizeMatrix[pick.column] - 1 - static_cast<int>(pick.index));
    }
    // Take the blown items out, the highest index of a list first.
    std::sort(picked.begin(), picked.end(),
              [](Pick a, Pick b) { return a.column != b.column ? a.column < b.column : a.index > b.index; });
    // Taking index 4 out before index 2 leaves 2 valid. The items behind a gap move down, so the
    // next step finds the survivors and the waiting symbols at their new places.
    for (const Pick& pick : picked) {
        auto& list = pick.column == COLUMNS ? _horizontalColumn : _columns[pick.column];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick.index));
    }
    CheckWinLineForCoin(frameSizes);
    // A step that blew nothing up goes on as if its frames had ended.
    if (_framesOfStep == 0) SlideAfterStep();
}

void SlotsMachineController::OnFrameEnded(std::uint64_t step)
{
    if (step != _stepSerial) return;
    // With three items blown up, the first two timers return here and the third starts the slide.
    if (++_counterAnimationWinnerFrames < _framesOfStep) return;
    SlideAfterStep();
}

void SlotsMachineController::SlideAfterStep()
{
    // The survivors slide down (left in the top reel) and the next symbols slide in; the next
    // step follows when the slide has run.
    OnStepSlide.Raise();
    Delayed(STEP_GAP, [this] {
        // With two steps, index 0 becomes 1 and the next step runs; 1 becomes 2 and the cascade is
        // over.
        ++_currentLineIndex;
        if (_currentLineIndex < _lines.size()) {
            StartDestroySequene();
        } else {
            OnCascadeEnded.Raise();
            CheckResult();
        }
    });
}

// Settles the spin: frees the machine, adds up the win, picks its tier, and then decides in turn
// on the win popup, the end of a free-spin round, the start of a bonus and the next automatic
// spin. The order matters, because each part reads flags that the ones before it may have changed.
void SlotsMachineController::CheckResult()
{
    _isSpinning = false;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{false});
    // Run and BuyBonusGame refuse while this is false, so it must be set before the automatic spin
    // at the end of this method.
    _endedSpining = true;
    Stop(SoundType::Spin);
    if (!_lastSpinResult) return;

    const double earn = _lastSpinResult->reward;
    const int t = _totalBet;
    // Rewards of at least five times the bet also open the win popup, whose end gives the
    // buttons back.
    _winPopupQueued = earn >= 5.0 * t;
    _is5OfAKindOpen = false;
    // No autoplay from here: AddAutospinToSequence at the end starts the next spin once the limits
    // and bonuses are dealt with.
    if (!_winPopupQueued) FinishActionsAfterSpin(false);

    _accumulatedMoney += earn;
    // The last free spin is judged by the sum of the whole round, the others by their own win.
    const bool lastFreeSpin = _freeSpin && _freeSpinsLeft <= 0;
    const WinTier tier = GetWinTier(lastFreeSpin ? _accumulatedMoney : earn, t);
    if (tier.sound) Play(*tier.sound);
    OnSpinDone.Raise(earn, tier.counterTime);

    const auto testAutoplayLimits = [this, earn] {
        if (!_freeSpin && _autoSpin && !_bonusGame && !_isBonusGameActive) AutoplayLimitsReached(earn);
    };
    // Tested before the popup, a reached limit has already cleared _autoSpin, so the state the
    // popup saves and later restores is off as well.
    if (!_c.def->autoplayLimitsAfterWinPopup) testAutoplayLimits();

    if (lastFreeSpin) {
        if (_accumulatedMoney > 0) {
            _autoSpin = false;
            ShowWinnerPopup(_accumulatedMoney, t, tier.counterTime);
        }
    } else if (OpensWinPopup(earn, t)) {
        // Saved for the end of the popup, then switched off so that the call at the end of this
        // method does not start a spin beneath it.
        _wasAutoSpinBeforeFreeSpins = _autoSpin;
        _autoSpin = false;
        ShowWinnerPopup(earn, t, tier.counterTime);
    }
    std::fill(_columnStates.begin(), _columnStates.end(), ColumnState::None);
    if (_c.def->autoplayLimitsAfterWinPopup) testAutoplayLimits();
    // Must follow the popup decision, which still needs the round's flags. It also clears
    // _isBonusGameActive, so the finished round is not taken for a new bonus just below.
    if (_freeSpin && _freeSpinsLeft <= 0) EndFreeSpinsRound();
    if (_isBonusGameActive && !_freeSpin) OnBonusSymbolsHighlighted.Raise();
    if (_isBonusGameActive && !_freeSpin && _serverIsBonusGame) {
        Play(SoundType::StartBonusGame);
        CheckOnBonusGame();
    }
    // The bet is lowered now rather than at the next press, so the bet shown between spins can be
    // paid if one of the lower ones can.
    if (!HasPlayerEnoughMoneyToBet()) SetLowerBet();
    AddAutospinToSequence();
}

void SlotsMachineController::OnFiveOfAKindPopupClosed()
{
    Engine::Log::Info("5 of a kind closed");
    if (_is5OfAKindOpen) {
        _is5OfAKindOpen = false;
        Hud(_c).StartCountersManually();
    }
    if (_winPopupQueued) return;
    // The flag set at the end of a free-spin round holds autoplay back for this one closing and is
    // then cleared.
    FinishActionsAfterSpin(!_needToShowWinnerPopup);
    _needToShowWinnerPopup = false;
}

void SlotsMachineController::FinishActionsAfterSpin(bool startAutoplay)
{
    // Everything on first, then the general buttons off again while a run continues; the other way
    // round they would stay enabled during autoplay.
    Hud(_c).SetAllButtonsInteractablity(true);
    if (startAutoplay) AddAutospinToSequence();
    if (_autoSpin) Hud(_c).SetGeneralButtonsInteractable(false);
}

bool SlotsMachineController::AutoplayLimitsReached(double earn)
{
    // The win goes back into the loss allowance before the test: a limit of 100 with a bet of 100
    // stands at 0 after Run, and a win of 40 lifts it to 40, so the run goes on.
    if (earn > 0 && _lossLimit != NO_LOSS_LIMIT) _lossLimit += static_cast<float>(earn);
    const char* reason = nullptr;
    if (_lossLimit == 0.0f) {
        reason = "Auto play has stopped due to:\n- loss limit reached";
    } else if (earn >= _singleWinLimit) {
        reason = "Auto play has stopped due to:\n- single win limit reached";
    } else if (_countOfAutoSpins > 0) {
        return false;
    }
    _autoSpin = false;
    OnEndAutoSpins.Raise();
    // A run that has simply used up its spins ends without a message.
    if (reason) Hud(_c).ShowInfo("Auto play information", reason);
    return true;
}

void SlotsMachineController::AddAutospinToSequence()
{
    // While a bonus is being opened _autoSpin is already true, so the second flag is what keeps a
    // spin from starting before the wheel has been played.
    if (_autoSpin && !_startingBonusGame) Run(true);
}

bool SlotsMachineController::StartAutoSpins(int spins, float lossLimit, float singleWinLimit)
{
    // Unlike Run, this does not try a lower bet: autoplay is refused if the chosen one cannot be
    // paid.
    if (!HasPlayerEnoughMoneyToBet()) {
        _wasAutoSpinBeforeFreeSpins = false;
        _autoSpin = false;
        Hud(_c).ShowNoBalance();
        return false;
    }
    // Set before Run, which reads it to count the spin: a run of 10 shows 9 left as soon as the
    // first one starts.
    _autoSpin = true;
    _countOfAutoSpins = spins;
    _lossLimit = lossLimit;
    _singleWinLimit = singleWinLimit;
    if (!Run(true)) {
        _autoSpin = false;
        return false;
    }
    return true;
}

// A spin under way runs to its end; only the one after it is not started.
void SlotsMachineController::StopAutoSpins()
{
    _autoSpin = false;
    OnEndAutoSpins.Raise();
}

// The win popup: counts the amount up, shows a banner after a second (or as the count passes
// the thresholds), then gives the spin back or goes on with the saved autoplay state, and
// hides a second later.
void SlotsMachineController::ShowWinnerPopup(double earned, int bet, float duration)
{
    // While the popup is still showing, a further win does not open it again or change its amount.
    if (_winnerPopupShown) return;
    _winnerPopupShown = true;
    _winnerEarned = earned;
    _winnerDuration = duration;
    _winnerBanner = WinBanner::None;
    Engine::Log::Info("FreeSpinsMoney ==== {}", _accumulatedMoney);
    Play(SoundType::WinPopup);
    // Given to the HUD outside a round or on its last spin; while free spins are left the HUD does
    // not get the sum here.
    if (_freeSpinsLeft < 1) Hud(_c).SetWinInfo(_accumulatedMoney, duration);
    _winnerBet = bet;
    const bool inclusive = _c.def->bannerThresholdInclusive;
    if (!_c.def->popups.bannersFollowTheCount) {
        Delayed(
            WINNER_BANNER_DELAY, [this, earned, bet, inclusive] { _winnerBanner = BannerFor(earned, bet, inclusive); },
            false);
    }
    // On the machine group, like the hide timer inside: Run below kills the spin group, and the
    // popup would then stay marked as shown.
    Delayed(
        duration,
        [this] {
            _autoSpin = _wasAutoSpinBeforeFreeSpins;
            _wasAutoSpinBeforeFreeSpins = false;
            Hud(_c).SetAllButtonsInteractablity(true);
            // The amount stays a second longer, also over the next spin of a run.
            Delayed(
                WINNER_HIDE_DELAY, [this] { _winnerPopupShown = false; }, false);
            if (_autoSpin) {
                Run(true);
            } else {
                Hud(_c).StopAutoSpins();
            }
        },
        false);
}

// Features.

void SlotsMachineController::TriggerBonus(const BonusGameData& bonus)
{
    // A bonus won inside a round is added to it: 3 spins left with multiplier 2, plus 5 spins and
    // 3, make 8 and 5. The spins are added in 64 bits and the multiplier in double, so the sum
    // cannot overflow before it is capped.
    if (_isBonusGameActive) {
        // Each answer's values are in range; their sums are held there too.
        _freeSpinsLeft = static_cast<int>(
            std::min<std::int64_t>(std::int64_t{_freeSpinsLeft} + bonus.freeSpins, Shell::MAX_FREE_SPINS));
        _multiplier =
            static_cast<int>(std::min(static_cast<double>(_multiplier) + bonus.multiplier, Shell::MAX_MULTIPLIER));
        return;
    }
    // The first bonus only records its values here; CheckResult opens the round once the board has
    // been played out.
    _isBonusGameActive = true;
    _serverIsBonusGame = true;
    _autoSpin = false;
    _bonusGame = false;
    _freeSpinsLeft = bonus.freeSpins;
    _multiplier = bonus.multiplier;
}

void SlotsMachineController::CheckOnBonusGame()
{
    if (!_isBonusGameActive || _bonusGame) return;
    _wasAutoSpinBeforeFreeSpins = _autoSpin;
    // Makes the spins of the round follow one another; _startingBonusGame holds the first one back
    // until RunBonusGame.
    _autoSpin = true;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    _startingBonusGame = true;
    Play(SoundType::HotFreeSpins_Voice);
    Hud(_c).SetAllButtonsInteractablity(false);
    _delayedStart.Kill();
    _delayedStart = Delayed(
        BONUS_OPEN_DELAY, [this] { OpenBonusGame(); }, false);
}

// Opens the wheel with the spins and multiplier won so far. From here the calls must come in
// order: BonusWheelOk, BonusWheelSpin, the wheel's own hand-over, then RunBonusGame; one that
// comes too early has no effect.
void SlotsMachineController::OpenBonusGame()
{
    OnEndAutoSpins.Raise();
    OnShellsReset.Raise();
    _wheelOpen = true;
    _wheelPanelShown = false;
    _wheelSpun = false;
    _wheel->BeginRound({_freeSpinsLeft, _multiplier, 1});
}

void SlotsMachineController::BonusWheelOk()
{
    if (_wheelOpen) _wheelPanelShown = true;
}

bool SlotsMachineController::BonusWheelSpin()
{
    if (!_wheelOpen || !_wheelPanelShown || !_wheel->Start()) return false;
    _wheelSpun = true;
    Play(SoundType::WheelSpin, true);
    // Time left over from an earlier turn would otherwise count towards the first step of this
    // one.
    _fixedStepTime = 0.0f;
    return true;
}

void SlotsMachineController::SetBonusInfo(int spins, int multiplier)
{
    _multiplier = multiplier;
    _freeSpinsLeft = spins;
}

void SlotsMachineController::RunBonusGame()
{
    // Cleared at once, so a repeated call cannot start the round twice.
    if (!_bonusWinPopupShown) return;
    _bonusWinPopupShown = false;
    Hud(_c).SetAllButtonsInteractablity(true);
    Hud(_c).SetGeneralButtonsInteractable(false);
    // Set before Run, which then leaves the ordinary spin loop silent and the autoplay count
    // untouched.
    _bonusGame = true;
    _freeGameMaskShown = _freeSpinsLeft > 0;
    _linesMaskShown = _freeSpinsLeft == 0;
    // Raises the full number first; Run then takes one off and raises it again, so 8 is followed
    // by 7.
    OnFreeSpinsUpdated.Raise(_freeSpinsLeft);
    Play(SoundType::SpinFree, true);
    _autoSpin = true;
    _freeSpin = true;
    Run(true);
}

void SlotsMachineController::EndFreeSpinsRound()
{
    GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup, std::nullopt);
    _needToShowWinnerPopup = true;
    _multiplier = 1;
    // Sets "no round" apart from 0, which stands while the last free spin is running. Both are
    // below 1, so the next Run clears the round's sum.
    _freeSpinsLeft = -1;
    _freeSpin = false;
    _autoSpin = false;
    _bonusGame = false;
    _freeGameMaskShown = false;
    _linesMaskShown = true;
    Hud(_c).SetAfterFreeSpinsState();
    _serverIsBonusGame = false;
    _isBonusGameActive = false;
    Stop(SoundType::SpinFree);
    OnEndFreeSpins.Raise();
}

bool SlotsMachineController::HasPlayerEnoughMoneyToBonusGame() const
{
    return _c.money && _c.money->Money() >= static_cast<double>(_currentBonusGamePrice);
}

// Returns true once the purchase has been requested, not when it is paid. The bonus state changes
// in the callback, and a failed purchase leaves it as it was.
bool SlotsMachineController::BuyBonusGame()
{
    if (!_endedSpining || _isBonusGameActive || _bets.empty()) return false;
    if (!HasPlayerEnoughMoneyToBonusGame()) {
        Hud(_c).ShowInfo("Buy Bonus", "Insufficient funds");
        return false;
    }
    if (!_c.purchase) return false;
    _c.purchase(_currentBonusGamePrice, [this](bool ok) {
        if (!ok) return;
        // The purchase uses up the discount of the current bet; the other bets keep theirs.
        ResetBonusGamePrice();
        _isBonusGameActive = true;
        _serverIsBonusGame = true;
        _autoSpin = false;
        _bonusGame = false;
        _multiplier = 1;
        _freeSpinsLeft = BOUGHT_FREE_SPINS;
        _startingBonusGame = true;
        Play(SoundType::HotFreeSpins_Voice);
        Hud(_c).SetAllButtonsInteractablity(false);
        // Opens at once, without the delay that a bonus won on the board gets.
        OpenBonusGame();
    });
    return true;
}

float SlotsMachineController::BonusGamePriceOf(int betIndex) const
{
    // An index outside the list gives 0, which also covers the time before the bets are known.
    if (betIndex < 0 || betIndex >= static_cast<int>(_featureDropDiscount.size())) return 0.0f;
    return _featureDropDiscount[static_cast<std::size_t>(betIndex)];
}

void SlotsMachineController::ResetBonusGamePrice()
{
    if (_featureDropDiscount.empty()) return;
    const auto index = static_cast<std::size_t>(_currentBetIndex);
    _featureDropDiscount[index] = _deafaultfeatureDropDiscount[index];
    _currentBonusGamePrice = _featureDropDiscount[index];
    FeatureBuyValueChangeHandler.Raise(_currentBonusGamePrice);
}

void SlotsMachineController::CheckWinLineForCoin(const std::vector<int>& frameCellSizes)
{
    // Nothing blown up means no coin, and the draw of a frame below needs at least one entry.
    if (frameCellSizes.empty()) return;
    if (_c.engine->Random().Range(0, 100) >= COIN_CHANCE) return;
    const auto frame = static_cast<std::size_t>(_c.engine->Random().Range(0, static_cast<int>(frameCellSizes.size())));
    const int cellSize = frameCellSizes[frame];
    Play(SoundType::Coin);
    OnCoinLaunched.Raise(frame);
    // On the machine group, so the discount still arrives if the next spin starts while the coin
    // is in flight.
    Delayed(
        COIN_GROW + COIN_FLIGHT, [this, cellSize] { OnCoinArrived(cellSize); }, false);
}

void SlotsMachineController::OnCoinArrived(int cellSize)
{
    auto drop = _c.bonusPrices.find(cellSize);
    if (drop == _c.bonusPrices.end()) {
        Engine::Log::Warning("Price with key:{} not found!", cellSize);
        return;
    }
    if (_featureDropDiscount.empty()) return;
    // The drop is scaled by the bet level: at a bet of 20 the price starts at 1000, and a drop
    // value of 0.5 takes off 10, leaving 990. It applies to the bet selected when the coin lands.
    const auto index = static_cast<std::size_t>(_currentBetIndex);
    // The price never goes below nothing.
    _featureDropDiscount[index] =
        std::max(0.0f, _featureDropDiscount[index] - drop->second * static_cast<float>(_currentBetLevel));
    _currentBonusGamePrice = _featureDropDiscount[index];
    FeatureBuyValueChangeHandler.Raise(_currentBonusGamePrice);
}

} // namespace Tarvolim::Cascade
