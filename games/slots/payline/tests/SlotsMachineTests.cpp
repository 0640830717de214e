#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/slots/payline/tests/FieldViews.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/tests/ReelChecks.h"
#include "games/slots/payline/tests/RespinFaultChecks.h"
#include "games/slots/payline/tests/GameViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace SlotsMachineTesting;
using namespace RespinFaultChecks;

namespace {

std::vector<int> BonusAtSeven() { return {0, 1, 2, 3, 4, 5, 6, 10}; }

std::string PayloadText(const FakeGameHost::Request& r, std::size_t i)
{
    auto text = ReadElement<std::string>(r.payload, i, "test");
    return text ? *text : std::string();
}

} // namespace

// ---- Bets

TEST(SlotsMachineBets, ButtonsWrapAtTheEndsOfTheList)
{
    struct Case { const char* name; int levels; int start; int step; int index; };
    const Case cases[] = {
        {"plus at the top level goes to 0", 10, 9, +1, 0},
        {"minus at 0 goes to the top level", 10, 0, -1, 9},
        {"plus in the middle", 10, 4, +1, 5},
        {"plus at the end of a short list goes to 0", 4, 3, +1, 0},
        {"minus at 0 of a short list goes to its last level", 4, 0, -1, 3},
        {"a list longer than ten still stops at the tenth", 12, 9, +1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> levels;
        for (int i = 0; i < c.levels; ++i) levels.push_back(10 * (i + 1));
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), levels);
        rig.machine->currentBetIndex = c.start;
        if (c.step > 0) {
            rig.machine->OnAddBetButtonOnClickHandler();
        } else {
            rig.machine->OnDecreaseBetButtonOnClickHandler();
        }
        EXPECT_EQ(rig.machine->currentBetIndex, c.index);
        EXPECT_EQ(rig.machine->TotalBet(), levels[static_cast<std::size_t>(c.index)]);
    }
}

TEST(SlotsMachineBets, ChangesBeforeTheLevelsArriveDoNothing)
{
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {});
    std::vector<int> totals;
    rig.machine->OnBetChange.Add([&](int t) { totals.push_back(t); });
    rig.machine->OnAddBetButtonOnClickHandler();
    rig.machine->OnDecreaseBetButtonOnClickHandler();
    EXPECT_FALSE(rig.machine->SetLowerBet());
    EXPECT_EQ(rig.machine->currentBetIndex, 0);
    EXPECT_TRUE(totals.empty());
    rig.machine->SetBets({5, 15});
    EXPECT_EQ(totals, std::vector<int>{5});
}

TEST(SlotsMachineBets, TotalBetIsTheBetPlusTheJackpotFeeCutTowardZero)
{
    struct Case { const char* name; bool optedIn; double fee; int bet; int total; };
    const Case cases[] = {
        {"without the opt-in the level alone", false, 0.015, 100, 100},
        {"a fractional entry is truncated", true, 0.015, 100, 101},
        {"truncated, not rounded", true, 0.019, 100, 101},
        // 1 + 0.29 x 100 is 29.999999999999996 in doubles: cut toward zero, as the backend charges.
        {"a sum just below a whole entry is cut", true, 0.29, 1, 29},
        {"a sum that lands on the whole entry keeps it", true, 0.29, 100, 129},
        {"another such fee", true, 0.57, 100, 157},
        {"a negative fee adds nothing", true, -0.5, 100, 100},
        {"an absurd fee adds nothing", true, 1e300, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {c.bet, 200});
        rig.host.answers[DataType::JackpotStatusData] = Payload{c.optedIn, c.fee};
        rig.machine->OnGameAction(EventType::UpdateBet);
        EXPECT_EQ(rig.machine->TotalBet(), c.total);
        EXPECT_EQ(rig.machine->JackpotStatus(), c.optedIn);
    }
}

TEST(SlotsMachineBets, LoweringStopsAtTheFirstAffordableLevel)
{
    MachineRig rig;
    rig.machine->currentBetIndex = 5;
    rig.machine->UpdateTotalBet();
    rig.player.SetMoney(30.0);
    int changes = 0;
    rig.machine->OnBetChange.Add([&](int) { ++changes; });
    EXPECT_TRUE(rig.machine->SetLowerBet());
    EXPECT_EQ(rig.machine->currentBetIndex, 2);
    EXPECT_EQ(changes, 3);

    rig.player.SetMoney(5.0);
    EXPECT_FALSE(rig.machine->Run(true));
    EXPECT_EQ(rig.machine->currentBetIndex, 0);
    EXPECT_TRUE(rig.betAmounts.empty());
    EXPECT_TRUE(rig.Requests(DataType::SpinStatus).empty());
    EXPECT_EQ(rig.hud.Count("StopAutospins"), 1);
}

