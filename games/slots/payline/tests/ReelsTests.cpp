/*
 * Tests the reel arithmetic by itself, then the reels of a running machine. The ReelGeometry tests
 * feed tables of cases to functions that need no scene. Most of the Reels tests build a MachineRig
 * from five strips, step it frame by frame and read positions or speeds back from the strip
 * copies. A bonus re-spin needs a fixed order: an ordinary spin is started, answered with bonus
 * symbols and run until idle, and only then does the machine start the re-spin.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"
#include "games/slots/payline/tests/FieldViews.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;

TEST(ReelGeometry, WindowWrapsAtBothEndsOfTheStrip)
{
    // The window lists the cell below the stop, the stop cell and the cell above, with neighbours
    // wrapping round the strip: stop 3 of {5, 6, 7, 8} gives 7, 8 and then 5 from index 0. The
    // stop itself does not wrap; outside the strip the result is nullopt.
    struct Case { const char* name; std::vector<int> strip; int stop; std::optional<std::array<int, 3>> window; };
    const Case cases[] = {
        {"middle", {5, 6, 7, 8}, 2, std::array<int, 3>{6, 7, 8}},
        {"stop 0 shows the last cell below", {5, 6, 7, 8}, 0, std::array<int, 3>{8, 5, 6}},
        {"last stop shows the first cell above", {5, 6, 7, 8}, 3, std::array<int, 3>{7, 8, 5}},
        {"index past the strip", {5, 6, 7, 8}, 4, std::nullopt},
        {"negative index", {5, 6, 7, 8}, -1, std::nullopt},
        {"empty strip", {}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReelGeometry::Window(c.strip, c.stop), c.window);
    }
}

TEST(ReelGeometry, StopDistanceIsTheSmallestStrictlyPositiveCandidate)
{
    // A candidate that is not above zero is tried one strip length later: -3.2 + 12.8 = 9.6, which
    // beats 20. Zero is treated the same way, so a reel already on its line travels a whole strip.
    // -20 + 12.8 is still negative, which leaves the 10000 returned when nothing counts.
    struct Case { const char* name; std::vector<float> candidates; float size; float delta; };
    const Case cases[] = {
        {"nearest copy above the line", {3.2f, 16.0f}, 12.8f, 3.2f},
        {"a candidate below counts one strip later", {-3.2f, 20.0f}, 12.8f, 9.6f},
        {"exactly on the line does not count", {0.0f, 12.8f}, 12.8f, 12.8f},
        {"none counts", {-20.0f}, 12.8f, 10000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ReelGeometry::DeltaToStop(c.candidates, c.size), c.delta, 1e-4f);
    }
}

TEST(ReelGeometry, CopiesWrapBelowThreeCellsUnderTheirLength)
{
    struct Case { const char* name; float y; float moved; float target; };
    // Strip of 8 cells: size 12.8, wrap line -(12.8 + 4.8) = -17.6.
    const Case cases[] = {
        {"above the wrap line stays", -17.5f, -17.5f, -17.5f},
        {"on the wrap line jumps up by two strips", -17.6f, 8.0f, 8.0f},
        {"a target at the strip length jumps down", 12.8f, 12.8f, -12.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions lift a copy by two strip lengths at the wrap line, -17.6 + 25.6 = 8, one
        // strip above its partner at -4.8. Only WrapTarget also lowers: 12.8 becomes 12.8 - 25.6 =
        // -12.8, while Wrap leaves it alone.
        EXPECT_NEAR(ReelGeometry::Wrap(c.y, 12.8f, 1.6f), c.moved, 1e-4f);
        EXPECT_NEAR(ReelGeometry::WrapTarget(c.y, 12.8f, 1.6f), c.target, 1e-4f);
    }
}

TEST(ReelGeometry, LosingIndexTakesTheFirstPlainWindow)
{
    // Stops are tried from 1 upwards, and a window holding the bonus 10 or the wild 9 fails: the
    // first strip fails at stops 1 and 2 and passes at 3 with 1, 2, 3. Unless onlyBonuses is set,
    // a window of equal symbols fails too. In the last strip stop 4 wins although stop 0 would
    // show the plain 4, 1, 2. Zero is also the result when no window qualifies, so getting 0 does
    // not prove a losing window.
    struct Case { const char* name; std::vector<int> strip; bool onlyBonuses; int index; };
    const std::vector<int> wilds{9};
    const Case cases[] = {
        {"first window without wild or bonus and with three symbols", {9, 10, 1, 2, 3, 4}, false, 3},
        {"repeats are fine on the later reels", {1, 1, 1, 1}, true, 1},
        {"repeats do not qualify on the first reels", {1, 1, 1, 1}, false, 0},
        {"every window holds a wild or a bonus", {9, 1, 10, 2}, true, 0},
        {"the wrap window of stop 0 is tried last", {1, 2, 9, 3, 4}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReelGeometry::LosingIndex(c.strip, c.onlyBonuses, 10, wilds), c.index);
    }
}

TEST(Reels, BuildPutsTwoCopiesAStripApartAndNamesEveryCell)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    // One reel gets a strip of six symbols to show that sizes follow each reel's own strip: its
    // copies lie 6 * 1.6 = 9.6 apart and hold 12 cells together.
    strips[2] = {0, 1, 2, 3, 4, 5};
    MachineRig rig(strips);
    ASSERT_EQ(rig.machine->Columns().size(), 5u);
    for (std::size_t reel = 0; reel < 5; ++reel) {
        SCOPED_TRACE(reel);
        const int r = static_cast<int>(reel);
        ASSERT_NE(ReelBlock(rig, r, 0), nullptr);
        ASSERT_NE(ReelBlock(rig, r, 1), nullptr);
        EXPECT_EQ(ReelBlock(rig, r, 2), nullptr) << "two copies";
        EXPECT_EQ(ReelContainer(rig, r)->ChildCount(), 2u);
        const float size = static_cast<float>(strips[reel].size()) * 1.6f;
        EXPECT_NEAR(ReelBlock(rig, r, 1)->LocalPosition().y - ReelBlock(rig, r, 0)->LocalPosition().y, size, 1e-4f);
        EXPECT_EQ(rig.machine->Columns()[reel].size(), 2 * strips[reel].size());
        // The random start never leaves strip cell 1 on the line.
        EXPECT_GT(std::fabs(rig.StopCellHeight(static_cast<int>(reel), 1)), 1e-3f);
    }
    EXPECT_EQ(rig.machine->Columns()[0][3]->selfObject->Name(), "Item_Slot_3_(3)");
    EXPECT_EQ(rig.host.ReportsOf(EventType::GameLoaded).size(), 1u);
}

TEST(Reels, AFieldWithoutItsReelContainersIsNotBuiltAndNeverReportsLoaded)
{
    // Building the rig already reports GameLoaded once. That is the single report expected at the
    // end, so the second machine must add none.
    MachineRig rig;
    SlotsMachineContext context;
    context.engine = &rig.engine;
    // This root is created bare, so the lookup of the first reel's container finds nothing and no
    // column is made.
    Engine::SceneObject& empty = rig.engine.Scenes().GetActiveScene()->CreateRoot("SlotMachine_Screen_NEW");
    context.slotMachine = &empty;
    context.def = FamilyBDefaults();
    context.assets.templateByPath = [&rig](std::string_view) { return rig.itemTemplate.get(); };
    SlotsMachineController machine(std::move(context));
    Engine::LogCapture log;
    machine.SetSlotMachineMatrix(std::vector<std::vector<int>>(5, PlainStrip()));
    EXPECT_TRUE(machine.Columns().empty());
    EXPECT_TRUE(LogContains(log, "SlotsColumn_0/Slots"));
    EXPECT_EQ(rig.host.ReportsOf(EventType::GameLoaded).size(), 1u);
}

// In a bonus re-spin each re-spun reel's speed factor grows by 1/88 a second on the first
// re-spun reel, 1/98 on the second and 1/108 on the third, whichever reels the bonus holds.
TEST(Reels, EachReSpunReelAcceleratesByItsOwnRateInAReSpin)
{
    struct Case {
        const char* name;
        std::vector<int> held;
        // Reel, and the seconds its factor takes to grow by 1.
        std::vector<std::pair<int, float>> divisors;
    };
    const Case cases[] = {
        {"reels 0 and 1 held", {0, 1}, {{2, 88.0f}, {3, 98.0f}, {4, 108.0f}}},
        {"reels 0 and 2 held", {0, 2}, {{1, 88.0f}, {3, 98.0f}, {4, 108.0f}}},
        {"reels 3 and 4 held", {3, 4}, {{0, 88.0f}, {1, 98.0f}, {2, 108.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int>> strips(5, PlainStrip());
        std::vector<int> stops(5, 3);
        std::vector<SpinResultWinItem> shells;
        // Stop 7 of this strip is the bonus symbol 10. The result names the held reels twice, by
        // their stops and by their shell entries, and the two must agree.
        for (int reel : c.held) {
            strips[static_cast<std::size_t>(reel)] = {0, 1, 2, 3, 4, 5, 6, 10};
            stops[static_cast<std::size_t>(reel)] = 7;
            shells.push_back({10, reel, 7});
        }
        MachineRig rig(strips);
        ASSERT_TRUE(rig.SpinTo(MachineRig::Result(stops, 0.0, {}, shells)));
        ASSERT_TRUE(rig.machine->BonusFeatureOn());
        // The machine starts the re-spin on its own some frames after the first spin ends. The
        // loop gives it at most 200 frames, and the assertion after it tells a start from a
        // timeout.
        for (int i = 0; i < 200 && !rig.machine->IsSpinning; ++i) rig.Step();
        ASSERT_TRUE(rig.machine->IsSpinning);
        // Past the wind-up, the factors are on their way up from 0.1; a second of frames later
        // each has grown by its reel's rate (the re-spin's answer is not given, so none stops).
        rig.StepSeconds(1.0f);
        // The factors as the copies' motion shows them, a second of frames apart.
        const std::vector<float> before = StepAndReadReelSpeeds(rig);
        constexpr int FRAMES = 60;
        // Reading the speeds steps a frame as well, so 59 frames here and one in the second
        // reading make up the 60 that the rate is divided by.
        rig.Step(FRAMES - 1);
        const std::vector<float> after = StepAndReadReelSpeeds(rig);
        for (const auto& [reel, divisor] : c.divisors) {
            SCOPED_TRACE("reel " + std::to_string(reel));
            const auto r = static_cast<std::size_t>(reel);
            EXPECT_GT(before[r], 0.1f) << "accelerating";
            const float rate = (after[r] - before[r]) / (FRAMES * MachineRig::FRAME);
            // Read from positions the factor carries their rounding: within half a percent.
            EXPECT_NEAR(rate, 1.0f / divisor, 0.005f / divisor);
        }
    }
}

TEST(Reels, SpeedFactorIsOneInAnOrdinarySpinAndStaysWithinItsBoundsInAReSpin)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = {0, 1, 2, 3, 4, 5, 6, 10};
    MachineRig rig(strips);
    ASSERT_TRUE(rig.machine->Run(true));
    // Past the wind-up (0.4 s) the copies run at full speed until the stop.
    rig.StepSeconds(BlockOfSlots::WIND_UP_DURATION + 0.05f);
    for (int i = 0; i < 30 && rig.machine->IsSpinning; ++i) {
        // The answer arrives in the sixth pass, so the factor is checked both while the reels wait
        // for it and after their stops are known.
        if (i == 5)
            rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 3, 3, 3}, 0.0, {}, {{10, 0, 7}, {10, 1, 7}}));
        // Each step read on one copy and then the other: a second of frames in all.
        for (float speed : StepAndReadReelSpeeds(rig, i % 2)) EXPECT_NEAR(speed, 1.0f, 1e-3f);
        for (float speed : StepAndReadReelSpeeds(rig, 1 - i % 2)) EXPECT_NEAR(speed, 1.0f, 1e-3f);
    }
    ASSERT_TRUE(rig.StepUntilIdle());
    ASSERT_TRUE(rig.machine->BonusFeatureOn());
    for (int i = 0; i < 200 && !rig.machine->IsSpinning; ++i) rig.Step();
    ASSERT_TRUE(rig.machine->IsSpinning);
    // Past the wind-up, the re-spun reels' factors as their copies' motion shows them.
    rig.StepSeconds(BlockOfSlots::WIND_UP_DURATION + 0.05f);
    // Starting below the 0.1 floor lets the first reading pass the comparison with its
    // predecessor.
    float previous = 0.0f;
    // The re-spin gets no answer, so its reels keep turning through all 180 readings. At 1/88 a
    // second, three seconds add only about 0.034 to reel 2, which keeps it near the lower bound.
    for (int i = 0; i < 60 * 3; ++i) {
        const std::vector<float> speeds = StepAndReadReelSpeeds(rig);
        // Reels 0 and 1 hold their bonus symbols and do not turn, so their speeds are left out.
        for (std::size_t reel = 2; reel < 5; ++reel) {
            EXPECT_GE(speeds[reel], 0.1f - 1e-3f);
            EXPECT_LE(speeds[reel], 0.6f + 1e-3f);
        }
        EXPECT_GE(speeds[2], previous - 1e-3f) << "a re-spun reel only speeds up";
        previous = speeds[2];
    }
    EXPECT_GT(previous, 0.1f);
}
