/*
 * Plays spins whose bet answer is late or absent, then checks symbol scales and pay table paging
 * with the shared respin checks.
 */
#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using Tarvolim::GilvosYundral::GilvosYundralDef;

TEST(GilvosYundral, AWatchdogOfAnEarlierSpinNeverEndsALaterOne)
{
    MachineRig game(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, GilvosYundralDef());
    // Reported as disconnected, the machine starts the spin but sends no bet; the single amount
    // counted below comes from the reconnection.
    game.host.answers[DataType::ConnectStatus] = Payload{false};
    ASSERT_TRUE(game.machine->Run(true));
    game.StepSeconds(10.0f);
    // The reconnection sends the bet under a watchdog of its own; the spin ends on its answer.
    game.host.answers[DataType::ConnectStatus] = Payload{true};
    game.machine->OnGameAction(EventType::Reconnected);
    ASSERT_EQ(game.betAmounts.size(), 1u);
    game.machine->HandleBetResponse(MachineRig::Result({1, 2, 3, 4, 5}));
    ASSERT_TRUE(game.StepUntilIdle());
    game.StepSeconds(1.0f);
    // The next spin's answer never comes: only its own watchdog, 30 s after its start, ends it.
    ASSERT_TRUE(game.machine->LastSpinResult().has_value());
    // Copied before the next spin, since the old result stays readable until a new one replaces
    // it.
    const std::vector<int> answered = game.machine->LastSpinResult()->resultMatrix;
    ASSERT_TRUE(game.machine->Run(true));
    // 29.5 s stays below the 30 s limit and the further 1 s passes it, at 30.5 s, so the two
    // checks enclose the watchdog's moment.
    game.StepSeconds(29.5f);
    EXPECT_TRUE(game.machine->IsSpinning) << "neither the first spin's watchdogs nor the reconnection's end it";
    EXPECT_EQ(game.machine->LastSpinResult()->resultMatrix, answered) << "no result of its own yet";
    game.StepSeconds(1.0f);
    EXPECT_NE(game.machine->LastSpinResult()->resultMatrix, answered)
        << "its own watchdog gave it the local losing result";
}

TEST(GilvosYundral, SymbolsThreeToSixAreDrawnLargestAndSevenAndEightLarger)
{
    EXPECT_EQ(CellScales(GilvosYundralDef()), ThreeTierScales());
}

TEST(GilvosYundral, PayTablePagingLeavesThePageIndicatorToTheOpening)
{
    EXPECT_EQ(PayTablePaging(GilvosYundralDef()), IndicatorSetOnlyByOpening());
}