TEST(SlotsMachineBets, ASpinThatLeavesTooLittleLowersTheBetBeforeTheNextSpin)
{
    MachineRig rig;
    rig.machine->currentBetIndex = 3;
    rig.machine->UpdateTotalBet();
    rig.player.SetMoney(45.0);
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({1, 1, 1, 1, 1}, 0.0, {}, {}, 25.0, 0.0)));
    EXPECT_EQ(rig.machine->currentBetIndex, 1);
    EXPECT_EQ(rig.machine->TotalBet(), 20);
}

// ---- Spin cycle

TEST(SlotsMachineSpin, LosingSpinStopsEveryReelOnItsResultAndAppliesTheBalanceAtTheEnd)
{
    MachineRig rig;
    std::vector<double> earned;
    rig.machine->OnSpinDone.Add([&](double e) { earned.push_back(e); });
    ASSERT_TRUE(rig.machine->Run(true));
    EXPECT_EQ(rig.betAmounts, std::vector<double>{10.0});
    ASSERT_EQ(rig.Requests(DataType::SpinStatus).size(), 1u);
    EXPECT_EQ(ReadElement<bool>(rig.Requests(DataType::SpinStatus)[0].payload, 0, "t"), true);

    rig.StepSeconds(0.2f);
    const std::vector<int> stops{2, 3, 4, 5, 6};
    rig.machine->HandleBetResponse(MachineRig::Result(stops, 0.0, {}, {}, 990.0, 0.0));
    rig.StepSeconds(1.2f);
    EXPECT_FALSE(StopCellOnLine(rig, 0, stops[0])) << "the reels stop no earlier than 1.5 s";
    EXPECT_DOUBLE_EQ(rig.money.Money(), 1000.0) << "the result's balance waits for the reels";
    ASSERT_TRUE(rig.StepUntilIdle());

    AllStopCellsOnTheLine(rig, stops);
    EXPECT_DOUBLE_EQ(rig.money.Money(), 990.0);
    EXPECT_EQ(earned, std::vector<double>{0.0});
    ASSERT_EQ(rig.Requests(DataType::SpinStatus).size(), 2u);
    EXPECT_EQ(ReadElement<bool>(rig.Requests(DataType::SpinStatus)[1].payload, 0, "t"), false);
    const auto starts = rig.sound.Starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "StopSpin"), 5);
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "Spin"), 1);
    EXPECT_NE(std::find(rig.sound.played.begin(), rig.sound.played.end(), "-Spin"), rig.sound.played.end());
    rig.StepSeconds(2.0f);
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_NEAR(ReelContainer(rig, reel)->LocalPosition().y, 0.0f, 1e-4f) << "the bounce returns";
    }
}

