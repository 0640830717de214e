#pragma once

// Runs of the respin family's machine through the faults its members mend: a spin started
// without a connection, free spins awarded when a popup closes, and a spin that opens both a
// jackpot and a win popup. Played on a game's own Def.

#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace RespinFaultChecks {

using namespace SlotsMachineTesting;

// A spin started while the lobby is disconnected sends its bet on the first reconnection only,
// and its watchdog ends it when no reconnection comes.
inline void ASpinStartedDisconnectedSendsOneBetAndHasAWatchdog(const PaylineDef& def)
{
    struct Case {
        const char* name;
        int reconnections;
        std::size_t bets;
        bool endsByWatchdog;
    };
    const Case cases[] = {
        {"no reconnection: the watchdog ends the spin", 0, 0, true},
        {"one reconnection sends the bet", 1, 1, false},
        {"a second reconnection sends nothing more", 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, def);
        rig.host.answers[DataType::ConnectStatus] = Payload{false};
        ASSERT_TRUE(rig.machine->Run(true));
        EXPECT_TRUE(rig.betAmounts.empty());
        rig.StepSeconds(1.0f);
        for (int i = 0; i < c.reconnections; ++i) rig.machine->OnGameAction(EventType::Reconnected);
        EXPECT_EQ(rig.betAmounts.size(), c.bets);
        rig.StepSeconds(30.5f);
        EXPECT_EQ(rig.machine->LastSpinResult().has_value() || !rig.machine->IsSpinning, true);
        EXPECT_EQ(rig.StepUntilIdle(), true);
        EXPECT_EQ(rig.betAmounts.size(), c.bets);
    }
    // Connected spins: a reconnection sends nothing.
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, def);
    ASSERT_TRUE(rig.machine->Run(true));
    rig.machine->OnGameAction(EventType::Reconnected);
    EXPECT_EQ(rig.betAmounts.size(), 1u);
}

// Free spins awarded when the jackpot popup closes start their round once, and its first spin
// waits for its answer under its own watchdog.
inline void FreeSpinsAwardedWhenAPopupClosesStartOnce(const PaylineDef& def)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = {0, 1, 2, 3, 4, 5, 6, 10};
    MachineRig rig(strips, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, def);
    ASSERT_TRUE(rig.machine->Run(true));
    rig.machine->SetJackpotResultOpen();
    rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 7, 3, 3}));
    ASSERT_TRUE(rig.StepUntilIdle());
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1) << "the decisions wait for the jackpot popup";
    rig.machine->OnGameAction(EventType::JackpotPopupClosed);
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 15);
    rig.StepSeconds(3.0f);
    EXPECT_EQ(rig.betAmounts.size(), 1u) << "no spin before the free-spin intro has run";
    rig.StepSeconds(0.2f);
    EXPECT_EQ(rig.betAmounts.size(), 2u);
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 14);
    rig.StepSeconds(5.0f);
    EXPECT_EQ(rig.betAmounts.size(), 2u);
    EXPECT_TRUE(rig.machine->IsSpinning) << "the spin waits for its answer under its watchdog";
    const auto starts = rig.sound.Starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "FreeSpinsStart"), 1);
}

// The after-spin decisions run once for a spin that opened a jackpot and a win popup, after
// both have closed.
inline void AJackpotAndAWinPopupEndTheSpinOnce(const PaylineDef& def)
{
    struct Case {
        const char* name;
        bool jackpotClosesDuringSpin;
        double reward;
        int decisionsAtEnd;
    };
    const Case cases[] = {
        {"both popups open: once, after both have closed", false, 100.0, 0},
        {"a jackpot popup closed while the reels spun holds nothing up", true, 0.0, 1},
    };
    const SpinResultWinInfoItem three{0, 100.0, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, def);
        int decisions = 0;
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->SetJackpotResultOpen();
        if (c.jackpotClosesDuringSpin) rig.machine->OnGameAction(EventType::JackpotPopupClosed);
        rig.machine->HandleBetResponse(MachineRig::Result({2, 2, 2, 2, 2}, c.reward,
                                                          c.reward > 0.0 ? std::vector<SpinResultWinInfoItem>{three}
                                                                         : std::vector<SpinResultWinInfoItem>{}));
        rig.machine->OnFreeSpinsUpdated.Add([&](int) { ++decisions; });
        ASSERT_TRUE(rig.StepUntilIdle());
        EXPECT_EQ(decisions, c.decisionsAtEnd);
        rig.machine->OnGameAction(EventType::JackpotPopupClosed);
        rig.machine->OnGameAction(EventType::GameWinPopupClosed);
        EXPECT_EQ(decisions, 1);
    }
}

} // namespace RespinFaultChecks
