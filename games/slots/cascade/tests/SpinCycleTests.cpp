#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/slots/cascade/testing/CascadeSession.h"
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"
#include "tools/standin/CascadeBackend.h"

#include <gtest/gtest.h>

namespace {

using namespace CascadeTesting;
using Tarvolim::Cascade::CascadeDef;
using Tarvolim::Ondrith::Common::EventType;
using Tarvolim::Ondrith::Common::Payload;

// Used both for the search in SpinWhere and for the spin it returns, since the same stops on other
// sizes could give another result.
const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

// Walks through up to 200000 sets of strip stops and returns the first whose computed spin is
// wanted. The stops follow from i alone, so the same data always yields the same spin. For i = 6,
// strip 0 gets 6 * 11 + 6 / 2 = 69 and strip 1 gets 6 * 12 + 6 / 3 = 74, each cut to the strip's
// length. If nothing matches, a default spin without these stops comes back.
template <class F>
Standin::ScriptedSpin SpinWhere(F wanted)
{
    const Standin::CascadeGameData game = Standin::WumbriHastelBackendData();
    for (int i = 0; i < 200000; ++i) {
        std::vector<int> stops;
        for (std::size_t s = 0; s < game.strips.size(); ++s) {
            stops.push_back((i * (11 + static_cast<int>(s)) + i / (2 + static_cast<int>(s))) %
                            static_cast<int>(game.strips[s].size()));
        }
        if (wanted(Standin::ComputeCascadeSpin(game, stops, SIZES, 10, 1))) {
            Standin::ScriptedSpin spin;
            spin.stops = stops;
            spin.sizes = SIZES;
            return spin;
        }
    }
    return {};
}

// The scatter is excluded as well, because a spin with no reward could still open the bonus.
Standin::ScriptedSpin LosingSpin()
{
    return SpinWhere([](const Standin::CascadeSpin& s) { return s.reward == 0 && !s.scatterBonus; });
}

TEST(CascadeSpinCycle, ASpinThatRunsRefusesTheNextBeforeTouchingAnything)
{
    CascadeSession session("running", Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    // More spins are scripted than should be used, so a second run that wrongly got through would
    // be answered and show up in the play count.
    for (int i = 0; i < 3; ++i) session.Script(LosingSpin());
    auto& machine = *session.Machine();
    ASSERT_TRUE(machine.Run(true));
    // A few frames pass so that the second call meets a spin already under way.
    session.engine.StepFrames(5);
    EXPECT_FALSE(machine.Run(true));
    ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
    EXPECT_EQ(session.BodiesOf("play").size(), 1u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(static_cast<int>(session.ShownColumn(k).icons.size()),
                  machine.CurrentSizes()[static_cast<std::size_t>(k)])
            << "column " << k;
    }
}

// Run still returns true, because the fault only shows once the answer is due. The spin must then
// end by itself, with the money as it was.
TEST(CascadeSpinCycle, AnUnreadableOrRefusedPlayAnswerShowsTheLosingBoardWithoutTouchingTheBalances)
{
    struct Case {
        const char* name;
        Standin::FaultKind kind;
    };
    const Case cases[] = {{"malformed", Standin::FaultKind::MalformedBody},
                          {"an HTTP error", Standin::FaultKind::HttpStatus}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer difference is the index of the case, which gives the sessions the names
        // fault0 and fault1.
        CascadeSession session(std::string("fault") + std::to_string(&c - cases),
                               Tarvolim::WumbriHastel::WumbriHastelDef());
        ASSERT_TRUE(session.StartGame()) << session.error;
        Standin::Fault fault;
        fault.kind = c.kind;
        fault.requestType = "play";
        session.standin.server->Faults().Add(fault);
        auto& machine = *session.Machine();
        const double balance = session.Money().Money();
        ASSERT_TRUE(machine.Run(true));
        // A refused answer ends at once; a lost one by the watchdog.
        ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }, 60 * 40));
        // Four ids for column 0, which has four cells on the losing board.
        EXPECT_EQ(session.ShownColumn(0).icons, Icons(session.def, {3, 8, 7, 5}));
        EXPECT_EQ(session.Money().Money(), balance);
    }
}

