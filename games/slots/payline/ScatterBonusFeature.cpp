// Free games behind two server flags: the scatter flag's choice page, the bonus flag's wheel.
#include "games/slots/payline/ScatterBonusFeature.h"

#include "engine/core/Log.h"
#include "games/slots/common/SlotReactions.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/SlotsMachineController.h"

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

ScatterBonusFeature::ScatterBonusFeature(SlotsMachineController& machine, ScatterBonusSetup setup)
    : _m(machine), _setup(std::move(setup))
{}

// Both tweens hold callbacks that capture this, so they are killed before the object goes.
ScatterBonusFeature::~ScatterBonusFeature()
{
    _delayedRunSequence.Kill();
    _openSequence.Kill();
}

// _opening is up from the introduction until the page gives its prize or fails to open; the IsOpen
// test also refuses a spin while the machine has a bonus page showing.
bool ScatterBonusFeature::SpinMayStart() const { return !_opening && !_m.BonusGames().IsOpen(); }

void ScatterBonusFeature::OnSpinStarting()
{
    if (ISlotReactions* reactions = _m.Reactions()) reactions->OnSpinStart(isBonusGameActive);
}

// Below 1 nothing is counted or raised, so the -1 that stands for no series is left alone. The
// last free game takes the count from 1 to 0, which OnSpinEvaluated takes as the end of the
// series.
void ScatterBonusFeature::CountFreeSpin()
{
    if (_m._freeSpinsLeft < 1) return;
    --_m._freeSpinsLeft;
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
}

void ScatterBonusFeature::FillBetState(BetRequestState& state) const { state.zeroWinInFreeSpins = zeroWinInFreeSpins; }

// IsScatterBonus is rewritten by each result, while the pending flags are only raised here: they
// last until OpenBonusGame turns them into a running series or OnWinnerPopupClosed drops them.
void ScatterBonusFeature::OnResult(const SpinResultData& data)
{
    IsScatterBonus = data.isScatterBonus == 1;
    // One result with both flags is a scatter result only.
    if (IsScatterBonus) {
        isScatterGame = true;
        _m.autoSpin = false;
    } else if (data.isBonusGame == 1) {
        isBonusGame = true;
        _m.autoSpin = false;
    }
}

std::vector<int> ScatterBonusFeature::PendingFeatureSymbols() const
{
    std::vector<int> symbols;
    if (isBonusGame) symbols.push_back(_setup.bonusSymbol);
    if (isScatterGame) symbols.push_back(_setup.scatterSymbol);
    return symbols;
}

void ScatterBonusFeature::OnPresentationReset() { _m.KillSequence(_delayedRunSequence); }

// The feature checks come first because Introduce raises _opening and drops autoSpin, and the
// button test at the end reads both. The general buttons come back only when no autospin runs, no
// flag waits and no page is on its way.
void ScatterBonusFeature::AfterSpin(bool checkAndstartAutospin)
{
    if (isBonusGame && !isBonusGameActive) CheckOnBonusGame();
    if (isScatterGame) CheckOnBonusGame();
    if (checkAndstartAutospin) _m.AddAutospinToSequence();
    if (!_m.autoSpin && !isScatterGame && !isBonusGame && !_opening)
        _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(true); });
}

// A scatter flag in the scatter series gets its page at once, and the prize is added to the
// series. A scatter flag in the wheel's series, or a bonus flag in the scatter series, takes the
// middle branch: the next spin follows after 1.2 s by default if the last one paid, after 0.7 s if
// not.
void ScatterBonusFeature::CheckOnBonusGame()
{
    if (isScatterGame && !isBonusGameActive) {
        Introduce(true);
    } else if (!isBonusGame || SeriesActive()) {
        // A flag that came during a series waits: the series plays on.
        _m.KillSequence(_delayedRunSequence);
        const auto& last = _m.LastSpinResult();
        const bool won = last && last->totalReward > 0.0;
        _delayedRunSequence = _m.DoActionDelayed(won ? _setup.continueAfterWin : _setup.continueAfterLoss, [this] {
            _delayedRunSequence = {};
            _m.Run(false);
        });
    } else {
        Introduce(false);
    }
}

void ScatterBonusFeature::Introduce(bool scatter)
{
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    _m.StopSound("BonusGame");
    _m.PlaySound("BonusMatchMusic");
    _m.autoSpin = false;
    _m.Hud([](ISlotMachineHud& h) {
        h.SetGeneralButtonsInteractablity(false);
        h.SetSpinButtonsInteractability(false, false);
        h.SetAutospinInteractability(false);
    });
    _m.KillSequence(_delayedRunSequence);
    if (ISlotReactions* reactions = _m.Reactions()) reactions->OnFeatureIntroduction(scatter);
    (scatter ? isDevilSpins : isAngelSpins) = true;
    _opening = true;
    _m.KillSequence(_openSequence);
    _openSequence = _m.DoActionDelayed(_setup.introductionDelay, [this, scatter] {
        _openSequence = {};
        OpenBonusGame(scatter);
    });
}

