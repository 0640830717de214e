/*
 * Drives a cascade machine through a rig that scripts the host's answers and records the plays
 * sent out, to pin down how the total bet is formed. The fee comes from the host's jackpot status
 * when the bet is updated, and the money at hand decides which bet a run may use.
 */
#include "games/slots/cascade/testing/MachineRig.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"

#include <gtest/gtest.h>

namespace {

using namespace CascadeTesting;
using Tarvolim::Ondrith::Common::DataType;
using Tarvolim::Ondrith::Common::EventType;
using Tarvolim::Ondrith::Common::Payload;

// With a base bet of 100, a fee of 0.015 gives 101.5, which shows as 101. A false status leaves
// the fee out.
TEST(CascadeBets, TheTotalBetCarriesTheJackpotFeeCutTowardZero)
{
    struct Case {
        bool status;
        double fee;
        int total;
    };
    const Case cases[] = {{false, 0.5, 100}, {true, 0.5, 150}, {true, 0.015, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        MachineRig rig(Tarvolim::WumbriHastel::WumbriHastelDef());
        std::vector<int> changes;
        auto seen = rig.machine->OnBetChange.Connect([&](int total) { changes.push_back(total); });
        rig.host.answers[DataType::JackpotStatusData] = Payload{c.status, c.fee};
        rig.machine->OnGameAction(EventType::UpdateBet);
        EXPECT_EQ(rig.machine->TotalBet(), c.total);
        EXPECT_EQ(changes, std::vector<int>{c.total});
    }
}

TEST(CascadeBets, TheBetButtonsWrapAndAnUnaffordableBetIsLoweredBeforeTheSpin)
{
    MachineRig rig(Tarvolim::WumbriHastel::WumbriHastelDef(), 250.0, {100, 200, 300, 400});
    auto& machine = *rig.machine;
    machine.OnDecreaseBetButtonOnClickHandler();
    EXPECT_EQ(machine.TotalBet(), 400);
    machine.OnAddBetButtonOnClickHandler();
    EXPECT_EQ(machine.TotalBet(), 100);
    // Three steps up from 100 reach 400 again, more than the 250 at hand.
    for (int i = 0; i < 3; ++i) machine.OnAddBetButtonOnClickHandler();
    std::vector<int> changes;
    auto seen = machine.OnBetChange.Connect([&](int total) { changes.push_back(total); });
    // The run steps down 400, 300, 200 and reports each step; only the final 200 is played.
    ASSERT_TRUE(machine.Run(true));
    EXPECT_EQ(machine.TotalBet(), 200);
    EXPECT_EQ(changes, (std::vector<int>{300, 200}));
    EXPECT_EQ(rig.playBets, std::vector<int>{200});

    MachineRig poor(Tarvolim::WumbriHastel::WumbriHastelDef(), 50.0);
    poor.machine->OnAddBetButtonOnClickHandler();
    ASSERT_EQ(poor.machine->TotalBet(), 200);
    int ended = 0;
    auto end = poor.machine->OnEndAutoSpins.Connect([&] { ++ended; });
    // Even the lowest bet of 100 exceeds 50, so autoplay ends and nothing is sent.
    EXPECT_FALSE(poor.machine->Run(true));
    EXPECT_EQ(poor.machine->TotalBet(), 100);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(poor.plays, 0);
}

} // namespace
