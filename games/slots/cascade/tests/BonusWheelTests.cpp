/*
 * Drives the prize wheel by itself in fixed physics steps and checks where it stops, when it hands
 * over its prize and what that prize holds. A fixed outcome source chooses the sector, and a small
 * clock in the test runs the actions the wheel asks to have delayed. Each check therefore depends
 * on simulated time alone, and the two games' wheels can be compared step for step.
 */
#include "games/slots/cascade/BonusWheel.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace Tarvolim;
using Tarvolim::Cascade::WHEEL_FIXED_STEP;

// Always the same sector.
class Fixed final : public Slots::IWheelOutcomeSource {
public:
    explicit Fixed(int sector) : _sector(sector) {}
    // The number of sectors passed in is ignored, so a test has to name a sector that exists on
    // the wheel.
    std::optional<int> Draw(int) override { return _sector; }

private:
    int _sector;
};

// Holds one wheel with its own clock. The wheel's callbacks write the times of rest and hand-over
// into the round, so it must not move while the wheel lives; -1 marks a time not reached yet.
struct Round {
    explicit Round(int sector, const Cascade::CascadeDef& def = WumbriHastel::WumbriHastelDef())
        : wheel(Cascade::CascadeWheelParams(def), std::make_unique<Fixed>(sector),
                {nullptr, [this](const Slots::WheelSector&) { restedAt = elapsed; }, nullptr,
                 [this](const Slots::WheelPrize& p) {
                     prize = p;
                     handedAt = elapsed;
                 },
                 nullptr},
                [this](float seconds, std::function<void()> action) {
                    delays.push_back({elapsed + seconds, std::move(action)});
                })
    {}
    // Physics steps until the prize is handed over (bounded).
    void Run(int spins, int multiplier)
    {
        wheel.BeginRound({spins, multiplier, 1});
        ASSERT_TRUE(wheel.Start());
        for (int i = 0; i < 100000 && !prize; ++i) {
            elapsed += WHEEL_FIXED_STEP;
            wheel.Step(WHEEL_FIXED_STEP);
            // Only the front of the queue is looked at, which relies on actions being queued in
            // the order they fall due. The small tolerance absorbs the rounding of the summed
            // steps. An action is taken off the queue before it runs, because it may queue
            // another.
            while (!delays.empty() && delays.front().first <= elapsed + 1e-4f) {
                auto action = std::move(delays.front().second);
                delays.pop_front();
                action();
            }
        }
    }
    Slots::PrizeWheel wheel;
    std::optional<Slots::WheelPrize> prize;
    float elapsed = 0.0f;
    float restedAt = -1.0f;
    float handedAt = -1.0f;
    std::deque<std::pair<float, std::function<void()>>> delays;
};

TEST(CascadeWheel, EverySectorStopsOnItsAngleAfterAtLeastASecond)
{
    for (int sector = 0; sector < 12; ++sector) {
        SCOPED_TRACE(sector);
        Round round(sector);
        round.Run(8, 1);
        // A failed assertion inside `Run` leaves only `Run`, and its loop is bounded, so the prize
        // is tested again here before it is used.
        ASSERT_TRUE(round.prize);
        EXPECT_GE(round.restedAt, 1.0f);
        // Twelve sectors share the circle at 30 degrees each, so sector 4 rests at 120.
        EXPECT_FLOAT_EQ(round.wheel.Angle(), 30.0f * static_cast<float>(sector));
        // The result two seconds after rest, handed over a tenth of a second later.
        EXPECT_NEAR(round.handedAt - round.restedAt, 2.1f, 0.03f);
    }
    Round slower(3, Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef());
    slower.Run(8, 1);
    EXPECT_NEAR(slower.handedAt - slower.restedAt, 5.0f, 0.03f);
}

TEST(CascadeWheel, OnlyTheMembersWheelGoesOnToItsNextPhaseWithinTheStepThatEndsOne)
{
    for (int sector : {0, 4, 9}) {
        SCOPED_TRACE(sector);
        Round reference(sector);
        reference.Run(8, 1);
        Round member(sector, Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef());
        member.Run(8, 1);
        // Both rounds must have ended, or the rest times compared below could still be -1.
        ASSERT_TRUE(reference.prize && member.prize);
        EXPECT_FLOAT_EQ(member.wheel.Angle(), reference.wheel.Angle());
        // The reference spends a step of its own on each hand-over between phases.
        EXPECT_LE(member.restedAt, reference.restedAt - WHEEL_FIXED_STEP + 1e-4f);
    }
}

TEST(CascadeWheel, ThePrizeAddsToTheRoundsStartingValues)
{
    struct Case {
        int sector;
        int spins;
        int multiplier;
        int freeSpins;
        int multiplierAfter;
    };
    // The sector's gain is added first and a multiplier of 0 is raised to 1 afterwards: 0 with +2
    // gives 2, not 3, while 0 with a gain of spins only gives 1.
    const Case cases[] = {
        {1, 8, 1, 8, 6},   // a bought bonus on +5
        {0, 8, 1, 41, 1},  // a bought bonus on 33 free spins
        {9, 10, 0, 10, 2}, // +2 on a server's multiplier of 0
        {4, 10, 0, 15, 1}, // a multiplier of 0 plays as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        Round round(c.sector);
        round.Run(c.spins, c.multiplier);
        ASSERT_TRUE(round.prize);
        EXPECT_EQ(round.prize->freeSpins, c.freeSpins);
        EXPECT_EQ(round.prize->multiplier, c.multiplierAfter);
    }
}

} // namespace