TEST(CascadeSpinCycle, AJackpotInThePlayAnswerGoesToTheLobbyAndTheBalancesAreAskedAgain)
{
    CascadeSession session("jackpot", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    Standin::ScriptedSpin spin = LosingSpin();
    spin.jackpotWon = Standin::Jackpot{2, 350};
    session.Script(spin);
    // Counted before the spin, so that requests made while starting do not matter and exactly one
    // more is expected.
    const std::size_t userInfos = session.BodiesOf("userInfo").size();
    ASSERT_TRUE(session.SpinToEnd());
    const auto jackpots = session.host.ReportsOf(EventType::Jackpot);
    ASSERT_EQ(jackpots.size(), 1u);
    // The level travels as a 32-bit integer and the amount as a double, in this order.
    EXPECT_EQ(jackpots[0].payload, (Payload{std::int32_t{2}, 350.0}));
    EXPECT_EQ(session.BodiesOf("userInfo").size(), userInfos + 1);
}

TEST(CascadeSpinCycle, ServerBonusSymbolsOpenTheWheelWithTheServersFreeSpins)
{
    CascadeSession session("scatter", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    session.Script(SpinWhere([](const Standin::CascadeSpin& s) { return s.scatterBonus; }));
    auto& machine = *session.Machine();
    // The limits are out of reach, so it is the bonus that ends this run of ten and not a loss or
    // a win.
    ASSERT_TRUE(machine.StartAutoSpins(10, Tarvolim::Cascade::NO_LOSS_LIMIT, 1.0e9f));
    ASSERT_TRUE(session.RunUntil([&] { return machine.EndedSpinning(); }));
    EXPECT_FALSE(machine.IsBonusWheelOpen()); // two seconds after the spin
    // The board's bonus symbols are highlighted for two seconds.
    const Engine::Transform* frames = session.Field()->GetTransform().Find("SlotMachine_Screen_NEW/[WinnerFrames]");
    ASSERT_NE(frames, nullptr);
    std::size_t bonusCells = 0;
    const std::string bonusIcon = Icons(session.def, {11}).front();
    // Index 6 goes one past the six reels, so bonus symbols shown there are counted too.
    for (int k = 0; k <= 6; ++k) {
        const std::vector<std::string> icons = session.ShownColumn(k).icons;
        bonusCells += static_cast<std::size_t>(std::count(icons.begin(), icons.end(), bonusIcon));
    }
    // Without this, a board with no bonus symbols and no frames would pass the next check as 0
    // equal to 0.
    EXPECT_GT(bonusCells, 0u);
    EXPECT_EQ(frames->ChildCount(), bonusCells);
    // 2.1 seconds is just past the highlight's two, so the frames must be gone by now.
    session.engine.StepFrames(static_cast<int>(2.1f / FRAME));
    EXPECT_EQ(frames->ChildCount(), 0u);
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }, 200));
    EXPECT_EQ(machine.FreeSpinsLeft(), 8);
    EXPECT_EQ(machine.Multiplier(), 1);
    // The autoplay run ended with the bonus; no further paid spin went out.
    EXPECT_EQ(session.BodiesOf("play").size(), 1u);
}

// The delay is set before the start, so the bet list is held back from the first request on. Until
// it is released the app exists but is not started, and the host hears no GameLoaded.
TEST(CascadeSpinCycle, TheGameShowsItselfOnlyWithItsBetList)
{
    CascadeSession session("gate", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.error.empty()) << session.error;
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.requestType = "getAvailableBets";
    session.standin.server->Faults().Add(hold);
    EXPECT_FALSE(session.StartGame());
    ASSERT_NE(session.App(), nullptr);
    EXPECT_FALSE(session.Game().IsStarted());
    EXPECT_EQ(session.host.ReportsOf(EventType::GameLoaded).size(), 0u);
    session.standin.server->Faults().ReleaseDelays();
    ASSERT_TRUE(session.RunUntil([&] { return session.Game().IsStarted() && session.Machine()->IsBoardBuilt(); }));
    EXPECT_EQ(session.host.ReportsOf(EventType::GameLoaded).size(), 1u);
    // The held request itself was answered; the game did not ask a second time.
    EXPECT_EQ(session.BodiesOf("getAvailableBets").size(), 1u);
}

// With two or four cells the pitch is twice the height, as 1.54 gives 3.08, and with three cells
// both are equal. A size outside 2 to 4, such as 5, gives 0 for both.
TEST(CascadeSpinCycle, CellHeightsAndPitchesFollowEachGamesGeometry)
{
    struct Case {
        CascadeDef def;
        int size;
        float height;
        float pitch;
    };
    const Case cases[] = {
        {Tarvolim::WumbriHastel::WumbriHastelDef(), 2, 1.54f, 3.08f},
        {Tarvolim::WumbriHastel::WumbriHastelDef(), 3, 2.05f, 2.05f},
        {Tarvolim::WumbriHastel::WumbriHastelDef(), 4, 0.767f, 1.534f},
        {Tarvolim::WumbriHastel::WumbriHastelDef(), 5, 0.0f, 0.0f},
        {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), 2, 1.24f, 2.48f},
        {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), 3, 1.65f, 1.65f},
        {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), 4, 0.62f, 1.24f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName + " " + std::to_string(c.size));
        EXPECT_FLOAT_EQ(Tarvolim::Cascade::CellHeight(c.def, c.size), c.height);
        EXPECT_FLOAT_EQ(Tarvolim::Cascade::RowPitch(c.def, c.size), c.pitch);
    }
}

} // namespace

