// The server-trigger family's free spins: the result's bonus flag grants the round, the
// announcement shows the bonus symbols animated, the round plays itself at the family's
// multiplier and ends with the total popup.
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/ServerFreeSpins.h"
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

#include <fmt/format.h>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

namespace {
constexpr std::string_view SHELL_TEMPLATE = "prefabs/ui/shellview";
constexpr float SHELL_FRAMES_PER_SECOND = 6.0f;
} // namespace

void SlotsMachineController::SetJackpotResultOpen()
{
    if (_context.def.jackpotWinStopsAutospin) {
        Hud([](ISlotMachineHud& h) { h.StopAutospins(); });
        return;
    }
    isJackpotResultOpen = true;
}

// The last object in the list is the counterpart of the others and gets the opposite state. With
// three objects and round true, the first two are on and the third is off; with round false it is
// the other way round.
void SlotsMachineController::SetFreeSpinObjects(bool round)
{
    for (std::size_t i = 0; i < _freeSpinObjects.size(); ++i) {
        if (Engine::SceneObject* o = _freeSpinObjects[i].Get()) o->SetActive(i + 1 < _freeSpinObjects.size() ? round : !round);
    }
}

void SlotsMachineController::OnServerBonusFlag(const SpinResultData& data)
{
    // A second result for the same spin replaces the first; its spins are not added twice.
    if (_serverFlagCounted) return;
    // Set before the result is looked at, so a flag that grants nothing also uses up the spin's
    // one count.
    _serverFlagCounted = true;
    const FreeSpinRound before{_freeSpinsLeft, _currentMaxFreeSpins, _multiplier, _slotsServer.IsBonusGame};
    const FreeSpinRound after = ApplyServerBonusFlag(_context.def, before, static_cast<int>(data.shellInfo.size()));
    if (!after.isBonusGame) return;
    _freeSpinsLeft = after.freeSpinsLeft;
    _currentMaxFreeSpins = after.currentMaxFreeSpins;
    _multiplier = after.multiplier;
    _slotsServer.IsBonusGame = true;
    autoSpin = false;
    // Clearing this makes a grant inside a running round count as pending again: CheckOnBonusGame
    // then announces it instead of returning early, and RunBonusGame goes through its start branch
    // once more.
    _bonusGameOn = false;
}

// True between the grant in OnServerBonusFlag and the moment RunBonusGame sets _bonusGameOn, that
// is, while the announcement is still due or showing.
bool SlotsMachineController::FreeSpinRoundPending() const
{
    return _slotsServer.IsBonusGame && !_bonusGameOn && _freeSpinsLeft > 0;
}

void SlotsMachineController::ServerTriggerAfterSpin(bool checkAndstartAutospin)
{
    // Has to come before the autoSpin tests below: with free spins left it sets autoSpin, and
    // those tests then see the round's value and not the one OnServerBonusFlag cleared.
    if (_slotsServer.IsBonusGame) CheckOnBonusGame();
    // The announcement keeps the buttons off until the round's first free spin starts.
    if (!FreeSpinRoundPending()) Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    if (checkAndstartAutospin) {
        AddAutospinToSequence();
        if (!autoSpin) return;
    }
    if (autoSpin) Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(false); });
}

void SlotsMachineController::CheckOnBonusGame()
{
    if (_freeSpinsLeft < 1) return;
    autoSpin = true;
    // A running round goes on through autospin.
    if (_bonusGameOn) return;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    _isStartingFreeSpins = true;
    PlaySound("HotFreeSpins_Voice");
    // Cells covered by an earlier announcement get their sprites back before new ones are covered;
    // otherwise the old copies would stay on top and both lists would mix two announcements.
    ResetShells();
    const Engine::SceneObject* view = _context.assets.Template(SHELL_TEMPLATE);
    // Fewer than two shells leave the reels as they are; the voice, the button lock and the delay
    // below still run.
    if (_lastSpinResult && _lastSpinResult->shellInfo.size() >= 2) {
        for (const SpinResultWinItem& shell : _lastSpinResult->shellInfo) {
            SlotsItem* item = GetNearestSlotItemById(shell.col, shell.pos);
            Engine::SceneObject* cell = item ? item->selfObject.Get() : nullptr;
            if (!cell) continue;
            if (view) {
                Engine::SceneObject& copy = _context.engine->Scenes().Instantiate(*view, cell);
                if (auto* animation = copy.GetComponent<AnimationSequence>()) {
                    // The frame sets are keyed by symbol number plus one, so symbol 7 looks up key
                    // 8. Without an entry the copy keeps the frames it came with.
                    if (auto it = AnimationFrames.find(shell.num + 1); it != AnimationFrames.end()) {
                        animation->LoadFrames(it->second);
                    }
                    animation->Play(SHELL_FRAMES_PER_SECOND, true, 0);
                }
                _shellViews.emplace_back(&copy);
            }
            // The cell's own symbol is hidden under the animated copy, and the cell is remembered
            // so that ResetShells can show it again. item cannot be null here, since cell was
            // taken from it.
            if (Engine::SpriteRenderer* sprite = item->spriteRenderer()) sprite->SetEnabled(false);
            _shellCovered.emplace_back(cell);
        }
    }
    Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(false);
        h.SetAutospinInteractability();
    });
    // A delayed start left from an earlier announcement would call RunBonusGame a second time, so
    // it is dropped before the new one is set.
    KillSequence(_bonusGameSequence);
    _bonusGameSequence = DoActionDelayed(_context.def.freeSpinAnnouncementDelay, [this] {
        // The handle is emptied before the round starts, so nothing that RunBonusGame sets off can
        // kill the sequence whose callback is still executing.
        _bonusGameSequence = {};
        RunBonusGame();
    });
}

