/*
 * Computes free-spin grants, the gap between reel stops and the two-reel feature test from the
 * arguments alone, keeping no state here. The caller has to store the round that comes back.
 */
#include "games/slots/payline/ServerFreeSpins.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Tarvolim::Slots {

FreeSpinRound ApplyServerBonusFlag(const PaylineDef& def, FreeSpinRound round, int shells)
{
    const int granted = def.FreeSpinsForShells(shells);
    if (granted <= 0) {
        Engine::Log::Warning("{}: bonus flag with {} bonus symbols grants no free spins; ignored", def.identity.gameName,
                             shells);
        return round;
    }
    // An idle count of -1 is raised to 0 first: -1 with 10 granted gives 10, 3 left gives 13. The
    // multiplier is replaced, not added.
    round.freeSpinsLeft = std::max(round.freeSpinsLeft, 0) + granted;
    round.multiplier = def.freeSpinMultiplier;
    round.isBonusGame = true;
    round.currentMaxFreeSpins = round.freeSpinsLeft;
    return round;
}

float ReelStopGap(const PaylineDef& def, bool anticipation, Engine::IRandom& random)
{
    if (anticipation) return random.Range(def.anticipationGapMin, def.anticipationGapMax);
    return random.Range(def.reelStopGapMin, def.reelStopGapMax);
}

// Both lists share one count, and a third match switches the result off again: with shellReels 0,
// 2, 4 and no bonus reels, stopped 0 and 2 give true, 4 as well gives false.
bool ExactlyTwoFeatureReels(const std::vector<int>& stopped, int justStopped, const std::vector<int>& shellReels,
                            const std::vector<int>& bonusWindowReels)
{
    const auto holds = [](const std::vector<int>& reels, int reel) {
        return std::find(reels.begin(), reels.end(), reel) != reels.end();
    };
    bool on = false;
    int count = 0;
    if (shellReels.size() >= 2) {
        for (int reel : stopped) {
            if (!holds(shellReels, reel)) continue;
            ++count;
            if (count >= 2) on = count == 2;
        }
    }
    if (bonusWindowReels.size() >= 2) {
        for (int reel : stopped) {
            if (!holds(bonusWindowReels, reel) || count > justStopped) continue;
            ++count;
            if (count >= 2) on = count == 2;
        }
    }
    return on;
}

} // namespace Tarvolim::Slots
