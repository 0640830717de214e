// The respin family's features: the client finds two bonus reels and re-spins the others
// once, and counts a round of free spins from three bonus reels.
#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::GameInfoType;
using Ondrith::Common::Payload;

// Both client lines start at -1 per reel, which stands for no stop, so ReelHeld is false
// everywhere until a re-spin is armed.
ClientRespinFeature::ClientRespinFeature(SlotsMachineController& machine) : _m(machine)
{
    // The clamp comes before the cast: a negative reel count turned straight into size_t would ask
    // for an enormous vector.
    const std::size_t reels = static_cast<std::size_t>(std::max(0, _m.Def().reelCount));
    _resultLine.assign(reels, -1);
    _bonusLine.assign(reels, 0);
    _resultLineForClient.assign(reels, -1);
}

// Both tweens run callbacks that capture this, so neither may outlive the feature.
ClientRespinFeature::~ClientRespinFeature()
{
    _bonusGameSequence.Kill();
    _delayedRunSequence.Kill();
}

// Zero still counts as a round, because CountFreeSpin lowers the counter before the spin plays:
// the last free spin runs with 0 left. A negative count means no round.
bool ClientRespinFeature::InFreeSpinRound() const { return _m.FreeSpinsLeft() >= 0; }

bool ClientRespinFeature::FreeSpinLookOn() const { return _m.FreeSpinsLeft() >= 0; }

// A reel is held exactly when the client keeps a stop for it. An index outside the line answers
// false.
bool ClientRespinFeature::ReelHeld(int reel) const
{
    return reel >= 0 && static_cast<std::size_t>(reel) < _resultLineForClient.size() &&
           _resultLineForClient[static_cast<std::size_t>(reel)] != -1;
}

void ClientRespinFeature::OnSpinStarting()
{
    // Restarts the wait that Update counts. The member begins at its maximum, so nothing is waited
    // for before the first spin.
    _currentBonusBetRequestDelay = 0.0f;
    _sentBonusGameBetRequest = false;
    // CountFreeSpin raises this again for a counted spin only, so it stays false through a
    // re-spin. AfterSpin relies on that difference.
    _wasFreeGame = false;
    if (_respinArmed) {
        _m.StopSound("FreeGameBackground");
        if (_m.Def().sounds.backgroundMusic) _m.StopSound("Background");
        _m.StopSound("BonusGame");
        _m.PlaySound("BonusGame", {true, 1.0f, 0.0f});
        _m.Hud([](ISlotMachineHud& h) { h.SetSpinButtonsInteractability(false, true); });
        GameHolderTool::SetDataByType(DataType::GameInfoPopup,
                                      Payload{std::int32_t{static_cast<std::int32_t>(GameInfoType::FreeSpin)},
                                              _m.Def().messageBonusGame});
    }
    _m._spinAnimationSpeed = _respinArmed ? bonusGameSpinAnimationSpeed : defaultSpinAnimationSpeed;
}

// The counter drops at the start of the spin: with 1 left, the last spin plays at 0 and AfterSpin
// then sees _wasFreeGame together with a count below 1.
void ClientRespinFeature::CountFreeSpin()
{
    // A re-spin inside a round is not one of its free spins.
    if (_m.IsFreeSeries() && !_respinArmed) {
        _wasFreeGame = true;
        --_m._freeSpinsLeft;
        _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
    }
}

// For a re-spin, bonusLine holds 1 for a held reel and 0 for a spinning one, while resultLine
// holds the stops read by BeforeBetSent.
void ClientRespinFeature::FillBetState(BetRequestState& state) const
{
    state.resultLine = _resultLine;
    state.bonusLine = _bonusLine;
}

// The line is read at the moment of sending, since the free reels are still moving. FillBetState
// copies _resultLine, so it has to run after this for the bet to carry the fresh stops.
void ClientRespinFeature::BeforeBetSent()
{
    if (!_respinArmed) return;
    _resultLine = GetCurrentResultLine();
    // Keeps Update and OnStopPressed from sending a second bet for the same re-spin.
    _sentBonusGameBetRequest = true;
}

void ClientRespinFeature::Update(float deltaTime)
{
    // The timer stops growing once it reaches the limit, so it passes 3.8 by less than one frame.
    if (_currentBonusBetRequestDelay < MAX_BONUS_BET_REQUEST_DELAY) _currentBonusBetRequestDelay += deltaTime;
    // The re-spin's bet leaves once the reels have spun a while, unless the stop button sent it.
    if (_m.IsSpinning && _respinArmed && !_sentBonusGameBetRequest &&
        _currentBonusBetRequestDelay >= MAX_BONUS_BET_REQUEST_DELAY) {
        // Relies on BeforeBetSent raising _sentBonusGameBetRequest. While that flag stays down,
        // this is reached again on each later frame of the spin.
        _m.SendBetRequest();
    }
}