TEST(SlotsMachineSpin, StopTimingFollowsTheResultAndTheStopPresses)
{
    struct Case { const char* name; float resultAt; std::vector<float> pressesAt; float stopBeginsAt; };
    const Case cases[] = {
        {"an early result waits for the minimum spin time", 0.2f, {}, 1.5f},
        {"a late result stops the reels at once", 10.0f, {}, 10.0f},
        {"one press takes 0.75 s off", 0.0f, {0.1f}, 0.75f},
        {"two presses stop as soon as the result is in", 0.3f, {0.05f, 0.1f}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig;
        ASSERT_TRUE(rig.machine->Run(true));
        float t = 0.0f;
        bool delivered = false;
        std::size_t pressed = 0;
        float began = -1.0f;
        // The first reel's copy is put on its stop (1) as the stop begins, and stays there.
        float onLineAt = -1.0f;
        while (t < 12.0f && began < 0.0f) {
            if (!delivered && t >= c.resultAt - 1e-4f) {
                rig.machine->HandleBetResponse(MachineRig::Result({1, 2, 3, 4, 5}));
                delivered = true;
            }
            if (pressed < c.pressesAt.size() && t >= c.pressesAt[pressed] - 1e-4f) {
                rig.machine->StopSpin(false);
                ++pressed;
            }
            rig.Step();
            t += MachineRig::FRAME;
            if (!StopCellOnLine(rig, 0, 1)) {
                onLineAt = -1.0f;
            } else if (onLineAt < 0.0f) {
                onLineAt = t;
            } else {
                began = onLineAt;
            }
        }
        EXPECT_NEAR(began, c.stopBeginsAt, 1.5f * MachineRig::FRAME);
    }
}

TEST(SlotsMachineSpin, QuickStopStopsReelKAfterKTenthsAndStillRestsOnTheResult)
{
    MachineRig rig;
    ASSERT_TRUE(rig.machine->Run(true));
    // Two presses at once: the stop begins while the reels are still winding up.
    rig.machine->StopSpin(false);
    rig.machine->StopSpin(false);
    const std::vector<int> stops{6, 0, 7, 3, 1};
    rig.machine->HandleBetResponse(MachineRig::Result(stops));
    // A reel's copy is put on its stop as the reel stops, and stays there.
    std::vector<float> restAt(5, -1.0f);
    std::vector<float> onLineAt(5, -1.0f);
    float t = 0.0f;
    while (t < 3.0f) {
        rig.Step();
        t += MachineRig::FRAME;
        for (std::size_t k = 0; k < 5; ++k) {
            if (restAt[k] >= 0.0f) continue;
            if (!StopCellOnLine(rig, static_cast<int>(k), stops[k])) {
                onLineAt[k] = -1.0f;
            } else if (onLineAt[k] < 0.0f) {
                onLineAt[k] = t;
            } else {
                restAt[k] = onLineAt[k];
            }
        }
    }
    for (std::size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(restAt[k] - restAt[0], 0.1f * static_cast<float>(k), 1.5f * MachineRig::FRAME);
    }
    ASSERT_TRUE(rig.StepUntilIdle());
    AllStopCellsOnTheLine(rig, stops);
}

TEST(SlotsMachineSpin, ReelsStopLeftToRightOneAfterAnotherBounce)
{
    MachineRig rig;
    const ReelStops stops(*rig.machine);
    ASSERT_TRUE(rig.machine->Run(true));
    const std::vector<int> result{1, 2, 3, 4, 5};
    rig.machine->HandleBetResponse(MachineRig::Result(result));
    int order = 0;
    std::vector<int> stoppedOrder(5, -1);
    for (int i = 0; i < 600 && rig.machine->IsSpinning; ++i) {
        rig.Step();
        for (std::size_t k = 0; k < 5; ++k) {
            // The last reel's bounce and the end of the spin fall in one frame.
            const bool stopped = stops.Stopped(static_cast<int>(k)) || !rig.machine->IsSpinning;
            if (stoppedOrder[k] < 0 && stopped) {
                stoppedOrder[k] = order++;
            }
        }
        // A reel at rest still counts as moving until its bounce is over: the next reel's copy
        // is put on its stop only after it.
        for (std::size_t k = 0; k + 1 < 5 && rig.machine->IsSpinning; ++k) {
            if (StopCellOnLine(rig, static_cast<int>(k + 1), result[k + 1])) {
                EXPECT_TRUE(stops.Stopped(static_cast<int>(k))) << k;
            }
        }
    }
    EXPECT_EQ(stoppedOrder, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SlotsMachineSpin, WatchdogEndsASpinWithoutAnswerOnTheLocalLosingResult)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = {9, 10, 1, 2, 3, 4};
    strips[2] = {1, 1, 1, 1};
    MachineRig rig(strips);
    Engine::LogCapture log;
    ASSERT_TRUE(rig.machine->Run(true));
    rig.StepSeconds(29.9f);
    EXPECT_TRUE(rig.machine->IsSpinning);
    EXPECT_FALSE(rig.machine->LastSpinResult().has_value()) << "no result before the watchdog";
    ASSERT_TRUE(rig.StepUntilIdle());
    EXPECT_TRUE(LogContains(log, "SetLosingBetResponse: 3 1 1 1 1 "));
    AllStopCellsOnTheLine(rig, {3, 1, 1, 1, 1});
    EXPECT_DOUBLE_EQ(rig.money.Money(), 1000.0) << "a local result changes no balance";
    EXPECT_EQ(rig.hud.Count("Autospin()"), 1);
}

TEST(SlotsMachineSpin, RefusedBetEndsTheSpinOnTheLocalLosingResultAtOnce)
{
    MachineRig rig;
    Engine::LogCapture log;
    ASSERT_TRUE(rig.machine->Run(true));
    ASSERT_EQ(rig.betCallbacks.size(), 1u);
    rig.betCallbacks[0](false);
    EXPECT_TRUE(LogContains(log, "Connection error"));
    ASSERT_TRUE(rig.machine->LastSpinResult().has_value()) << "the local losing result at once";
    EXPECT_EQ(rig.machine->LastSpinResult()->resultMatrix, (std::vector<int>{1, 1, 1, 1, 1}));
    ASSERT_TRUE(rig.StepUntilIdle());
    AllStopCellsOnTheLine(rig, {1, 1, 1, 1, 1});
}

TEST(SlotsMachineSpin, ASpinStartedDisconnectedSendsOneBetAndHasAWatchdog)
{
    ASpinStartedDisconnectedSendsOneBetAndHasAWatchdog(FamilyBDefaults());
}

// ---- Bonus re-spin and free spins

TEST(SlotsMachineFeatures, TwoCountingReelsReSpinTheOtherThreeWithoutStake)
{
    struct Case { const char* name; float pressAt; float betAt; };
    const Case cases[] = {
        {"the re-spin's bet leaves 3.8 s after its start", -1.0f, 3.8f},
        {"a stop press sends it at once, a second sends nothing", 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int>> strips(5, PlainStrip());
        strips[0] = strips[1] = BonusAtSeven();
        MachineRig rig(strips);
        ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 3, 3, 3}, 0.0, {}, {{10, 0, 7}, {10, 1, 7}})));
        EXPECT_TRUE(rig.machine->BonusFeatureOn());
        EXPECT_TRUE(rig.machine->FreeSpin());
        EXPECT_EQ(FeatureOf<ClientRespinFeature>(rig).ResultLineForClient(), (std::vector<int>{7, 7, -1, -1, -1}));
        EXPECT_EQ(FeatureOf<ClientRespinFeature>(rig).BonusLine(), (std::vector<int>{1, 1, 0, 0, 0}));
        EXPECT_EQ(ReadElement<bool>(rig.Requests(DataType::SpinStatus).back().payload, 0, "t"), true);
        rig.player.SetMoney(0.0);

        rig.StepSeconds(1.9f);
        EXPECT_FALSE(rig.machine->IsSpinning);
        for (int i = 0; i < 12 && !rig.machine->IsSpinning; ++i) rig.Step();
        ASSERT_TRUE(rig.machine->IsSpinning) << "the re-spin starts 2 s after the decision";
        EXPECT_EQ(PayloadText(rig.Requests(DataType::GameInfoPopup).back(), 1), "BONUS FEATURE WON");
        EXPECT_TRUE(ReelShaded(rig, 0));
        EXPECT_FALSE(ReelShaded(rig, 2));

        // Time since the re-spin's start.
        float t = 0.0f;
        float sentAt = -1.0f;
        int presses = 0;
        while (t < 5.0f) {
            if (c.pressAt >= 0.0f && presses < 2 && t >= c.pressAt - 1e-4f) {
                rig.machine->StopSpin(false);
                ++presses;
            }
            if (sentAt < 0.0f && rig.betAmounts.size() == 2) sentAt = t;
            rig.Step();
            t += MachineRig::FRAME;
        }
        EXPECT_EQ(rig.betAmounts.size(), 2u);
        EXPECT_NEAR(sentAt, c.betAt, 1.5f * MachineRig::FRAME);
        const BetRequestState& bet = rig.betStates.back();
        EXPECT_TRUE(bet.freeSpin);
        EXPECT_EQ(bet.multiplier, 1);
        EXPECT_EQ(bet.bonusLine, (std::vector<int>{1, 1, 0, 0, 0}));
        EXPECT_EQ(bet.resultLine[0], 7);
        EXPECT_EQ(bet.resultLine[1], 7);
        for (int r = 2; r < 5; ++r) EXPECT_TRUE(bet.resultLine[static_cast<std::size_t>(r)] >= 0 &&
                                                bet.resultLine[static_cast<std::size_t>(r)] < 8);

        rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 1, 2, 3}, 0.0, {}, {}, 0.0, 0.0));
        ASSERT_TRUE(rig.StepUntilIdle());
        AllStopCellsOnTheLine(rig, {7, 7, 1, 2, 3});
        EXPECT_FALSE(rig.machine->BonusFeatureOn());
        EXPECT_EQ(rig.Requests(DataType::CloseGameInfoPopup).size(), 1u);
        EXPECT_EQ(FeatureOf<ClientRespinFeature>(rig).ResultLine(), (std::vector<int>{-1, -1, -1, -1, -1}));
        EXPECT_FALSE(rig.machine->FreeSpin());
        const auto starts = rig.sound.Starts();
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "Spin"), 1) << "no spin loop in the re-spin";
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "BonusGame"), 1);
        // First spin: Bonus1, Bonus2 and three plain stops; the re-spin: the held reels are silent.
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "StopSpin"), 3 + 3);
        EXPECT_EQ(std::count(starts.begin(), starts.end(), "Bonus1"), 1);
    }
}

