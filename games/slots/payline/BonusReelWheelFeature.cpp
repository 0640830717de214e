// Bonus reels counted by the client open a bonus page; during its round they add free games.
#include "games/slots/payline/BonusReelWheelFeature.h"

#include "engine/core/Log.h"
#include "games/slots/payline/SlotsMachineController.h"

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

BonusReelWheelFeature::BonusReelWheelFeature(SlotsMachineController& machine, BonusReelWheelSetup setup)
    : _m(machine), _setup(std::move(setup)), _shells(machine)
{}

// The delayed callback holds this object's address, so it must not outlive it.
BonusReelWheelFeature::~BonusReelWheelFeature() { _delayedRunSequence.Kill(); }

// _opening holds from the trigger until the prize arrives, so it also covers the wait in which no
// page is open yet.
bool BonusReelWheelFeature::SpinMayStart() const { return !_opening && !_m.BonusGames().IsOpen(); }

// Zero still counts as a round, because CountFreeSpin takes the last game off the count before
// AfterSpin deals with its end.
bool BonusReelWheelFeature::InFreeSpinRound() const { return _m.FreeSpinsLeft() >= 0; }

bool BonusReelWheelFeature::FreeSpinLookOn() const { return _m.FreeSpinsLeft() >= 0; }

// Marks the spin as a free game for AfterSpin. OnSpinStarting clears the mark, so it has to run
// before this.
void BonusReelWheelFeature::CountFreeSpin()
{
    if (!_m.IsFreeSeries()) return;
    _wasFreeGame = true;
    --_m._freeSpinsLeft;
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
}

void BonusReelWheelFeature::OnPresentationStart()
{
    _m.StopSound("BonusGame");
    for (auto& c : _m._columnItems) c->SetShadowState(false);
}

// Killing the wait would also drop the callback that leads to _opening being cleared, and
// SpinMayStart would then go on refusing spins.
void BonusReelWheelFeature::OnPresentationReset()
{
    // The page's opening goes with the presentation only while no page is on its way.
    if (!_opening) _m.KillSequence(_delayedRunSequence);
}

bool BonusReelWheelFeature::CheckAndStartFreeSpins()
{
    const std::vector<int> reels = ScatteredBonusReels(_m, _setup.bonusReels, false);
    if (!_m.IsFreeSeries()) _m.StopSound("FreeGameBackground");
    if (static_cast<int>(reels.size()) < _setup.bonusReels) return false;
    _wasBonusGame = true;
    CheckOnBonusGame();
    _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(false); });
    return true;
}

// A trigger inside a round only adds games: with 3 left of 10 and the default 5, it becomes 8 left
// of 15. Both flags are tested because bonusGame stays set after the first round, so freeSpin has
// to tell a running round from a past one. Otherwise the page opens after the delay.
void BonusReelWheelFeature::CheckOnBonusGame()
{
    if (_m.freeSpin && bonusGame) {
        if (_setup.logsRetrigger) Engine::Log::Info("FreeSpinsLeft add {}", _setup.retriggerSpins);
        _m._freeSpinsLeft += _setup.retriggerSpins;
        _m._currentMaxFreeSpins += _setup.retriggerSpins;
        _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
        return;
    }
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    _m.StopSound("BonusGame");
    _m.PlaySound(_setup.triggerMusic);
    // With autoplay off, AfterSpin returns before it can queue a spin behind the page; the prize
    // callback turns it on again.
    _m.autoSpin = false;
    _m.Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(false);
        h.SetAutospinInteractability();
    });
    _m.KillSequence(_delayedRunSequence);
    _m.ResetLineSequence();
    _opening = true;
    _delayedRunSequence = _m.DoActionDelayed(_setup.openDelay, [this] {
        _delayedRunSequence = {};
        OpenBonusGame();
    });
}

void BonusReelWheelFeature::OpenBonusGame()
{
    if (_setup.openingRemovesShells) _shells.Reset();
    // Runs from the host's Update once the page is gone. The prize has to be stored before
    // RunBonusGame, which announces the count and starts the first spin.
    const bool opened = _m.BonusGames().Open(_setup.page, [this](const BonusResult& prize) {
        _opening = false;
        SetBonusInfo(prize.freeSpins, prize.multiplier);
        _m.autoSpin = true;
        _m.freeSpin = true;
        RunBonusGame();
    });
    if (opened) return;
    // Without its page the trigger gives nothing and play goes back to the player.
    Engine::Log::Error("{}: no bonus page {}", _m.Def().identity.gameName, _setup.page);
    _opening = false;
    _m.Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(true);
        h.SetGeneralButtonsInteractablity(true);
    });
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{false});
}

// Replaces the old values rather than adding to them: a prize of 10 games at 3 leaves 10 of 10
// with multiplier 3.
void BonusReelWheelFeature::SetBonusInfo(int spinsLeft, int multiplier)
{
    Engine::Log::Warning("SetBonusInfo");
    _m._freeSpinsLeft = spinsLeft;
    _m._multiplier = multiplier;
    _m._currentMaxFreeSpins = spinsLeft;
    _m.OnFreeSpinsUpdated.Raise(spinsLeft);
}

void BonusReelWheelFeature::RunBonusGame()
{
    _m.Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(true);
        h.SetGeneralButtonsInteractablity(false);
        h.SetAutospinInteractability();
    });
    Engine::Log::Warning("RunBonusGame");
    Engine::Log::Warning("{}", bonusGame ? "True" : "False");
    // Passes on the first round only, since nothing here sets bonusGame back to false.
    if (!bonusGame) {
        _m.Hud([](ISlotMachineHud& h) {
            h.ChangeSpinButtonsState(true);
            h.SetAutospinInteractability();
        });
    }
    bonusGame = true;
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
    _m.autoSpin = true;
    _m.freeSpin = true;
    _m.RunFeatureSpin();
}

void BonusReelWheelFeature::AfterSpin(bool checkAndstartAutospin)
{
    _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    // The trigger is checked first so that added games count in the end test: on the last game, 0
    // left plus 5 gives 5, and the round goes on.
    const bool started = CheckAndStartFreeSpins();
    bool keepAutospin = false;
    if (_m.freeSpin) {
        _freeGameFinished = _wasFreeGame && _m._freeSpinsLeft < 1;
        keepAutospin = _m._freeSpinsLeft >= 0 && checkAndstartAutospin;
    }
    if (_wasBonusGame) {
        _wasBonusGame = false;
        if (_m._freeSpinsLeft > 0) {
            _m.StopSound("FreeGameBackground");
            if (_setup.retriggerRestartsMusic) _m.PlaySound("FreeGameBackground", {true, 1.0f, 0.0f});
        }
    }
    _m.ShowFreeSpinDecorations(_m._freeSpinsLeft > 0);
    // A retrigger has already raised its new count, and a page on its way raises one with its
    // prize.
    if (!started) _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
    if (_m._freeSpinsLeft < 1 && _freeGameFinished) {
        _freeGameFinished = _wasBonusGame = _wasFreeGame = false;
        _m.EndClientFreeSpinRound();
    }
    if (!started) {
        _m.Hud([this](ISlotMachineHud& h) {
            h.SetAllButtonsInteractablity(true);
            h.SetGeneralButtonsInteractablity(!_m.autoSpin);
        });
    }
    if (!_m.autoSpin) {
        _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(true); });
        return;
    }
    // A retrigger counts as started, which fails the first test; keepAutospin is what carries the
    // round on.
    if ((checkAndstartAutospin && !started) || keepAutospin) _m.AddAutospinToSequence();
}

} // namespace Tarvolim::Slots