// During a re-spin the press is taken even when the bet has already left. It only brings the bet
// forward and does not stop the reels here.
bool ClientRespinFeature::OnStopPressed()
{
    if (!_respinArmed) return false;
    if (_m.IsSpinning && !_sentBonusGameBetRequest) _m.SendBetRequest();
    return true;
}

// Holds the bet back only while an armed re-spin is still inside its wait, for instance at 2.0 of
// 3.8 seconds. Update sends it when the wait ends.
bool ClientRespinFeature::MaySendBetOnReconnect() const
{
    return !(_respinArmed && !_sentBonusGameBetRequest && _currentBonusBetRequestDelay < MAX_BONUS_BET_REQUEST_DELAY);
}

void ClientRespinFeature::OnPresentationStart() { ResetColumnsForBonusGame(); }

void ClientRespinFeature::OnPresentationReset()
{
    _m.KillSequence(_delayedRunSequence);
    _m.KillSequence(_bonusGameSequence);
}

// Undoes what CheckAndStartBonusGame and StartBonusGame set on the reels, keeping the lines'
// lengths. _respinArmed stays up, because AfterSpin still has to learn that this spin was the
// re-spin.
void ClientRespinFeature::ResetColumnsForBonusGame()
{
    _m.StopSound("BonusGame");
    _resultLine.assign(_resultLine.size(), -1);
    _resultLineForClient.assign(_resultLineForClient.size(), -1);
    _bonusLine.assign(_bonusLine.size(), 0);
    for (auto& c : _m._columnItems) c->SetShadowState(false);
}

// With five reels, bonus symbols on 0 and 3 and an amount of 2, this gives {0, 3}, or {1, 2, 4}
// inverted. Too few counting reels give an empty list in both modes, not the full list of others.
std::vector<int> ScatteredBonusReels(const SlotsMachineController& machine, int amount, bool returnInverted)
{
    std::vector<int> counting;
    const auto windows = machine.GetNearResultMatrix();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto& w = windows[i];
        // A window that does not hold three symbols never counts, so its reel lands among the
        // others.
        if (w.size() == 3 && ReelGeometry::CountsBonus({w[0], w[1], w[2]}, machine.Def().bonusSymbol)) {
            counting.push_back(static_cast<int>(i));
        }
    }
    if (static_cast<int>(counting.size()) < amount) return {};
    if (!returnInverted) return counting;
    std::vector<int> others;
    for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
        if (std::find(counting.begin(), counting.end(), i) == counting.end()) others.push_back(i);
    }
    return others;
}

std::vector<int> ClientRespinFeature::CheckForScatteredBonusItems(int amount, bool returnInverted) const
{
    return ScatteredBonusReels(_m, amount, returnInverted);
}

// Fills the lines from the last result first and then opens the reels that spin again. When no
// re-spin follows, the lines are cleared at the end, so the next spin finds no reel held.
bool ClientRespinFeature::CheckAndStartBonusGame()
{
    const std::vector<int> respin = CheckForScatteredBonusItems(2, true);
    const auto& last = _m.LastSpinResult();
    const std::vector<int> stops = last ? last->resultMatrix : std::vector<int>{};
    // A missing or short result leaves -1 for the reels it does not cover.
    for (std::size_t i = 0; i < _resultLine.size(); ++i) _resultLine[i] = i < stops.size() ? stops[i] : -1;
    _bonusLine.assign(_bonusLine.size(), 0);
    for (std::size_t i = 0; i < _resultLineForClient.size(); ++i) {
        _resultLineForClient[i] = i < stops.size() ? stops[i] : -1;
    }
    const std::size_t reels = _m._columnItems.size();
    // Narrows "at least two" to exactly two: on five reels, three bonus reels leave 2 others, not
    // 3, and that case is left to CheckAndStartFreeSpins.
    if (reels >= 2 && respin.size() == reels - 2) {
        Engine::Log::Info("IT IS BONUS GAME!!! Columns: {}", respin.size());
        // Autospin is switched off because the feature starts the re-spin itself. AfterSpin turns
        // it back on from this copy, or unconditionally inside a free series.
        _wasAutoSpin = _m.autoSpin;
        _m.autoSpin = false;
        _m.freeSpin = true;
        _respinArmed = true;
        _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(false); });
        // All reels are marked as held, then the spinning ones are cleared. With {1, 2, 4}
        // spinning, _bonusLine becomes 1, 0, 0, 1, 0 and only reels 0 and 3 keep a client stop.
        _bonusLine.assign(_bonusLine.size(), 1);
        for (int reel : respin) {
            const std::size_t r = static_cast<std::size_t>(reel);
            if (r < _resultLineForClient.size()) _resultLineForClient[r] = -1;
            if (r < _bonusLine.size()) _bonusLine[r] = 0;
        }
        // These pointers are borrowed from the reels and gathered anew for each re-spin. A shell
        // without a matching item is skipped.
        _bonusCells.clear();
        if (last) {
            for (const SpinResultWinItem& shell : last->shellInfo) {
                Engine::Log::Info("SHELL = {}, col: {}", shell.pos, shell.col);
                if (SlotsItem* item = _m.GetNearestSlotItemById(shell.col, shell.pos)) _bonusCells.push_back(item);
            }
        }
        GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
        _m.KillSequence(_bonusGameSequence);
        _bonusGameSequence = _m.DoActionDelayed(_m.Def().timings.respinDelay, [this] { StartBonusGame(); });
        return true;
    }
    _resultLine.assign(_resultLine.size(), -1);
    _resultLineForClient.assign(_resultLineForClient.size(), -1);
    return false;
}