TEST(SlotsMachineFeatures, OnlyAReelShowingExactlyOneBonusSymbolCounts)
{
    struct Case {
        const char* name;
        std::vector<int> stops;  // over strips of one bonus at 7 (reels 0-3) and two at 0, 1 (reel 4)
        bool respin;
        int freeSpins;
        std::vector<int> held;
    };
    const Case cases[] = {
        {"two counting reels and one showing two: a re-spin of the other three", {7, 7, 3, 3, 0}, true, -1,
         {7, 7, -1, -1, -1}},
        {"one reel showing two bonus symbols alone does nothing", {3, 3, 3, 3, 0}, false, -1, {-1, -1, -1, -1, -1}},
        {"four counting reels award free spins, never a re-spin", {7, 7, 7, 7, 3}, false, 15, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int>> strips(4, BonusAtSeven());
        strips.push_back({10, 10, 1, 2, 3, 4, 5, 6});
        MachineRig rig(strips);
        ASSERT_TRUE(rig.SpinTo(MachineRig::Result(c.stops)));
        EXPECT_EQ(rig.machine->BonusFeatureOn(), c.respin);
        EXPECT_EQ(rig.machine->FreeSpinsLeft(), c.freeSpins);
        EXPECT_EQ(FeatureOf<ClientRespinFeature>(rig).ResultLineForClient(), c.held);
    }
}

TEST(SlotsMachineFeatures, ThreeCountingReelsPlayFifteenFreeSpinsThroughToTheTotalPopup)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips);
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3}, 0.0, {}, {{10, 0, 7}, {10, 1, 7}, {10, 2, 7}})));
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), 15);
    EXPECT_EQ(rig.machine->Multiplier(), 3);
    EXPECT_TRUE(rig.machine->IsStartingFreeSpins());
    EXPECT_TRUE(rig.machine->autoSpin);

    // The balance never blocks a free spin.
    rig.player.SetMoney(0.0);
    std::size_t answered = 1;
    float t = 0.0f;
    float firstFreeSpinAt = -1.0f;
    while (t < 200.0f && rig.hud.Count("WinnerPopup") == 0) {
        if (rig.betAmounts.size() > answered) {
            if (firstFreeSpinAt < 0.0f) firstFreeSpinAt = t;
            rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 0.0, {}, {}, 0.0, 0.0));
            ++answered;
        }
        rig.Step();
        t += MachineRig::FRAME;
    }
    EXPECT_NEAR(firstFreeSpinAt, 3.1f, 2.0f * MachineRig::FRAME) << "the intro at once, the first spin 3.1 s later";
    EXPECT_EQ(rig.betAmounts.size(), 16u);
    for (std::size_t i = 1; i < rig.betStates.size(); ++i) {
        EXPECT_EQ(rig.betStates[i].multiplier, 3);
        EXPECT_TRUE(rig.betStates[i].freeSpin);
    }
    std::vector<std::string> banners;
    for (const auto& r : rig.Requests(DataType::GameInfoPopup)) banners.push_back(PayloadText(r, 1));
    ASSERT_EQ(banners.size(), 15u);
    EXPECT_EQ(banners.front(), "FREE GAME 1 OF 15");
    EXPECT_EQ(banners.back(), "FREE GAME 15 OF 15");
    EXPECT_EQ(rig.hud.Count("WinnerPopup"), 1);
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
    EXPECT_EQ(rig.machine->Multiplier(), 1);
    EXPECT_FALSE(rig.machine->FreeSpin());
    EXPECT_FALSE(rig.machine->autoSpin);
    const auto starts = rig.sound.Starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "FreeSpinsStart"), 1);
    rig.StepSeconds(10.0f);
    EXPECT_EQ(rig.betAmounts.size(), 16u) << "nothing runs after the series";
}

