// The pick-a-coin bonus: the server's flag announces the bonus, the pick page opens through
// the bonus-game host and the picked coin's spins play as the round, replacing any left.
#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/PickACoinPage.h"
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/core/Log.h"

namespace Tarvolim::Slots {

PickACoinFeature::PickACoinFeature(SlotsMachineController& machine, PickFeatureSetup setup)
    : _m(machine), _setup(std::move(setup)), _shells(machine)
{}

PickACoinFeature::~PickACoinFeature() { _delayedRunSequence.Kill(); }

// The round's last spin (0 left) plays as outside the round.
bool PickACoinFeature::InFreeSpinRound() const { return _m.FreeSpinsLeft() >= 1; }

void PickACoinFeature::CountFreeSpin()
{
    if (!_m.freeSpin) return;
    if (_m._freeSpinsLeft > 0) --_m._freeSpinsLeft;
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
}

void PickACoinFeature::OnResult(const SpinResultData& data)
{
    if (data.isBonusGame != 1 || _flagCounted) return;
    if (_setup.spinsAddedInRound > 0 && _m.freeSpin) {
        // A flag during the round lengthens it; the banner's total follows.
        _flagCounted = true;
        _m._freeSpinsLeft += _setup.spinsAddedInRound;
        _m._currentMaxFreeSpins += _setup.spinsAddedInRound;
        return;
    }
    // The flag counts no spins: the coin gives them. A flag during a round stops the round's
    // look until the new pick has been made.
    _flagCounted = true;
    _isBonusGameActive = true;
    _phase = Phase::Flagged;
    _m.autoSpin = false;
    _bonusGameOn = false;
}

void PickACoinFeature::AfterSpin(bool checkAndstartAutospin)
{
    if (_phase == Phase::Flagged) CheckOnBonusGame();
    if (_phase == Phase::None) _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    if (checkAndstartAutospin) {
        _m.AddAutospinToSequence();
        if (!_m.autoSpin) return;
    }
    if (_m.autoSpin) _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(false); });
}

void PickACoinFeature::CheckOnBonusGame()
{
    _phase = Phase::Announcing;
    _m.wasAutoSpinBeforeFreeSpins = _m.autoSpin;
    _m.autoSpin = true;
    // Neither a presentation reset nor the end of the round that the flag came on drops the
    // opening: the won bonus always opens.
    _delayedRunSequence = ServerFlagFeature::Announce(
        _m, _shells, _delayedRunSequence,
        [this] {
            _delayedRunSequence = {};
            OpenBonusGame();
        },
        _setup.overlayShells == 0);
}

void PickACoinFeature::OpenBonusGame()
{
    if (_setup.clearsLinesOnOpen) {
        _m.DisableAllLines();
        _m.ResetLineSequence();
    }
    ResetShells();
    _phase = Phase::Picking;
    const bool opened = _m.BonusGames().Open(
        _setup.page,
        [this](const BonusResult& result) {
            // A page that hands back nothing still ends the pick with the spins it revealed.
            if (result.freeSpins > 0) SetBonusInfo(result.freeSpins, result.multiplier);
            RunBonusGame();
        },
        [this](const BonusResult& result) { SetBonusInfo(result.freeSpins, result.multiplier); });
    if (!opened) {
        Engine::Log::Error("{}: the pick page did not open; the bonus is dropped", _m.Def().identity.gameName);
        _phase = Phase::None;
        _isBonusGameActive = false;
        _m._isStartingFreeSpins = false;
        _m.autoSpin = false;
        _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    }
}

void PickACoinFeature::SetBonusInfo(int spinsLeft, int multiplier)
{
    _m._freeSpinsLeft = spinsLeft;
    _m._multiplier = multiplier;
    _m._currentMaxFreeSpins = spinsLeft;
}

void PickACoinFeature::RunBonusGame()
{
    // A round that ended on the spin that won this pick has cleared the mark: the new round
    // runs unmarked.
    _phase = Phase::None;
    ServerFlagFeature::StartRound(_m, _bonusGameOn);
}

void PickACoinFeature::OnSpinEvaluated()
{
    if (_m.freeSpin && _m._freeSpinsLeft < 1) EndFreeSpins();
}

void PickACoinFeature::EndFreeSpins()
{
    _isBonusGameActive = false;
    ServerFlagFeature::EndRound(_m, _bonusGameOn, true);
}

} // namespace Tarvolim::Slots
