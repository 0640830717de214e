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
    round.freeSpinsLeft = std::max(round.freeSpinsLeft, 0) + granted;
    round.multiplier = def.freeSpinMultiplier;
    round.isBonusGame = true;
    round.currentMaxFreeSpins = round.freeSpinsLeft;
    return round;
}

float NextReelStopGap(const PaylineDef& def, int bonusReels, Engine::IRandom& random)
{
    if (def.anticipationBonusReels > 0 && bonusReels >= def.anticipationBonusReels) {
        return random.Range(def.anticipationGapMin, def.anticipationGapMax);
    }
    return random.Range(def.reelStopGapMin, def.reelStopGapMax);
}

} // namespace Tarvolim::Slots