void ClientRespinFeature::StartBonusGame()
{
    // The handle is dropped before RunFeatureSpin, because the new spin resets the presentation
    // and OnPresentationReset would otherwise kill the sequence that is running this callback.
    _bonusGameSequence = {};
    // Every reel is shaded first and the spinning ones are then lit again, so the shade ends up on
    // the held reels alone.
    for (auto& c : _m._columnItems) c->SetShadowState(true);
    for (SlotsItem* item : _bonusCells) item->SetBonusGameAnimationState(true);
    for (std::size_t i = 0; i < _m._columnItems.size() && i < _resultLineForClient.size(); ++i) {
        if (_resultLineForClient[i] == -1) _m._columnItems[i]->SetShadowState(false);
    }
    _m.RunFeatureSpin();
}

// AfterSpin also asks this after a re-spin, so a bonus symbol landing there can complete the
// three.
bool ClientRespinFeature::CheckAndStartFreeSpins()
{
    const std::vector<int> counting = CheckForScatteredBonusItems(3, false);
    if (_m._freeSpinsLeft < 0) _m.StopSound("FreeGameBackground");
    if (counting.size() < 3) return false;
    const PaylineDef& def = _m.Def();
    _m._multiplier = def.freeSpinMultiplier;
    // At -1 or 0 a full round begins, even on a round's last spin. Otherwise the retrigger is
    // added: 4 left and a retrigger of 5 give 9.
    _m._freeSpinsLeft = (_m._freeSpinsLeft == -1 || _m._freeSpinsLeft == 0) ? def.freeSpins
                                                                          : _m._freeSpinsLeft + def.freeSpinsRetrigger;
    // The maximum becomes the spins now left, 9 in that case, not the total played over the round.
    _m._currentMaxFreeSpins = _m._freeSpinsLeft;
    _m.autoSpin = true;
    _m.freeSpin = true;
    _freeGameFinished = false;
    _m._isStartingFreeSpins = true;
    _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(false); });
    // An autospin already queued would start a spin ahead of the round's own delayed start.
    _m.KillSequence(_m._autoSpinsSequence);
    const auto& last = _m.LastSpinResult();
    const bool won = last && last->totalReward > 0.0;
    // Not kept: nothing cancels the start of an awarded series.
    _m.DoActionDelayed(won ? def.timings.freeSpinsStartAfterWin : 0.0f, [this] { StartFreeSpins(); });
    return true;
}

void ClientRespinFeature::StartFreeSpins()
{
    _m.StopSound("FreeGameBackground");
    _m.PlaySound("FreeSpinsStart", {false, 0.8f, 0.0f});
    // Has to be set before RunDelayed, which adds it to the autospin delay: 2 and 0.5 seconds
    // start the first spin after 2.5.
    _additionalAutoSpinDelay = _m.Def().timings.freeSpinsFirstSpinDelay;
    _m.ResetLineSequence();
    // Scheduled after the line reset, because OnPresentationReset kills _delayedRunSequence and
    // would drop a run queued earlier.
    RunDelayed();
    for (auto& column : _m._columns) {
        for (auto& cell : column) {
            if (cell->number != _m.Def().bonusSymbol) continue;
            cell->setCurrentScaleCycle(2);
            // Ends the cell's running tweens first, so they do not work against the new scaling.
            cell->KillTweens();
            cell->PlayScaleUp();
        }
    }
    const float delay = _additionalAutoSpinDelay;
    _m.DoActionDelayed(delay, [this, delay] {
        _m.PlaySound("FreeGameBackground", {true, _m.Def().sounds.freeGameMusicVolume, delay});
    });
}