// Turns the pending flag into a running series, then opens its page after a second wait. By
// default the scatter page comes 2.0 + 2.2 = 4.2 s after the introduction starts, the wheel 2.0 +
// 3.2 = 5.2 s.
void ScatterBonusFeature::OpenBonusGame(bool scatter)
{
    _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(false); });
    std::string page;
    float delay = 0.0f;
    if (!scatter && isBonusGame && !isBonusGameActive) {
        isBonusGame = false;
        isBonusGameActive = true;
        IsFadeForAngel = true;
        page = _setup.bonusPage;
        delay = _setup.bonusPageDelay;
    } else if (isScatterGame) {
        isScatterGame = false;
        isScatterGameActive = true;
        page = _setup.scatterPage;
        delay = _setup.scatterPageDelay;
    } else {
        _opening = false;
        return;
    }
    _openSequence = _m.DoActionDelayed(delay, [this, page] {
        _openSequence = {};
        const bool opened = _m.BonusGames().Open(page, [this](const BonusResult& prize) {
            _opening = false;
            SetBonusInfo(prize.freeSpins, prize.multiplier);
            _m.autoSpin = true;
            _m.freeSpin = true;
            RunBonusGame();
        });
        if (opened) return;
        // Without its page the feature gives nothing and play goes back to the player.
        _opening = false;
        // A page that fails in mid-series costs only its own prize: with 3 free games left the
        // running flags stay up. With none left no series has begun, so the flags go back down.
        if (_m._freeSpinsLeft < 1) {
            isScatterGameActive = isBonusGameActive = false;
            isDevilSpins = isAngelSpins = false;
            IsFadeForAngel = false;
        }
        _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
        GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{false});
    });
}

void ScatterBonusFeature::SetBonusInfo(int spinsLeft, int multiplier)
{
    // With 4 games left at multiplier 2, a prize of 10 at 3 gives 14 games at 5. With 0 or -1 left
    // the prize replaces both values, so the -1 never enters a sum. The maximum becomes the games
    // now left, without those already played.
    if (_m._freeSpinsLeft > 0) {
        _m._freeSpinsLeft += spinsLeft;
        _m._multiplier += multiplier;
    } else {
        _m._freeSpinsLeft = spinsLeft;
        _m._multiplier = multiplier;
    }
    _m._currentMaxFreeSpins = _m._freeSpinsLeft;
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
}

void ScatterBonusFeature::RunBonusGame()
{
    _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(false); });
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
    _m.autoSpin = true;
    _m.freeSpin = true;
    _m.RunFeatureSpin();
}

void ScatterBonusFeature::OnPresentationStart()
{
    // The evaluation begins: the avatar's flags end with the series' free games, before the
    // feature check may raise them again.
    if (_m._freeSpinsLeft < 1) isDevilSpins = isAngelSpins = false;
}

void ScatterBonusFeature::OnSpinEvaluated()
{
    // Reported before EndSeries clears the flags, so the wheel's last free game still counts as
    // part of its series.
    if (ISlotReactions* reactions = _m.Reactions()) {
        const auto& last = _m.LastSpinResult();
        SpinReaction spin;
        spin.earn = last ? last->totalReward : 0.0;
        spin.totalBet = _m.TotalBet();
        spin.shells = last ? static_cast<int>(last->shellInfo.size()) : 0;
        spin.wheelSeries = isBonusGameActive;
        spin.angelSpins = isAngelSpins;
        spin.bonusFlagPending = isBonusGame;
        reactions->OnEvaluated(spin);
    }
    // One game is left after this one, so the flag travels with the last game's bet through
    // FillBetState. It stays up until EndSeries.
    if (_m.freeSpin && _m._freeSpinsLeft == 1 && _m._freeSpinsMoney <= 0.0) zeroWinInFreeSpins = true;
    if (_m.freeSpin && _m._freeSpinsLeft <= 0) EndSeries();
}

void ScatterBonusFeature::EndSeries()
{
    const bool wheelSeries = isBonusGameActive;
    // freeSpin alone does not prove a series: it can stay up after the wheel's last game, and then
    // there is nothing to end.
    if (!wheelSeries && !isScatterGameActive) return;
    _m._multiplier = 1;
    _m._freeSpinsLeft = -1;
    _m.autoSpin = false;
    zeroWinInFreeSpins = false;
    _m.needToShowWinnerPopup = true;
    _m.Hud([](ISlotMachineHud& h) { h.StopAutospins(); });
    if (wheelSeries) {
        isBonusGameActive = false;
        // A scatter flag on the last free game keeps the next spin free.
        _m.freeSpin = IsScatterBonus;
    } else {
        isScatterGameActive = false;
        _m.freeSpin = false;
        _m.Hud([](ISlotMachineHud& h) { h.SetAfterFreeSpinsState(); });
    }
    _m.OnFreeSpinsUpdated.Raise(-1);
    const auto& last = _m.LastSpinResult();
    if (!last || last->winLines.empty()) _m.ShowFreeSpinsWinnerPopup();
}

// EndSeries clears isBonusGameActive, so IsFadeForAngel is what still tells the wheel's series
// apart when the total popup comes.
void ScatterBonusFeature::BeforeTotalPopupAfterLines()
{
    if (ISlotReactions* reactions = _m.Reactions()) reactions->OnTotalPopupAfterLines(IsFadeForAngel);
}

void ScatterBonusFeature::OnWinnerPopupClosed()
{
    if (ISlotReactions* reactions = _m.Reactions()) reactions->OnWinnerPopupClosed(IsFadeForAngel);
    IsFadeForAngel = false;
    isScatterGame = isBonusGame = false;
    isScatterGameActive = isBonusGameActive = false;
}

} // namespace Tarvolim::Slots
