#include "games/slots/payline/SlotsMachineController.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

std::vector<int> SlotsMachineController::CheckForScatteredBonusItems(int amount, bool returnInverted) const
{
    std::vector<int> counting;
    const auto windows = GetNearResultMatrix();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto& w = windows[i];
        if (w.size() == 3 && ReelGeometry::CountsBonus({w[0], w[1], w[2]}, _context.def.bonusSymbol)) {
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

bool SlotsMachineController::CheckAndStartBonusGame()
{
    const std::vector<int> respin = CheckForScatteredBonusItems(2, true);
    const std::vector<int> stops = _lastSpinResult ? _lastSpinResult->resultMatrix : std::vector<int>{};
    for (std::size_t i = 0; i < _resultLine.size(); ++i) _resultLine[i] = i < stops.size() ? stops[i] : -1;
    _bonusLine = _defaultBonusLine;
    for (std::size_t i = 0; i < _resultLineForClient.size(); ++i) {
        _resultLineForClient[i] = i < stops.size() ? stops[i] : -1;
    }
    const std::size_t reels = _columnItems.size();
    if (reels >= 2 && respin.size() == reels - 2) {
        Engine::Log::Info("IT IS BONUS GAME!!! Columns: {}", respin.size());
        _wasAutoSpin = autoSpin;
        autoSpin = false;
        freeSpin = true;
        _slotsServer.IsBonusGame = true;
        Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(false); });
        _bonusLine.fill(1);
        for (int reel : respin) {
            const std::size_t r = static_cast<std::size_t>(reel);
            if (r < _resultLineForClient.size()) _resultLineForClient[r] = -1;
            if (r < _bonusLine.size()) _bonusLine[r] = 0;
        }
        _bonusCells.clear();
        if (_lastSpinResult) {
            for (const SpinResultWinItem& shell : _lastSpinResult->shellInfo) {
                Engine::Log::Info("SHELL = {}, col: {}", shell.pos, shell.col);
                if (SlotsItem* item = GetNearestSlotItemById(shell.col, shell.pos)) _bonusCells.push_back(item);
            }
        }
        GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
        KillSequence(_bonusGameSequence);
        _bonusGameSequence = DoActionDelayed(bonusspinDelay, [this] { StartBonusGame(); });
        return true;
    }
    _resultLine = _defaultResultLine;
    _resultLineForClient.assign(_resultLineForClient.size(), -1);
    return false;
}

void SlotsMachineController::StartBonusGame()
{
    _bonusGameSequence = {};
    for (auto& c : _columnItems) c->SetShadowState(true);
    for (SlotsItem* item : _bonusCells) item->SetBonusGameAnimationState(true);
    for (std::size_t i = 0; i < _columnItems.size() && i < _resultLineForClient.size(); ++i) {
        if (_resultLineForClient[i] == -1) _columnItems[i]->SetShadowState(false);
    }
    Run(true);
}

bool SlotsMachineController::CheckAndStartFreeSpins()
{
    const std::vector<int> counting = CheckForScatteredBonusItems(3, false);
    if (_freeSpinsLeft < 0) StopSound("FreeGameBackground");
    if (counting.size() < 3) return false;
    _multiplier = _context.def.freeSpinMultiplier;
    _freeSpinsLeft = (_freeSpinsLeft == -1 || _freeSpinsLeft == 0) ? _context.def.freeSpins
                                                                   : _freeSpinsLeft + _context.def.freeSpinsRetrigger;
    _currentMaxFreeSpins = _freeSpinsLeft;
    autoSpin = true;
    freeSpin = true;
    _freeGameFinished = false;
    _isStartingFreeSpins = true;
    Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(false); });
    KillSequence(_autoSpinsSequence);
    const bool won = _lastSpinResult && _lastSpinResult->totalReward > 0.0;
    // Not kept: nothing cancels the start of an awarded series.
    DoActionDelayed(won ? 2.0f : 0.0f, [this] { StartFreeSpins(); });
    return true;
}

void SlotsMachineController::StartFreeSpins()
{
    StopSound("FreeGameBackground");
    PlaySound("FreeSpinsStart", {false, 0.8f, 0.0f});
    _additionalAutoSpinDelay = 2.0f;
    ResetLineSequence();
    RunDelayed();
    for (auto& column : _columns) {
        for (auto& cell : column) {
            if (cell->number != _context.def.bonusSymbol) continue;
            cell->setCurrentScaleCycle(2);
            cell->KillTweens();
            cell->PlayScaleUp();
        }
    }
    const float delay = _additionalAutoSpinDelay;
    DoActionDelayed(delay, [this, delay] { PlaySound("FreeGameBackground", {true, 1.0f, delay}); });
}