void SlotsMachineController::RunBonusGame()
{
    Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(true);
        h.SetGeneralButtonsInteractablity(false);
        h.SetAutospinInteractability();
    });
    Engine::Log::Warning("RunBonusGame");
    Engine::Log::Warning("{}", _bonusGameOn ? "True" : "False");
    // The music and the button change belong to the round's start, so this test must come before
    // _bonusGameOn is set below.
    if (!_bonusGameOn) {
        Hud([](ISlotMachineHud& h) {
            h.ChangeSpinButtonsState(true);
            h.SetAutospinInteractability();
        });
        PlaySound("FreeGameBackground", {true, 1.0f, 0.0f});
    }
    _bonusGameOn = true;
    SetFreeSpinObjects(_freeSpinsLeft > 0);
    OnFreeSpinsUpdated.Raise(_freeSpinsLeft);
    autoSpin = true;
    freeSpin = true;
    Run(true);
}

// Puts the round's state back to idle, where -1 means no round, unlike 0, which EndOfLineBlink
// treats separately. needToShowWinnerPopup is raised first and taken back below if the last spin
// has no lines; with lines, the popup opens after a line's blink or after the last win popup
// closes.
void SlotsMachineController::EndServerFreeSpins()
{
    GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup);
    needToShowWinnerPopup = true;
    _multiplier = 1;
    _freeSpinsLeft = -1;
    freeSpin = false;
    autoSpin = false;
    _bonusGameOn = false;
    SetFreeSpinObjects(false);
    StopSound("FreeGameBackground");
    Hud([](ISlotMachineHud& h) { h.SetAfterFreeSpinsState(); });
    _slotsServer.IsBonusGame = false;
    OnFreeSpinsUpdated.Raise(-1);
    if (!_lastSpinResult || _lastSpinResult->winLines.empty()) {
        needToShowWinnerPopup = false;
        Hud([](ISlotMachineHud& h) { h.ShowWinnerPopup(); });
    }
}

void SlotsMachineController::PlayWinFrameSound()
{
    const int lines = _lastSpinResult ? static_cast<int>(_lastSpinResult->winLines.size()) : 0;
    if (_winSoundCounter % 4 == 0 && _winSoundLineId < lines) {
        // The line's last symbol that is neither the bonus symbol nor one the voice passes over.
        const auto& cells = _lastSpinResult->winLines[static_cast<std::size_t>(_winSoundLineId)].winnersIcons;
        const auto& skips = _context.def.winVoiceSkips;
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            if (it->num != _context.def.bonusSymbol && std::find(skips.begin(), skips.end(), it->num) == skips.end()) {
                // If the line holds nothing but skipped symbols, the index of an earlier line
                // stays and is the one voiced. Symbol 2 gives the sub-name "/SlotItem_Layer3".
                _winSoundLayerIndex = it->num;
                break;
            }
        }
        if (!_bonusGameOn && !IsSpinning && (!autoSpin || _freeSpinsLeft > 0) && _context.sound) {
            _context.sound->PlaySubSoundUnlessPlaying("WinFrame", fmt::format("/SlotItem_Layer{}", _winSoundLayerIndex + 1));
        }
        _winSoundLineId = std::min(_winSoundLineId + 1, lines);
    }
    ++_winSoundCounter;
}

// Undoes the announcement's covering: the copies are destroyed and the cells' sprites switched on
// again. Both lists hold references that are checked first, so objects that went away in the
// meantime are skipped, and a call with empty lists does nothing.
void SlotsMachineController::ResetShells()
{
    for (auto& view : _shellViews) {
        if (Engine::SceneObject* o = view.Get()) _context.engine->Scenes().DestroyImmediate(*o);
    }
    _shellViews.clear();
    for (auto& cell : _shellCovered) {
        if (Engine::SceneObject* o = cell.Get()) {
            if (auto* sprite = o->GetComponent<Engine::SpriteRenderer>()) sprite->SetEnabled(true);
        }
    }
    _shellCovered.clear();
}

} // namespace Tarvolim::Slots