TEST(SlotsMachineFeatures, ARetriggerAddsTenAndAReSpinInsideTheSeriesConsumesNoFreeSpin)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips);
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3})));
    // Answers to the bets that follow, in order.
    const std::vector<SpinResultData> answers{
        MachineRig::Result({3, 3, 3, 3, 3}),                                  // free spin 1: 14 left
        MachineRig::Result({7, 7, 7, 3, 3}),                                  // free spin 2: retrigger, 13 + 10
        MachineRig::Result({7, 7, 3, 3, 3}, 0.0, {}, {{10, 0, 7}, {10, 1, 7}}),  // free spin 3: re-spin armed
        MachineRig::Result({7, 7, 1, 1, 1}),                                  // the re-spin
        MachineRig::Result({3, 3, 3, 3, 3}),                                  // free spin 4
    };
    std::vector<int> leftAtBet;
    std::size_t answered = 1;
    for (int i = 0; i < 60 * 60 && answered <= answers.size(); ++i) {
        if (rig.betAmounts.size() > answered) {
            leftAtBet.push_back(rig.machine->FreeSpinsLeft());
            rig.machine->HandleBetResponse(answers[answered - 1]);
            ++answered;
        }
        rig.Step();
    }
    ASSERT_EQ(leftAtBet.size(), answers.size());
    EXPECT_EQ(leftAtBet, (std::vector<int>{14, 13, 22, 22, 21}));
    for (std::size_t i = 1; i < rig.betStates.size(); ++i) EXPECT_EQ(rig.betStates[i].multiplier, 3) << i;
    EXPECT_EQ(rig.betStates[4].bonusLine, (std::vector<int>{1, 1, 0, 0, 0})) << "the re-spin's bet";
    std::vector<std::string> banners;
    for (const auto& r : rig.Requests(DataType::GameInfoPopup)) banners.push_back(PayloadText(r, 1));
    EXPECT_EQ(banners, (std::vector<std::string>{"FREE GAME 1 OF 15", "FREE GAME 2 OF 15", "FREE GAME 1 OF 23",
                                                 "BONUS FEATURE WON", "FREE GAME 1 OF 23", "FREE GAME 2 OF 23"}));
    const auto starts = rig.sound.Starts();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "FreeGameBackground"), 3)
        << "after each intro and again after the re-spin";
}