// A held reel gives its stored stop. A moving reel gives the posNum of the cell nearest its
// container's height: with the container at 0 and cells at 1.2, 0.3 and -0.6, the cell at 0.3 is
// taken. A reel without a usable cell stays -1.
std::vector<int> ClientRespinFeature::GetCurrentResultLine() const
{
    std::vector<int> out(_resultLine.size(), -1);
    const auto& columns = _m._columns;
    for (std::size_t reel = 0; reel < columns.size() && reel < out.size(); ++reel) {
        if (reel < _resultLineForClient.size() && _resultLineForClient[reel] != -1) {
            out[reel] = _resultLineForClient[reel];
            continue;
        }
        Engine::Transform* container = _m._columnItems[reel]->Transform();
        const float line = container ? container->Position().y : 0.0f;
        float best = 0.0f;
        bool found = false;
        for (const auto& cell : columns[reel]) {
            Engine::Transform* t = cell->selfTransform();
            if (!t) continue;
            const float distance = std::fabs(t->Position().y - line);
            // The strict comparison lets the first of two equally near cells win.
            if (!found || distance < best) {
                best = distance;
                found = true;
                out[reel] = cell->posNum;
            }
        }
    }
    return out;
}

// Settles the re-spin first, then the free spins, then whether the round ends, and last the
// buttons and autospin. Each step reads flags left by the one before, so the order matters.
void ClientRespinFeature::AfterSpin(bool checkAndstartAutospin)
{
    _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    if (_respinArmed) {
        // A finished re-spin is only disarmed and the check for a new one is skipped, so re-spins
        // do not chain.
        _respinArmed = false;
        GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup);
        _wasBonusGame = true;
    } else {
        _respinArmed = CheckAndStartBonusGame();
    }
    const bool started = !_respinArmed && CheckAndStartFreeSpins();
    // Reads _freeGameFinished as the previous spin left it, before the next line recomputes it. It
    // is true when the re-spin came from the round's last free spin, unless a new award has just
    // cleared the flag.
    const bool closeAfterBonus = _freeGameFinished && _wasBonusGame;
    if (_m.freeSpin) _freeGameFinished = _wasFreeGame && _m._freeSpinsLeft < 1;
    if (_wasBonusGame) {
        _wasBonusGame = false;
        if (_m.IsFreeSeries()) {
            _m.autoSpin = true;
            if (_m._freeSpinsLeft != 0) {
                _m.StopSound("FreeGameBackground");
                _m.PlaySound("FreeGameBackground", {true, _m.Def().sounds.freeGameMusicVolume, 0.0f});
            }
        } else if (_wasAutoSpin) {
            _m.autoSpin = true;
        }
        // A new award schedules its own run through StartFreeSpins, and a closing round gets none.
        if (!closeAfterBonus && _m.autoSpin && !started && !_freeGameFinished) {
            Engine::Log::Info("Running after bonus game");
            RunDelayed();
        }
    }
    _m.ShowFreeSpinDecorations(_m._freeSpinsLeft > 0);
    if (!started) _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
    const bool roundOver = closeAfterBonus && _m.Def().roundEndsWithItsLastRespin;
    // A re-spin won on the last free spin keeps the round open here until it has played.
    if (roundOver || (_m._freeSpinsLeft <= 0 && _freeGameFinished && !_respinArmed)) {
        _freeGameFinished = false;
        _wasBonusGame = false;
        _wasFreeGame = false;
        _m.EndClientFreeSpinRound();
    }
    const bool armed = _respinArmed;
    if (!started) {
        _m.Hud([armed, this](ISlotMachineHud& h) {
            h.SetAllButtonsInteractablity(!armed);
            h.SetGeneralButtonsInteractablity(!_m.autoSpin && !armed);
        });
    }
    if (_m.autoSpin) {
        // Free spins just awarded start through their own delayed run, never here as well.
        if (checkAndstartAutospin && !started) _m.AddAutospinToSequence();
    } else if (!armed) {
        _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(true); });
    }
}

// Killing the earlier sequence leaves at most one delayed run pending.
void ClientRespinFeature::RunDelayed()
{
    _m.KillSequence(_delayedRunSequence);
    _delayedRunSequence =
        _m.DoActionDelayed(_additionalAutoSpinDelay + _m.Def().timings.autospinDelay, [this] {
            // Cleared before Run, since the spin it starts can reach OnPresentationReset, which
            // kills whatever this handle holds.
            _delayedRunSequence = {};
            // The count is read when the delay ends, not when the run was scheduled.
            if (_m._freeSpinsLeft > 0) {
                _m.Hud([](ISlotMachineHud& h) {
                    h.SetAllButtonsInteractablity(true);
                    h.SetGeneralButtonsInteractablity(false);
                });
            }
            _m.Run(true);
        });
}

} // namespace Tarvolim::Slots
