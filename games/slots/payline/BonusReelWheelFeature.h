#pragma once

#include "engine/tween/Tween.h"
#include "games/slots/payline/FeatureModule.h"

#include <string>

namespace Tarvolim::Slots {

// The bonus page that bonus reels open, and what a trigger does.
struct BonusReelWheelSetup {
    std::string page = "BonusGame";
    // Reels whose window shows exactly one bonus symbol that trigger the feature.
    int bonusReels = 3;
    // From the trigger to the page.
    float openDelay = 2.0f;
    // Free games a trigger adds to a running round of the page's prize.
    int retriggerSpins = 5;
    std::string triggerMusic = "BonusMatchMusic";
    bool logsRetrigger = true;
    // A retrigger starts the free-game music again.
    bool retriggerRestartsMusic = true;
    // Opening the page removes the bonus-symbol overlays (else they stay until the next spin).
    bool openingRemovesShells = true;
};

// Client-counted bonus reels open a bonus page (a prize wheel) whose prize replaces the free
// games and the multiplier; during a round of that prize the same trigger adds free games
// instead. Two bonus reels start nothing. The round plays itself and ends with the total popup.
class BonusReelWheelFeature final : public IFeatureModule {
public:
    BonusReelWheelFeature(SlotsMachineController& machine, BonusReelWheelSetup setup);
    ~BonusReelWheelFeature() override;

    bool SpinMayStart() const override;
    bool BonusFeatureOn() const override { return false; }
    bool InFreeSpinRound() const override;
    bool FreeSpinLookOn() const override;
    bool FrameBonusBackground(bool) const override { return false; }

    void OnSpinStarting() override { _wasFreeGame = false; }
    void CountFreeSpin() override;
    void OnReelsStarted() override { _shells.Reset(); }
    // With two or more bonus symbols in the result each settled reel's are covered by overlays.
    void OnReelSettled(int reel) override { _shells.ShowColumn(reel); }
    void OnPresentationStart() override;
    void OnPresentationReset() override;
    void AfterSpin(bool checkAndstartAutospin) override;

    // True when the spin's bonus reels opened the page or added free games.
    bool CheckAndStartFreeSpins();
    void CheckOnBonusGame();
    void OpenBonusGame();
    // The page's prize: the round's free games and multiplier.
    void SetBonusInfo(int spinsLeft, int multiplier);
    void RunBonusGame();
    // Set by the first page's round and kept while the game runs.
    bool bonusGame = false;

private:
    SlotsMachineController& _m;
    BonusReelWheelSetup _setup;
    bool _opening = false;
    bool _wasFreeGame = false;
    bool _wasBonusGame = false;
    bool _freeGameFinished = false;
    BonusSymbolOverlays _shells;
    Engine::Tween _delayedRunSequence;
};

} // namespace Tarvolim::Slots
