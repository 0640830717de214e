#include "games/slots/common/PrizeWheel.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

using namespace Tarvolim::Slots;

namespace {

// The five-sector wheel that sets free spins and multiplier: 10 degrees a frame, no slowing,
// a stop window of 10 and a snap within 5.
PrizeWheelParams FiveSectorSnapWheel()
{
    PrizeWheelParams params;
    const int spins[] = {3, 5, 10, 20, 30};
    const int multipliers[] = {30, 15, 8, 4, 2};
    const std::vector<float> angles = EvenSectorAngles(5, true);
    for (int i = 0; i < 5; ++i)
        params.sectors.push_back({{BonusGameRewardType::both, 0, spins[i], multipliers[i]}, angles[i]});
    return params;
}

// The twelve-sector wheel on the physics step: wind-up, slowing, a 15-degree overshoot and a
// back-turn at four times the stop speed; the prizes add.
PrizeWheelParams TwelveSectorBackTurnWheel()
{
    PrizeWheelParams params;
    const std::vector<float> angles = EvenSectorAngles(12, false);
    for (int i = 0; i < 12; ++i) {
        const bool spins = i % 2 == 0;
        params.sectors.push_back(
            {{spins ? BonusGameRewardType::FREE_SPINS : BonusGameRewardType::MULTIPLIER, spins ? 5 : 2, 0, 0},
             angles[i]});
    }
    params.clock = WheelClock::PerPhysicsStep;
    params.startSpeed = 8.0f;
    params.minSpeed = 1.2f;
    params.slowing = 1.0f / 125.0f;
    params.minimalMoveTime = 1.0f;
    params.windUpTime = 0.5f;
    params.stopWindow = 20.0f;
    params.approachSpeedBase = 0.15f;
    params.stopStyle = WheelStopStyle::OvershootBackTurn;
    params.overshoot = 15.0f;
    params.restWindow = 1.0f;
    params.chainPhases = false;
    params.tickSpacing = 30.0f;
    params.tickOffset = 15.0f;
    params.tickCounterReset = 10;
    params.resultDelay = 2.0f;
    params.handOverDelay = 0.1f;
    params.runDelay = 0.0f;
    return params;
}

// Always the same sector.
class FixedOutcome final : public IWheelOutcomeSource {
public:
    explicit FixedOutcome(int sector) : _sector(sector) {}
    std::optional<int> Draw(int) override { return _sector; }

private:
    int _sector;
};

// The sector comes later, through SetOutcome, as a server's answer would.
class AnswerLater final : public IWheelOutcomeSource {
public:
    std::optional<int> Draw(int) override { return std::nullopt; }
};

// A wheel with its delays held until the test runs them and every event written down.
struct WheelRig {
    struct Pending {
        float seconds;
        std::function<void()> action;
    };

    explicit WheelRig(PrizeWheelParams params, std::unique_ptr<IWheelOutcomeSource> source)
        : wheel(std::move(params), std::move(source),
                PrizeWheelEvents{[this] { tickAngles.push_back(wheel.Angle()); },
                                 [this](const WheelSector& s) { restedOn.push_back(s.angle); },
                                 [this](const WheelSector&, const WheelPrize& p) { results.push_back(p); },
                                 [this](const WheelPrize& p) { handedOver.push_back(p); },
                                 [this](const WheelPrize& p) { runs.push_back(p); }},
                [this](float seconds, std::function<void()> action) {
                    pending.push_back({seconds, std::move(action)});
                })
    {}

    // Steps until the wheel rests; the steps taken, or -1 when it never does. The wheel turns
    // down; where it first turns up again after turning down is kept as its overshoot.
    int StepUntilRest(float deltaTime, int limit = 100000)
    {
        bool turnedDown = false;
        float last = wheel.Angle();
        for (int step = 1; step <= limit; ++step) {
            wheel.Step(deltaTime);
            const float moved = std::remainder(wheel.Angle() - last, 360.0f);
            if (moved < 0.0f) turnedDown = true;
            if (moved > 0.0f && turnedDown && overshootAngle < 0.0f) overshootAngle = last;
            last = wheel.Angle();
            if (!wheel.IsSpinning()) return step;
        }
        return -1;
    }

    // Runs the held delays in order; their seconds.
    std::vector<float> RunDelays()
    {
        std::vector<float> seconds;
        while (!pending.empty()) {
            Pending next = std::move(pending.front());
            pending.erase(pending.begin());
            seconds.push_back(next.seconds);
            next.action();
        }
        return seconds;
    }