namespace {

TEST(CascadeSpinCycle, OnlyTheReferenceLogsASoundWithoutItsClip)
{
    struct Case {
        CascadeDef def;
        bool logged;
    };
    const Case cases[] = {{Tarvolim::WumbriHastel::WumbriHastelDef(), true},
                          {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        // A data bundle without the reels' clip.
        CascadeSession session("sound" + c.def.identity.gameName, c.def, [](const std::filesystem::path& data) {
            std::filesystem::remove(data / "sounds/spin.wav");
        });
        ASSERT_TRUE(session.StartGame()) << session.error;
        session.Script(LosingSpin());
        // Opened after the start, so that the check concerns what the spin logs.
        Engine::LogCapture log;
        ASSERT_TRUE(session.SpinToEnd());
        EXPECT_EQ(LogContains(log, "PlaySound not fount: Spin", Engine::LogLevel::Warning), c.logged);
    }
}

} // namespace

namespace {

TEST(CascadeSpinCycle, APurchaseInTheLobbyBringsTheServersBalances)
{
    CascadeSession session("purchase", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    // Only the server's balance grows here. The game cannot know of the 700 until it asks again,
    // which the purchase event below makes it do.
    session.standin.server->State().With([](Standin::StateData& d) { d.FindByCode("11000001")->balance += 700; });
    const std::size_t asked = session.BodiesOf("userInfo").size();
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::PurchaseSuccess);
    ASSERT_TRUE(session.RunUntil(
        [&] { return session.Money().Money() == static_cast<double>(session.StandinPlayer().balance); }));
    EXPECT_EQ(session.BodiesOf("userInfo").size(), asked + 1);
}

// The bonus has to be taken in order: buy, wait for the wheel, confirm it, spin it, wait for its
// popup, and only then run the free spins.
TEST(CascadeSpinCycle, TheLastFreeSpinRatesTheRoundsTotalAndShowsItInTheWinPopup)
{
    CascadeSession session("roundtotal", Tarvolim::WumbriHastel::WumbriHastelDef());
    ASSERT_TRUE(session.StartGame()) << session.error;
    const Standin::ScriptedSpin winning =
        SpinWhere([](const Standin::CascadeSpin& s) { return s.reward > 0 && !s.scatterBonus; });
    // The same winning spin is queued 60 times so that the free spins of the round have wins to
    // add up.
    for (int i = 0; i < 60; ++i) session.Script(winning);
    auto& machine = *session.Machine();
    ASSERT_TRUE(machine.BuyBonusGame());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWheelOpen(); }));
    machine.BonusWheelOk();
    ASSERT_TRUE(machine.BonusWheelSpin());
    ASSERT_TRUE(session.RunUntil([&] { return machine.IsBonusWinPopupShown(); }));
    // Read before the free spins run, so the difference at the end is what the round alone
    // brought.
    const double winBefore = session.Money().TotalWinMoney();
    machine.RunBonusGame();
    // Below 0 means that the total has not been seen yet, which also makes the capture below
    // happen once.
    double shownTotal = -1.0;
    ASSERT_TRUE(session.RunUntil(
        [&] {
            // Single free spins may open the popup too. Only a count of -1 marks the round as
            // over, so the amount is taken from the popup shown then.
            if (shownTotal < 0 && machine.FreeSpinsLeft() == -1 && machine.IsWinnerPopupShown()) {
                shownTotal = machine.WinnerPopupAmount();
            }
            return shownTotal >= 0 && !machine.IsWinnerPopupShown();
        },
        60000));
    EXPECT_DOUBLE_EQ(shownTotal, machine.AccumulatedMoney());
    EXPECT_DOUBLE_EQ(session.Money().TotalWinMoney() - winBefore, shownTotal);
    // The sum kept by the game has to agree with the server's win balance too, not just with its
    // own popup.
    EXPECT_EQ(session.Money().TotalWinMoney(), static_cast<double>(session.StandinPlayer().winBalance));
    EXPECT_FALSE(machine.AutoSpin());
}

} // namespace

namespace {

// The event comes after a finished spin, and the log line is the sign that a game reacted to it.
TEST(CascadeSpinCycle, OnlyTheVariantHearsTheLobbysWinPopupClosing)
{
    struct Case {
        CascadeDef def;
        bool heard;
    };
    const Case cases[] = {{Tarvolim::WumbriHastel::WumbriHastelDef(), false},
                          {Tarvolim::IsmorelVantuQuobel::IsmorelVantuQuobelDef(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def.identity.gameName);
        CascadeSession session("winclosed" + c.def.identity.gameName, c.def);
        ASSERT_TRUE(session.StartGame()) << session.error;
        session.Script(LosingSpin());
        ASSERT_TRUE(session.SpinToEnd());
        Engine::LogCapture log;
        Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(EventType::GameWinPopupClosed);
        session.engine.StepFrames(10);
        EXPECT_EQ(LogContains(log, "5 of a kind closed"), c.heard);
        EXPECT_EQ(session.BodiesOf("play").size(), 1u); // no autoplay ran, so no spin starts
    }
}

} // namespace