TEST(SlotsMachineFeatures, ALastFreeSpinWithWinLinesShowsTheTotalAfterItsFirstBlink)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips);
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3})));
    const SpinResultWinInfoItem line{0, 6.0, {{2, 0, 3}, {2, 1, 3}, {2, 2, 3}}};
    std::size_t answered = 1;
    for (int i = 0; i < 60 * 200 && rig.machine->FreeSpinsLeft() != -1; ++i) {
        if (rig.betAmounts.size() > answered) {
            const bool last = rig.machine->FreeSpinsLeft() == 0;
            rig.machine->HandleBetResponse(last ? MachineRig::Result({3, 3, 3, 3, 3}, 6.0, {line})
                                                : MachineRig::Result({3, 3, 3, 3, 3}));
            ++answered;
        }
        rig.Step();
    }
    ASSERT_EQ(rig.machine->FreeSpinsLeft(), -1);
    EXPECT_TRUE(rig.machine->needToShowWinnerPopup);
    EXPECT_EQ(rig.hud.Count("WinnerPopup"), 0);
    rig.StepSeconds(2.9f);
    EXPECT_EQ(rig.hud.Count("WinnerPopup"), 0);
    rig.StepSeconds(0.2f);
    EXPECT_EQ(rig.hud.Count("WinnerPopup"), 1) << "at the end of the first panel's blink";
    EXPECT_FALSE(rig.machine->needToShowWinnerPopup);
    EXPECT_DOUBLE_EQ(rig.machine->AccumulatedMoney(), 6.0);
}

TEST(SlotsMachineFeatures, FreeSpinsAwardedWhenAPopupClosesStartOnce)
{
    FreeSpinsAwardedWhenAPopupClosesStartOnce(FamilyBDefaults());
}

TEST(SlotsMachineFeatures, ReelStopSoundsMarkTheFirstThreeReelsWithOneBonusSymbol)
{
    std::vector<std::vector<int>> strips(5, BonusAtSeven());
    strips[4] = {10, 10, 1, 2, 3};
    MachineRig rig(strips);
    // Reels 0 to 3 show one bonus symbol each; reel 4 shows two.
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 0, 6, 7, 0})));
    std::vector<std::string> stopSounds;
    for (const auto& s : rig.sound.Starts()) {
        if (s == "StopSpin" || s.rfind("Bonus", 0) == 0) stopSounds.push_back(s);
    }
    EXPECT_EQ(stopSounds, (std::vector<std::string>{"Bonus1", "Bonus2", "Bonus3", "StopSpin", "StopSpin"}));
    EXPECT_EQ(rig.sound.parameters[1].volume, 0.5f);
}

// ---- Win presentation