std::array<int, 5> SlotsMachineController::GetCurrentResultLine() const
{
    std::array<int, 5> out{-1, -1, -1, -1, -1};
    for (std::size_t reel = 0; reel < _columns.size() && reel < out.size(); ++reel) {
        if (reel < _resultLineForClient.size() && _resultLineForClient[reel] != -1) {
            out[reel] = _resultLineForClient[reel];
            continue;
        }
        float best = 0.0f;
        bool found = false;
        for (const auto& cell : _columns[reel]) {
            Engine::Transform* t = cell->selfTransform();
            if (!t) continue;
            const float distance = std::fabs(t->Position().y - (_columnItems[reel]->Transform()
                                                                     ? _columnItems[reel]->Transform()->Position().y
                                                                     : 0.0f));
            if (!found || distance < best) {
                best = distance;
                found = true;
                out[reel] = cell->posNum;
            }
        }
    }
    return out;
}

void SlotsMachineController::FinishActionsAfterSpin(bool checkAndstartAutospin)
{
    // Once per presented spin, however many popups close.
    if (_afterSpinDone) return;
    _afterSpinDone = true;
    if (ServerTrigger()) {
        ServerTriggerAfterSpin(checkAndstartAutospin);
        return;
    }

    Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    if (_slotsServer.IsBonusGame) {
        _slotsServer.IsBonusGame = false;
        GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup);
        _wasBonusGame = true;
    } else {
        _slotsServer.IsBonusGame = CheckAndStartBonusGame();
    }
    const bool started = !_slotsServer.IsBonusGame && CheckAndStartFreeSpins();
    const bool closeAfterBonus = _freeGameFinished && _wasBonusGame;
    if (freeSpin) _freeGameFinished = _wasFreeGame && _freeSpinsLeft < 1;
    if (_wasBonusGame) {
        _wasBonusGame = false;
        if (IsFreeSeries()) {
            autoSpin = true;
            if (_freeSpinsLeft != 0) {
                StopSound("FreeGameBackground");
                PlaySound("FreeGameBackground", {true, 1.0f, 0.0f});
            }
        } else if (_wasAutoSpin) {
            autoSpin = true;
        }
        if (!closeAfterBonus && autoSpin && !started && !_freeGameFinished) {
            Engine::Log::Info("Running after bonus game");
            RunDelayed();
        }
    }
    if (Engine::SceneObject* border = _freeSpinsBorder.Get()) border->SetActive(_freeSpinsLeft > 0);
    if (!started) OnFreeSpinsUpdated.Raise(_freeSpinsLeft);
    if (closeAfterBonus || (_freeSpinsLeft <= 0 && _freeGameFinished && !_slotsServer.IsBonusGame)) {
        _freeGameFinished = false;
        _wasBonusGame = false;
        _wasFreeGame = false;
        Engine::Log::Info("FREEEEEEEEEEE FINISHED!");
        _freeSpinsLeft = -1;
        GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup);
        StopSound("FreeGameBackground");
        OnFreeSpinsUpdated.Raise(-1);
        needToShowWinnerPopup = true;
        autoSpin = false;
        Hud([](ISlotMachineHud& h) { h.SetAfterFreeSpinsState(); });
        if (!_lastSpinResult || _lastSpinResult->winLines.empty()) {
            needToShowWinnerPopup = false;
            Hud([](ISlotMachineHud& h) { h.ShowWinnerPopup(); });
        }
    }
    const bool armed = _slotsServer.IsBonusGame;
    if (!started) {
        Hud([armed, this](ISlotMachineHud& h) {
            h.SetAllButtonsInteractablity(!armed);
            h.SetGeneralButtonsInteractablity(!autoSpin && !armed);
        });
    }
    if (autoSpin) {
        // Free spins just awarded start through their own delayed run, never here as well.
        if (checkAndstartAutospin && !started) AddAutospinToSequence();
    } else if (!armed) {
        Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(true); });
    }
}

void SlotsMachineController::FinishAfterPopups(bool fromPopup, bool checkAndstartAutospin)
{
    FinishActionsAfterSpin(checkAndstartAutospin);
    if (fromPopup && !IsFreeSeries()) {
        _multiplier = 1;
        if (!_slotsServer.IsBonusGame) freeSpin = false;
    }
}

void SlotsMachineController::RunDelayed()
{
    KillSequence(_delayedRunSequence);
    _delayedRunSequence = DoActionDelayed(_additionalAutoSpinDelay + autospinDelay, [this] {
        _delayedRunSequence = {};
        if (_freeSpinsLeft > 0) {
            Hud([](ISlotMachineHud& h) {
                h.SetAllButtonsInteractablity(true);
                h.SetGeneralButtonsInteractablity(false);
            });
        }
        Run(true);
    });
}

void SlotsMachineController::ShowFreeSpinsWinnerPopup()
{
    ResetLineSequence();
    needToShowWinnerPopup = false;
    Hud([](ISlotMachineHud& h) { h.ShowWinnerPopup(); });
}

} // namespace Tarvolim::Slots
