/*
 * Checks how the autoplay panel turns button presses into texts, refusals and a started run,
 * without a scene or a server. Each test builds the panel on a machine rig, presses its buttons
 * through direct calls, and reads back the texts, the start result and the plays the rig counted.
 */
#include "games/slots/cascade/AutoplayPanel.h"

#include "games/slots/cascade/testing/MachineRig.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"

#include <gtest/gtest.h>

namespace {

using namespace Tarvolim;
using Cascade::AutoplayPanel;

// A machine with the bets 100 and 200 on the start board, and its panel.
struct Panel : CascadeTesting::MachineRig {
    // The base is built first, so the machine exists when the panel takes it, and `def` here is
    // the rig's own copy, not the argument.
    explicit Panel(const Cascade::CascadeDef& gameDef, double balance = 10000.0)
        : MachineRig(gameDef, balance), panel(std::make_unique<AutoplayPanel>(*machine, def.lossLimitFactors))
    {}
    std::unique_ptr<AutoplayPanel> panel;
};

TEST(AutoplayPanel, TheSettingsStepByIndexAndANewNumberOfSpinsAsksForTheLossLimitAgain)
{
    Panel p(WumbriHastel::WumbriHastelDef());
    AutoplayPanel& panel = *p.panel;
    EXPECT_EQ(panel.SpinsText(), "Please Set");
    EXPECT_EQ(panel.LossLimitText(), "Please Set");
    EXPECT_EQ(panel.SingleWinText(), "10000");
    EXPECT_TRUE(panel.IncreaseLossLimit()); // only flashes the spins while they are not set
    EXPECT_EQ(panel.LossLimitText(), "Please Set");
    EXPECT_EQ(panel.StartAutoSpinHandler(), AutoplayPanel::StartResult::FlashSpins);

    panel.IncreaseSpins();
    panel.DecreaseSpins(); // never back to "not set"
    EXPECT_EQ(panel.SpinsText(), "5");
    panel.IncreaseSpins();
    EXPECT_EQ(panel.SpinsText(), "10");
    EXPECT_EQ(panel.StartAutoSpinHandler(), AutoplayPanel::StartResult::FlashLossLimit);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(panel.IncreaseLossLimit());
    EXPECT_EQ(panel.LossLimitText(), "600"); // 100 x 3 x 2
    // A new bet keeps the chosen steps and recomputes the amounts: 600 and 10000 at a bet of 100
    // become 900 and 15000 at 150.
    p.panel->ChangeBetValue(150.0f);
    EXPECT_EQ(panel.LossLimitText(), "900");
    EXPECT_EQ(panel.SingleWinText(), "15000");
    panel.IncreaseSpins();
    EXPECT_EQ(panel.LossLimitText(), "Please Set");
    // Ten presses are more than the list has steps, so this also checks that stepping stops at the
    // last entry and does not wrap round. The single win below stops likewise at its lowest step,
    // 1500 for a bet of 150.
    for (int i = 0; i < 10; ++i) panel.IncreaseLossLimit();
    EXPECT_EQ(panel.LossLimitText(), "No Limit");
    for (int i = 0; i < 10; ++i) panel.DecreaseSingleWin();
    EXPECT_EQ(panel.SingleWinText(), "1500");
    std::vector<int> left;
    auto counted = p.machine->OnAutoSpinsUpdated.Connect([&](int count) { left.push_back(count); });
    EXPECT_EQ(panel.StartAutoSpinHandler(), AutoplayPanel::StartResult::Started);
    EXPECT_TRUE(p.machine->AutoSpin());
    ASSERT_FALSE(left.empty());
    // The third number of spins is 25, and one is taken off at once.
    EXPECT_EQ(left.back(), 24); // the spin that starts the run is its first
    EXPECT_EQ(p.plays, 1);
}

TEST(AutoplayPanel, TheVariantHasNoNoLimitAndAPlayerWhoCannotPayGetsNoRun)
{
    // A balance of 50 is below the lowest bet of 100, so the run is refused although both settings
    // are made.
    Panel p(IsmorelVantuQuobel::IsmorelVantuQuobelDef(), 50.0);
    AutoplayPanel& panel = *p.panel;
    panel.IncreaseSpins();
    for (int i = 0; i < 10; ++i) panel.IncreaseLossLimit();
    EXPECT_EQ(panel.LossLimitText(), "500"); // 100 x 5 x 1
    EXPECT_EQ(panel.StartAutoSpinHandler(), AutoplayPanel::StartResult::NoBalance);
    EXPECT_FALSE(p.machine->AutoSpin());
}

} // namespace
