/*
 * Fills the shared prize wheel's parameters with fixed numbers, taking only the chained phases and
 * the two delays from the game's def.
 */
#include "games/slots/cascade/BonusWheel.h"

namespace Tarvolim::Cascade {

Slots::PrizeWheelParams CascadeWheelParams(const CascadeDef& def)
{
    using Slots::BonusGameRewardType;
    const Slots::WheelElement half[] = {
        {BonusGameRewardType::FREE_SPINS, 33, 0, 0}, {BonusGameRewardType::MULTIPLIER, 5, 0, 0},
        {BonusGameRewardType::FREE_SPINS, 20, 0, 0}, {BonusGameRewardType::MULTIPLIER, 2, 0, 0},
        {BonusGameRewardType::FREE_SPINS, 5, 0, 0},  {BonusGameRewardType::FREE_SPINS, 10, 0, 0},
    };
    Slots::PrizeWheelParams p;
    const std::vector<float> angles = Slots::EvenSectorAngles(12, false);
    // The six prizes go round twice: sector 7 takes half[1], the +5 multiplier, at its own angle.
    for (std::size_t i = 0; i < angles.size(); ++i) p.sectors.push_back({half[i % 6], angles[i]});
    p.clock = Slots::WheelClock::PerPhysicsStep;
    p.startSpeed = 8.0f;
    p.minSpeed = 1.2f;
    // Comes to 0.008.
    p.slowing = 1.0f / (1000.0f * 0.125f);
    p.minimalMoveTime = 1.0f;
    p.windUpTime = 0.5f;
    p.windUpRate = 0.5f * 7.0f;
    p.stopWindow = 20.0f;
    p.approachSpeedBase = 0.15f;
    p.stopStyle = Slots::WheelStopStyle::OvershootBackTurn;
    p.overshoot = 15.0f;
    p.overshootWindow = 1.0f;
    p.backTurnFactor = 4.0f;
    p.restWindow = 1.0f;
    p.chainPhases = def.wheelChainsPhases;
    p.tickSpacing = 30.0f;
    // Half the tick spacing, so the ticks fall at 15, 45, 75 degrees and so on, midway between the
    // sector angles.
    p.tickOffset = 15.0f;
    p.tickCounterReset = 10;
    p.tickRearmAbove = 350.0f;
    p.resultDelay = def.wheelResultDelay;
    p.handOverDelay = def.wheelCloseDelay;
    p.runDelay = 0.0f;
    return p;
}

} // namespace Tarvolim::Cascade
