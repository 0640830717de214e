#pragma once

#include "engine/tween/Tween.h"
#include "games/slots/payline/FeatureModule.h"

#include <string>

namespace Tarvolim::Slots {

// The bonus pages the two flags open and the feature's delays, in seconds.
struct ScatterBonusSetup {
    int scatterSymbol = 9;
    int bonusSymbol = 10;
    // The page of the scatter flag (a choice of free spins) and of the bonus flag (a wheel).
    std::string scatterPage = "FreeSpinsPopup";
    std::string bonusPage = "BonusGame";
    // From a flagged spin's feature check to the opening, and from there to each page.
    float introductionDelay = 2.0f;
    float scatterPageDelay = 2.2f;
    float bonusPageDelay = 3.2f;
    // From a feature check that only carries a running series on to its next spin.
    float continueAfterWin = 1.2f;
    float continueAfterLoss = 0.7f;
    // A spin's first big-win popup waits this long while the wheel's series plays.
    float angelFirstPopupDelay = 2.0f;
};

// Two server flags, each opening a bonus page whose prize starts a series of free games: the
// scatter flag (which wins over the bonus flag in one result) a choice of spins against
// multiplier, the bonus flag a prize wheel. A prize during a running series adds its spins and
// its multiplier to it. The series ends with the total popup; its last free game tells the
// server when the series has won nothing so far.
class ScatterBonusFeature final : public IFeatureModule {
public:
    ScatterBonusFeature(SlotsMachineController& machine, ScatterBonusSetup setup);
    ~ScatterBonusFeature() override;

    bool SpinMayStart() const override;
    bool BonusFeatureOn() const override { return isScatterGame || isBonusGame || SeriesActive(); }
    bool InFreeSpinRound() const override { return SeriesActive(); }
    // The holder's bonus flag is never raised in these games; its scatter flag is the last
    // result's. Only a flag still pending refuses the buy button, never a running series.
    bool HolderBonusFlag() const override { return false; }
    bool HolderScatterFlag() const override { return IsScatterBonus; }
    bool FeatureFlagPending() const override { return isScatterGame || isBonusGame; }
    bool FreeSpinLookOn() const override { return SeriesActive(); }
    bool FrameBonusBackground(bool lineFrame) const override { return lineFrame && SeriesActive(); }

    void OnSpinStarting() override;
    void CountFreeSpin() override;
    void FillBetState(BetRequestState& state) const override;
    void OnResult(const SpinResultData& data) override;
    void OnPresentationStart() override;
    void OnSpinEvaluated() override;
    void OnPresentationReset() override;
    void AfterSpin(bool checkAndstartAutospin) override;
    void BeforeTotalPopupAfterLines() override;
    void OnWinnerPopupClosed() override;
    // The wheel's series plays no win sound.
    bool PlaysWinSound() const override { return !isBonusGameActive; }
    float FirstWinPopupDelay() const override { return isAngelSpins ? _setup.angelFirstPopupDelay : 0.0f; }
    // The wheel's free games show no coins.
    bool ShowsCoins() const override { return !isAngelSpins; }
    // No "Background" while the devil's or the angel's free games are on.
    bool HoldsBackgroundMusic() const override { return isAngelSpins || isDevilSpins; }
    // The scatter symbol while the choice is pending, the bonus symbol while the wheel is.
    std::vector<int> PendingFeatureSymbols() const override;

    // The feature check after a flagged spin: an introduction and its page, or the running
    // series' next spin.
    void CheckOnBonusGame();
    // The page's prize: added to a running series, else the series' spins and multiplier.
    void SetBonusInfo(int spinsLeft, int multiplier);
    // Starts the series' first free game.
    void RunBonusGame();

    // Flags pending (arrived, page not yet opened) and series running.
    bool isScatterGame = false;
    bool isBonusGame = false;
    bool isScatterGameActive = false;
    bool isBonusGameActive = false;
    // The avatar's flags: from the introduction until an evaluation with no free game left.
    bool isDevilSpins = false;
    bool isAngelSpins = false;
    bool zeroWinInFreeSpins = false;
    // The last result carried the scatter flag.
    bool IsScatterBonus = false;
    // The series that ends is the wheel's.
    bool IsFadeForAngel = false;

private:
    bool SeriesActive() const { return isScatterGameActive || isBonusGameActive; }
    void Introduce(bool scatter);
    void OpenBonusGame(bool scatter);
    void EndSeries();

    SlotsMachineController& _m;
    ScatterBonusSetup _setup;
    // An introduction or a page is on its way: no other spin starts meanwhile.
    bool _opening = false;
    Engine::Tween _delayedRunSequence;
    Engine::Tween _openSequence;
};

} // namespace Tarvolim::Slots