TEST(SlotsMachineWins, BigWinsGoToTheLobbyOneAtATimeAndTheSpinEndsWhenTheLastCloses)
{
    using P = std::pair<int, int>;
    struct Case { const char* name; std::vector<SpinResultWinInfoItem> lines; double reward; std::vector<P> popups; };
    const SpinResultWinInfoItem three{0, 100.0, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    const SpinResultWinInfoItem five{1, 60.7, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}, {2, 3, 2}, {2, 4, 2}}};
    const SpinResultWinInfoItem small{0, 40.0, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    const SpinResultWinInfoItem huge{0, 1e300, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    const Case cases[] = {
        {"the highest tier reached by the total bet", {three}, 100.0,
         {{static_cast<int>(WinPopupType::BigWin10), 100}}},
        {"five of a kind first, then the tier", {five}, 60.7,
         {{static_cast<int>(WinPopupType::Kind), 60}, {static_cast<int>(WinPopupType::BigWin5), 60}}},
        {"below five total bets no popup", {small}, 40.0, {}},
        {"an amount past the int range is held at its end", {huge}, 1e300,
         {{static_cast<int>(WinPopupType::UltraWin500), std::numeric_limits<int>::max()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig;
        int decisions = 0;
        rig.machine->OnFreeSpinsUpdated.Add([&](int) { ++decisions; });
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->HandleBetResponse(MachineRig::Result({2, 2, 2, 2, 2}, c.reward, c.lines));
        decisions = 0;
        ASSERT_TRUE(rig.StepUntilIdle());
        std::vector<P> shown;
        const auto popupsNow = [&] {
            std::vector<P> out;
            for (const auto& r : rig.Requests(DataType::GameWinPopup)) {
                out.emplace_back(*ReadElement<std::int32_t>(r.payload, 0, "t"), *ReadElement<std::int32_t>(r.payload, 1, "t"));
            }
            return out;
        };
        for (std::size_t i = 0; i < c.popups.size(); ++i) {
            EXPECT_EQ(popupsNow().size(), i + 1);
            EXPECT_EQ(decisions, 0) << "the decisions wait for the last popup";
            rig.Step();
            rig.machine->OnGameAction(EventType::GameWinPopupClosed);
        }
        EXPECT_EQ(popupsNow(), c.popups);
        EXPECT_EQ(decisions, 1);
        rig.machine->OnGameAction(EventType::GameWinPopupClosed);
        EXPECT_EQ(decisions, 1) << "a stray closing changes nothing";
        if (!c.popups.empty()) {
            EXPECT_EQ(rig.hud.Count("SpinState(false)"), 1);
            EXPECT_EQ(rig.hud.Count("Autospin(false)"), 1);
        }
    }
}

TEST(SlotsMachineWins, AJackpotAndAWinPopupEndTheSpinOnce) { AJackpotAndAWinPopupEndTheSpinOnce(FamilyBDefaults()); }

TEST(SlotsMachineWins, WinLinesGetFramesAndBlinkInTurn)
{
    MachineRig rig;
    const SpinResultWinInfoItem first{3, 12.5, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    const SpinResultWinInfoItem second{7, 6.0, {{2, 0, 2}, {3, 1, 3}, {4, 2, 4}}};
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({2, 2, 2, 2, 2}, 18.5, {first, second})));
    // Frames in the order the lines make them, a symbol on two lines framed once: the first
    // line's three, then the second's two others.
    const std::vector<Engine::SceneObject*> frames = WinFrameObjects(*rig.machine);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0]->Name(), "WinFrame_1");
    const auto borders = [&] {
        std::vector<bool> shown;
        for (Engine::SceneObject* frame : frames) shown.push_back(FrameBorderShown(*frame));
        return shown;
    };

    Engine::SceneObject* line3 = rig.field->GetTransform().Find("Lines/Lines_3") ? &rig.field->GetTransform().Find("Lines/Lines_3")->GetSceneObject() : nullptr;
    Engine::SceneObject* line7 = &rig.field->GetTransform().Find("Lines/Lines_7")->GetSceneObject();
    ASSERT_NE(line3, nullptr);
    rig.Step(2);
    EXPECT_TRUE(line3->ActiveSelf()) << "the first panel (line number 4) blinks first";
    EXPECT_FALSE(line7->ActiveSelf());
    EXPECT_EQ(borders(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(FrameAmountText(*frames[0]), "12") << "the leftmost frame shows the line's amount";
    rig.StepSeconds(4.0f);
    EXPECT_FALSE(line3->ActiveSelf());
    EXPECT_TRUE(line7->ActiveSelf()) << "one panel takes 3 s plus a 1 s gap";
    EXPECT_EQ(borders(), (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(FrameAmountText(*frames[0]), "6");
}

// A win frame plays its symbol's frames in the order of their numbers: by the length of their
// names, then by name, so that "x_10" comes after "x_9". Played by a frame style that runs
// the animation while the frame is lit.
TEST(SlotsMachineWins, AWinFramePlaysItsFramesInTheOrderOfTheirNumbers)
{
    PaylineDef def = FamilyBDefaults();
    def.strategies.winFrameStyle = [] { return std::make_unique<AnimatedFrameStyle>(12.0f); };
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, std::move(def),
                   {"x_10", "x_2", "x_9", "x_1"});
    rig.frameTemplate->GetTransform().Find("MaskIcon/IconAnim")->GetSceneObject().AddComponent<AnimationSequence>();
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({2, 2, 2, 2, 2}, 12.5, {{3, 12.5, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}}})));
    const std::vector<Engine::SceneObject*> frames = WinFrameObjects(*rig.machine);
    ASSERT_FALSE(frames.empty());
    Engine::Transform* icon = frames[0]->GetTransform().Find("MaskIcon/IconAnim");
    ASSERT_NE(icon, nullptr);
    const auto* renderer = icon->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The sprites the icon shows over the first blink, each change once.
    std::vector<std::string> shown;
    for (int frame = 0; frame < 120; ++frame) {
        rig.Step(1);
        const Engine::SpritePtr sprite = renderer->GetSprite();
        const std::string name = sprite ? sprite->Name() : "";
        if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    const std::string folder = "images/animations/gameplay/winnerframe/layer3/";
    const auto first = std::find(shown.begin(), shown.end(), folder + "x_1");
    ASSERT_GE(std::distance(first, shown.end()), 4) << "the whole run is shown";
    EXPECT_EQ(std::vector<std::string>(first, first + 4),
              (std::vector<std::string>{folder + "x_1", folder + "x_2", folder + "x_9", folder + "x_10"}));
}

TEST(SlotsMachineSpin, AMachineOrItsFieldGoneMidSpinLeavesNothingRunningOnThem)
{
    enum class Gone { Machine, Field };
    struct Case { const char* name; Gone gone; float goneAt; };
    const Case cases[] = {
        {"the machine during the wind-up", Gone::Machine, 0.2f},
        {"the machine during the bounces", Gone::Machine, 1.6f},
        {"the machine with its win lines blinking and free spins due", Gone::Machine, 6.0f},
        {"the field between two reel stops", Gone::Field, 1.62f},
        {"the field with its win lines blinking and free spins due", Gone::Field, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<int>> strips(5, PlainStrip());
        strips[0] = strips[1] = strips[2] = BonusAtSeven();
        MachineRig rig(strips);
        const SpinResultWinInfoItem line{0, 30.0, {{1, 0, 6}, {1, 1, 6}, {1, 2, 6}}};
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 7, 2, 2}, 30.0, {line}));
        rig.StepSeconds(c.goneAt);
        if (c.gone == Gone::Machine) {
            rig.machine.reset();
        } else {
            rig.engine.Scenes().Destroy(*rig.field);
        }
        rig.StepSeconds(40.0f);
        EXPECT_EQ(rig.betAmounts.size(), 1u) << "nothing starts once either has gone";
    }
}

