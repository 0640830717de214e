/*
 * Runs what follows a presented spin: its decisions, the reset after popups, the end of a
 * free-spin round with its total popup, and the win voice. FinishedSpinHandler clears
 * _afterSpinDone for the new presentation, so the decisions run once whether they come directly or
 * through a popup's closing. needToShowWinnerPopup carries a total popup that is due from the
 * round's end to the end of a line's blink or the last win popup's closing.
 */
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;

void SlotsMachineController::SetJackpotResultOpen()
{
    // With this setting the flag is not raised, so FinishedSpinHandler is not made to wait for a
    // jackpot popup's closing.
    if (_context.def.jackpotWinStopsAutospin) {
        Hud([](ISlotMachineHud& h) { h.StopAutospins(); });
        return;
    }
    isJackpotResultOpen = true;
}

void SlotsMachineController::FinishActionsAfterSpin(bool checkAndstartAutospin)
{
    // Once per presented spin, however many popups close.
    if (_afterSpinDone) return;
    _afterSpinDone = true;
    _feature->AfterSpin(checkAndstartAutospin);
    // Inside the settlement the spin's end (OnSpinDone) follows and tells the HUD itself.
    if (!_settlingSpin) Hud([](ISlotMachineHud& h) { h.AfterSpinDecided(); });
}

void SlotsMachineController::FinishAfterPopups(bool fromPopup, bool checkAndstartAutospin)
{
    // The decisions come first because they may still read the multiplier and freeSpin of the spin
    // just shown; the reset below would take those away.
    FinishActionsAfterSpin(checkAndstartAutospin);
    if (fromPopup && !IsFreeSeries()) {
        _multiplier = 1;
        if (!_feature->BonusFeatureOn()) freeSpin = false;
    }
}

void SlotsMachineController::ShowFreeSpinsWinnerPopup()
{
    ResetLineSequence();
    needToShowWinnerPopup = false;
    Hud([](ISlotMachineHud& h) { h.ShowWinnerPopup(); });
}

void SlotsMachineController::EndClientFreeSpinRound()
{
    Engine::Log::Info("FREEEEEEEEEEE FINISHED!");
    _freeSpinsLeft = -1;
    GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup);
    StopSound("FreeGameBackground");
    OnFreeSpinsUpdated.Raise(-1);
    needToShowWinnerPopup = true;
    autoSpin = false;
    Hud([](ISlotMachineHud& h) { h.SetAfterFreeSpinsState(); });
    // With win lines the popup waits, and EndOfLineBlink opens it after a blink. Without lines no
    // blink comes, so it has to open here.
    if (!_lastSpinResult || _lastSpinResult->winLines.empty()) ShowRoundEndWinnerPopup();
}

void SlotsMachineController::ShowRoundEndWinnerPopup()
{
    needToShowWinnerPopup = false;
    // Inside the spin's settlement its own win is not counted yet.
    if (_settlingSpin && _context.def.winnerPopupCountsLastSpin) {
        _winnerPopupDue = true;
        return;
    }
    Hud([](ISlotMachineHud& h) { h.ShowWinnerPopup(); });
}

void SlotsMachineController::PlayWinFrameSound()
{
    const int lines = _lastSpinResult ? static_cast<int>(_lastSpinResult->winLines.size()) : 0;
    if (_winSoundCounter % 4 == 0 && _winSoundLineId < lines) {
        // The line's last symbol that is neither the bonus symbol nor one the voice passes over.
        const auto& cells = _lastSpinResult->winLines[static_cast<std::size_t>(_winSoundLineId)].winnersIcons;
        const auto& skips = _context.def.winVoiceSkips;
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            const bool bonus = it->num == _context.def.bonusSymbol && !_context.def.winVoiceTakesBonusSymbol;
            if (!bonus && std::find(skips.begin(), skips.end(), it->num) == skips.end()) {
                _winSoundLayerIndex = it->num;
                break;
            }
        }
        if (!_feature->FreeSpinLookOn() && !IsSpinning && (!autoSpin || _freeSpinsLeft > 0) && _context.sound) {
            _context.sound->PlaySubSoundUnlessPlaying("WinFrame", fmt::format("/SlotItem_Layer{}", _winSoundLayerIndex + 1));
        }
        // The index stops at the line count and does not wrap: with two lines it goes 0, 1, 2, and
        // at 2 the test above fails.
        _winSoundLineId = std::min(_winSoundLineId + 1, lines);
    }
    ++_winSoundCounter;
}

} // namespace Tarvolim::Slots
