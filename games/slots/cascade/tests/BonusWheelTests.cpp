#include "games/slots/cascade/BonusWheel.h"

#include <gtest/gtest.h>

namespace {

using namespace Tarvolim::Cascade;

constexpr float STEP = 0.02f;

// Steps the wheel until it rests; the time it took.
float RunToRest(BonusWheel& wheel)
{
    float elapsed = 0.0f;
    for (int i = 0; i < 100000 && wheel.IsSpinning(); ++i) {
        wheel.FixedStep(STEP);
        elapsed += STEP;
    }
    return elapsed;
}

TEST(BonusWheel, EverySectorStopsOnItsAngleAfterAtLeastASecond)
{
    for (int sector = 0; sector < BonusWheel::SECTORS; ++sector) {
        SCOPED_TRACE(sector);
        BonusWheel wheel;
        int stops = 0;
        wheel.onStopped = [&] { ++stops; };
        wheel.Open(8, 1);
        wheel.Spin(sector);
        const float took = RunToRest(wheel);
        EXPECT_FALSE(wheel.IsSpinning());
        EXPECT_EQ(stops, 1);
        EXPECT_GE(took, BonusWheel::MINIMAL_MOVE_TIME);
        EXPECT_FLOAT_EQ(wheel.Angle(), 30.0f * static_cast<float>(sector));
    }
}

TEST(BonusWheel, ThePrizeAddsToTheRoundsStartingValues)
{
    struct Case {
        int sector;
        int spins;
        int multiplier;
        int freeSpins;
        int multiplierAfter;
    };
    const Case cases[] = {
        {1, 8, 1, 8, 6},  // a bought bonus on +5
        {0, 8, 1, 41, 1}, // a bought bonus on 33 free spins
        {9, 10, 0, 10, 2},
        {4, 10, 0, 15, 1}, // a multiplier of 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        BonusWheel wheel;
        wheel.Open(c.spins, c.multiplier);
        wheel.Spin(c.sector);
        RunToRest(wheel);
        EXPECT_EQ(wheel.FreeSpins(), c.freeSpins);
        EXPECT_EQ(wheel.Multiplier(), c.multiplierAfter);
    }
}

} // namespace