TEST(SlotsMachineSpin, AResultThatDoesNotFitTheReelsIsIgnoredAndTheWatchdogEndsTheSpin)
{
    struct Case { const char* name; std::vector<int> stops; const char* logged; };
    const Case cases[] = {
        {"no stop indices", {}, "data.resultMatrix is null or its Length = 0"},
        {"too few stop indices", {1, 2, 3}, "3 stop indices for 5 reels"},
        {"a stop index past its strip", {1, 2, 8, 3, 4}, "stop index 8 is outside reel 2"},
        {"a negative stop index", {1, -1, 2, 3, 4}, "stop index -1 is outside reel 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineRig rig;
        Engine::LogCapture log;
        ASSERT_TRUE(rig.machine->Run(true));
        rig.machine->HandleBetResponse(MachineRig::Result(c.stops, 500.0, {}, {}, 5000.0, 0.0));
        EXPECT_TRUE(LogContains(log, c.logged)) << LogText(log);
        EXPECT_FALSE(rig.machine->LastSpinResult().has_value()) << "the result is not taken";
        rig.StepSeconds(5.0f);
        EXPECT_TRUE(rig.machine->IsSpinning);
        ASSERT_TRUE(rig.StepUntilIdle());
        AllStopCellsOnTheLine(rig, {1, 1, 1, 1, 1});
        EXPECT_TRUE(rig.Requests(DataType::GameWinPopup).empty());
        EXPECT_DOUBLE_EQ(rig.money.Money(), 1000.0) << "nothing of the unfitting result is applied";
    }
}