    PrizeWheel wheel;
    std::vector<float> tickAngles;
    std::vector<float> restedOn;
    std::vector<WheelPrize> results;
    std::vector<WheelPrize> handedOver;
    std::vector<WheelPrize> runs;
    std::vector<Pending> pending;
    float overshootAngle = -1.0f;
};

} // namespace

TEST(PrizeWheel, SectorAnglesAreStoredInsideOneTurn)
{
    EXPECT_EQ(EvenSectorAngles(5, true), (std::vector<float>{0, 288, 216, 144, 72}));
    EXPECT_EQ(EvenSectorAngles(6, false), (std::vector<float>{0, 60, 120, 180, 240, 300}));
    // Twelve sectors counted down with the pointer a quarter turn on.
    EXPECT_EQ(EvenSectorAngles(12, true, 90.0f),
              (std::vector<float>{90, 60, 30, 0, 330, 300, 270, 240, 210, 180, 150, 120}));
    // The integer step comes first: seven sectors are 51 degrees apart.
    EXPECT_EQ(EvenSectorAngles(7, false)[6], 306.0f);
}

TEST(PrizeWheel, AnglesCompareAcrossZeroOnlyWhenWrapAware)
{
    struct Case {
        const char* name;
        float a, b;
        bool wrapAware;
        float distance;
    };
    const Case cases[] = {
        {"plain difference", 80, 72, false, 8},
        {"just past zero reads far from 360", 0.5f, 360, false, 359.5f},
        {"just past zero is half a degree from 360 on the arc", 0.5f, 360, true, 0.5f},
        {"the shorter arc across zero", 355, 5, true, 10},
        {"half a turn either way", 0, 180, true, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(WheelAngleDistance(c.a, c.b, c.wrapAware), c.distance);
    }
}

// The wheel turns 10 degrees a frame from 0; at 4 frames a second it may stop from frame 8 on
// (2 s). The stop test wants the angle before the turn 1 to 10 degrees above the target; the
// same frame turns twice (the stop step follows), and the snap wants the angle within 5.
TEST(PrizeWheel, FiveSectorWheelRestsOnItsSectorAfterTheMinimalTime)
{
    struct Case {
        const char* name;
        int sector;
        float restAngle;
        int restFrame;
        int freeSpins, multiplier;
    };
    const Case cases[] = {
        // Stop test at 10 (frame 36), turned to 0 and 350, on round to 0 (frame 71).
        {"sector 0 passes 10 degrees and rests at 0", 0, 0, 71, 3, 30},
        // Stop test at 80 (frame 29), turned to 60, on round to 70: snapped to 72.
        {"sector 4 rests at 72", 4, 72, 64, 30, 2},
        // Stop test at 290 (frame 8, the first one allowed), turned to 270, on round to 290.
        {"sector 1 rests at 288", 1, 288, 42, 5, 15},
        // Stop test at 150 (frame 22), turned to 130, on round to 140.
        {"sector 3 rests at 144", 3, 144, 57, 20, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelRig rig(FiveSectorSnapWheel(), std::make_unique<FixedOutcome>(c.sector));
        ASSERT_TRUE(rig.wheel.Start());
        EXPECT_FALSE(rig.wheel.Start());
        EXPECT_EQ(rig.StepUntilRest(0.25f), c.restFrame);
        EXPECT_EQ(rig.wheel.Angle(), c.restAngle);
        EXPECT_EQ(rig.restedOn, (std::vector<float>{c.restAngle}));
        rig.RunDelays();
        ASSERT_EQ(rig.runs.size(), 1u);
        EXPECT_EQ(rig.runs[0].freeSpins, c.freeSpins);
        EXPECT_EQ(rig.runs[0].multiplier, c.multiplier);
    }
}

TEST(PrizeWheel, NoStopBeforeTheMinimalTimeWhateverTheFrameRate)
{
    for (const float frame : {1.0f / 240.0f, 1.0f / 60.0f, 0.1f, 0.5f, 3.0f}) {
        SCOPED_TRACE(frame);
        WheelRig rig(FiveSectorSnapWheel(), std::make_unique<FixedOutcome>(2));
        rig.wheel.Start();
        const int frames = rig.StepUntilRest(frame);
        ASSERT_GT(frames, 0);
        EXPECT_GE(static_cast<float>(frames) * frame, 2.0f - 1e-4f);
        EXPECT_EQ(rig.wheel.Angle(), 216.0f);
    }
}

TEST(PrizeWheel, TicksAtTheirBordersAtMostOncePerFrameAndNeverWhileStopping)
{
    WheelRig rig(FiveSectorSnapWheel(), std::make_unique<FixedOutcome>(0));
    rig.wheel.Start();
    ASSERT_GT(rig.StepUntilRest(0.25f), 0);
    // Counting down from 5 the borders are 330, 270, ..., 30: the first angle below each.
    const float firstTurn[] = {320, 260, 200, 140, 80, 20};
    // Those six and no more: none once it slows for its stop.
    EXPECT_EQ(rig.tickAngles, std::vector<float>(std::begin(firstTurn), std::end(firstTurn)));
}

TEST(PrizeWheel, ResultHandOverAndRunFollowTheirDelays)
{
    WheelRig rig(FiveSectorSnapWheel(), std::make_unique<FixedOutcome>(4));
    rig.wheel.Start();
    rig.StepUntilRest(1.0f / 60.0f);
    EXPECT_TRUE(rig.results.empty());
    EXPECT_EQ(rig.RunDelays(), (std::vector<float>{0.5f, 2.8f, 1.0f}));
    ASSERT_EQ(rig.results.size(), 1u);
    ASSERT_EQ(rig.handedOver.size(), 1u);
    EXPECT_EQ(rig.handedOver[0].freeSpins, 30);

    // A wheel that has gone runs none of its pending steps.
    std::vector<std::function<void()>> held;
    bool resultShown = false;
    PrizeWheelEvents events;
    events.result = [&](const WheelSector&, const WheelPrize&) { resultShown = true; };
    auto wheel = std::make_unique<PrizeWheel>(FiveSectorSnapWheel(), std::make_unique<FixedOutcome>(1), events,
                                              [&](float, std::function<void()> a) { held.push_back(a); });
    wheel->Start();
    while (wheel->IsSpinning()) wheel->Step(0.25f);
    ASSERT_EQ(held.size(), 1u);
    wheel.reset();
    held[0]();
    EXPECT_FALSE(resultShown);
}

TEST(PrizeWheel, OvershootingWheelPassesTheTargetAndTurnsBackOntoIt)
{
    for (int sector = 0; sector < 12; ++sector) {
        SCOPED_TRACE(sector);
        WheelRig rig(TwelveSectorBackTurnWheel(), std::make_unique<FixedOutcome>(sector));
        rig.wheel.Start();
        const int steps = rig.StepUntilRest(0.02f);
        ASSERT_GT(steps, 0);
        EXPECT_GE(static_cast<float>(steps) * 0.02f, 1.0f);
        const float target = sector == 0 ? 360.0f : 30.0f * static_cast<float>(sector);
        // Sector 0 overshoots to 345 and turns back onto 360, shown as 0.
        EXPECT_NEAR(rig.overshootAngle, target - 15.0f, 1.0f);
        EXPECT_EQ(rig.wheel.Angle(), 30.0f * static_cast<float>(sector));
        EXPECT_EQ(rig.RunDelays(), (std::vector<float>{2.0f, 0.1f}));
        EXPECT_EQ(rig.runs.size(), 1u);
    }
}

TEST(PrizeWheel, SmoothBackTurnEndsOnTheTarget)
{
    PrizeWheelParams params = TwelveSectorBackTurnWheel();
    params.stopStyle = WheelStopStyle::OvershootSmoothBack;
    params.overshoot = 30.0f;
    params.chainPhases = true;
    WheelRig rig(std::move(params), std::make_unique<FixedOutcome>(5));
    rig.wheel.Start();
    ASSERT_GT(rig.StepUntilRest(1.0f / 60.0f), 0);
    // It passed the target by about the overshoot (the back-turn starts in the same step).
    EXPECT_LT(rig.overshootAngle, 125.0f);
    EXPECT_EQ(rig.wheel.Angle(), 150.0f);
}

TEST(PrizeWheel, SectorPrizesSetAddOrGiveOneMoreTurn)
{
    struct Case {
        const char* name;
        WheelElement sector;
        WheelPrize start;
        WheelPrize handedOver;
        bool anotherTurn;
    };
    const Case cases[] = {
        {"both sets spins and multiplier", {BonusGameRewardType::both, 0, 10, 8}, {5, 1, 1}, {10, 8, 0}, false},
        {"free spins add", {BonusGameRewardType::FREE_SPINS, 33, 0, 0}, {8, 1, 1}, {41, 1, 0}, false},
        {"multiplier adds", {BonusGameRewardType::MULTIPLIER, 5, 0, 0}, {8, 1, 1}, {8, 6, 0}, false},
        {"a multiplier of 0 hands over as 1",
         {BonusGameRewardType::FREE_SPINS, 20, 0, 0},
         {5, 0, 1},
         {25, 1, 0},
         false},
        {"one more turn hands nothing over yet", {BonusGameRewardType::BONUS_SPIN, 0, 0, 1}, {5, 1, 1}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrizeWheelParams params = FiveSectorSnapWheel();
        params.sectors[0].element = c.sector;
        WheelRig rig(std::move(params), std::make_unique<FixedOutcome>(0));
        rig.wheel.BeginRound(c.start);
        ASSERT_TRUE(rig.wheel.Start());
        rig.StepUntilRest(0.25f);
        rig.RunDelays();
        EXPECT_EQ(rig.handedOver.empty(), c.anotherTurn);
        if (c.anotherTurn) {
            EXPECT_TRUE(rig.wheel.Start());
            continue;
        }
        ASSERT_EQ(rig.handedOver.size(), 1u);
        EXPECT_EQ(rig.handedOver[0].freeSpins, c.handedOver.freeSpins);
        EXPECT_EQ(rig.handedOver[0].multiplier, c.handedOver.multiplier);
        EXPECT_FALSE(rig.wheel.Start());
    }
}

TEST(PrizeWheel, ServerAnsweredWheelTurnsOnUntilTheAnswerThenStopsOnIt)
{
    WheelRig rig(TwelveSectorBackTurnWheel(), std::make_unique<AnswerLater>());
    rig.wheel.Start();
    for (int step = 0; step < 500; ++step) rig.wheel.Step(0.02f);
    // Ten seconds on, with no sector to slow for, it still turns at its start speed.
    EXPECT_TRUE(rig.wheel.IsSpinning());
    const float before = rig.wheel.Angle();
    rig.wheel.Step(0.02f);
    EXPECT_FLOAT_EQ(std::remainder(before - rig.wheel.Angle(), 360.0f), 8.0f);

    Engine::LogCapture log;
    EXPECT_FALSE(rig.wheel.SetOutcome(12));
    EXPECT_FALSE(rig.wheel.SetOutcome(-1));
    EXPECT_TRUE(LogContains(log, "PrizeWheel: no sector 12 of 12", Engine::LogLevel::Error));
    EXPECT_TRUE(rig.wheel.SetOutcome(7));
    EXPECT_FALSE(rig.wheel.SetOutcome(3));
    ASSERT_GT(rig.StepUntilRest(0.02f), 0);
    EXPECT_EQ(rig.wheel.Angle(), 210.0f);
}

TEST(PrizeWheel, WrapAwareComparisonStopsWhereThePlainOneRunsOn)
{
    // A back-turn of 2 degrees a step from 356.5 crosses 360 reading 358.5 and then 0.5.
    for (const bool wrapAware : {false, true}) {
        SCOPED_TRACE(wrapAware);
        PrizeWheelParams params = TwelveSectorBackTurnWheel();
        params.wrapAwareCompare = wrapAware;
        params.approachSpeedBase = 0.5f - 5.0f / 180.0f; // a stop speed of 0.5 from 5 above 0
        params.overshoot = 3.5f;
        params.overshootWindow = 0.3f;
        params.minimalMoveTime = 0.0f;
        params.windUpTime = 0.0f;
        params.slowing = 0.0f;
        params.minSpeed = params.startSpeed = 5.0f;
        params.stopWindow = 5.0f;
        WheelRig rig(std::move(params), std::make_unique<FixedOutcome>(0));
        rig.wheel.SetAngle(5.0f);
        rig.wheel.Start();
        // Stop test at 5, turned by 0.5 to 4.5; later steps 0.5 each down to 356.5, then back.
        const int steps = rig.StepUntilRest(0.02f, 2000);
        if (wrapAware) {
            EXPECT_GT(steps, 0);
            EXPECT_EQ(rig.wheel.Angle(), 0.0f);
        } else {
            EXPECT_EQ(steps, -1);
        }
    }
}
