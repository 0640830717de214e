#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using Tarvolim::GilvosYundral::GilvosYundralDef;

namespace {

// The machine's accumulated win at the moment it opens the free-spin total popup.
struct TotalPopupWatch : ISlotMachineHud {
    void ShowWinnerPopup() override { shownWith.push_back(machine->AccumulatedMoney()); }
    SlotsMachineController* machine = nullptr;
    std::vector<double> shownWith;
};

} // namespace

TEST(GilvosYundral, TheTotalOfARoundWhoseLastSpinHasNoWinLinesIncludesThatSpinsWin)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, GilvosYundralDef());
    TotalPopupWatch watch;
    watch.machine = rig.machine.get();
    rig.hud.forward = &watch;
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3})));
    std::size_t answered = 1;
    // Every free spin wins 2 without a win line; the last one too.
    PlayUntil(
        rig, answered, [](std::size_t) { return MachineRig::Result({3, 3, 3, 3, 3}, 2.0); },
        [&] { return !watch.shownWith.empty(); });
    ASSERT_EQ(watch.shownWith.size(), 1u);
    EXPECT_DOUBLE_EQ(watch.shownWith.front(), 30.0) << "fifteen free spins of 2, the last one counted";
    rig.hud.forward = nullptr;
}

TEST(GilvosYundral, AWatchdogOfAnEarlierSpinNeverEndsALaterOne)
{
    MachineRig game(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, GilvosYundralDef());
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
    ASSERT_TRUE(game.machine->Run(true));
    game.StepSeconds(29.5f);
    EXPECT_TRUE(game.machine->IsSpinning) << "neither the first spin's watchdogs nor the reconnection's end it";
    EXPECT_FALSE(game.machine->GotEndMatrix());
    game.StepSeconds(1.0f);
    EXPECT_TRUE(game.machine->GotEndMatrix()) << "its own watchdog gave it the local losing result";
}

TEST(GilvosYundral, SymbolsThreeToSixAreDrawnLargestAndSevenAndEightLarger)
{
    EXPECT_EQ(CellScales(GilvosYundralDef()), ThreeTierScales());
}

TEST(GilvosYundral, PayTablePagingLeavesThePageIndicatorToTheOpening)
{
    EXPECT_EQ(PayTablePaging(GilvosYundralDef()), IndicatorSetOnlyByOpening());
}
