/*
 * Checks the game's definition by running it: the tests pass AdrulenYbokDef() to rigs that build a
 * machine or a HUD from it, answer its bets, step time, and read back scene objects, HUD calls or
 * the next bet. Scenarios that take the definition as an argument live in the payline helpers, and
 * some tests here only hand it over. The win-frame tests repeat the numbers of the blink table and
 * the sorting orders, so a change to either must be made in both places.
 */
#include "games/slots/adrulenybok/AdrulenYbokDef.h"
#include "games/slots/payline/ProtocolRequests.h"
#include "games/slots/payline/tests/FrameByFrameChecks.h"
#include "games/slots/payline/tests/RespinFaultChecks.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include "engine/core/Log.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using namespace FrameByFrameChecks;
using Tarvolim::AdrulenYbok::AdrulenYbokDef;

namespace {

// Sorting orders of a frame's animated icon, "Back", glow and still icon, and of its mask.
struct Orders {
    int icon = 0;
    int back = 0;
    int glow = 0;
    int startIcon = 0;
    int mask = 0;
    // Compares all five fields, so one expectation covers a whole frame.
    bool operator==(const Orders&) const = default;
};

Orders OrdersOf(const WinnerFrameItem& frame)
{
    Engine::SceneObject& o = *frame.Object();
    const auto order = [&](std::string_view path) {
        return PartOf(o, path)->GetComponent<Engine::SpriteRenderer>()->sortingOrder;
    };
    // The values follow the field order of Orders. All are int, so two swapped entries would still
    // compile and only show as wrong numbers.
    return {order("MaskIcon/IconAnim"), order("Back"), order("MaskIcon/GlowMask/Glow"), order("MaskIcon/Icon"),
            PartOf(o, "Mask")->GetComponent<Engine::SpriteMask>()->frontSortingOrder};
}

AnimationSequence& AnimationOf(const WinnerFrameItem& frame)
{
    return *PartOf(*frame.Object(), "MaskIcon/IconAnim")->GetComponent<AnimationSequence>();
}

} // namespace

TEST(AdrulenYbokDef, IdentityScalesAndTheFamilysRequests)
{
    const PaylineDef def = AdrulenYbokDef();
    EXPECT_EQ(def.identity.mainAppTypeName, "Tarvolim.AdrulenYbok.MainApp");
    EXPECT_EQ(def.identity.BackendPath(), "/krelvanti/backend/backend_1/api-backend.php");
    EXPECT_EQ(def.identity.DataBundlePath(), "/krelvanti/bundles/android/adrulen_ybok/databundle");
    EXPECT_FALSE(def.readsMiniGamesData);
    EXPECT_EQ(CellScales(def), ThreeTierScales());
    EXPECT_TRUE(def.betAnswerGaps.notJsonRefused) << "an answer that is not JSON is a refused bet";
    BetRequestState state;
    // The token, user and 96 passed in come back as token, user_id and rtp. The whole text is
    // compared, so the order of the fields counts too.
    EXPECT_EQ(
        Requests::Bet(def.identity, {"tok", "42", 96}, state).Dump(),
        R"({"uuid":"0","user_id":"42","game_id":1,"game_unique_code":"adrulen-ybok","bet":0,"token":"tok",)"
        R"("api":"Tarvolim","requestType":"bet","linesCount":20,"multiplier":1,"bonusGameEnabled":true,)"
        R"("resultLine":[-1,-1,-1,-1,-1],"bonusLine":[0,0,0,0,0],"freeSpin":false,"rtp":96,"jackpotStatus":false})");
}

TEST(AdrulenYbokWins, OnlyTheReelCellsAreScaledBySymbolTheFramesKeepTheirTemplatesScale)
{
    // The reel cells use 0.56 to 0.65 by symbol; a frame's icon must not take that scale over.
    EXPECT_FLOAT_EQ(FrameIconScale(AdrulenYbokDef()), 1.0f);
}

TEST(AdrulenYbokInfoPopup, PayTablePagingLeavesThePageIndicatorToTheOpening)
{
    EXPECT_EQ(PayTablePaging(AdrulenYbokDef()), IndicatorSetOnlyByOpening());
}

TEST(AdrulenYbokWins, ABigWinPopupLocksEveryHudButtonUntilItCloses)
{
    MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), {10, 20, 30}, AdrulenYbokDef());
    // Searches backwards for the latest call that sets all buttons, since other HUD calls may have
    // followed it. Without one the text is empty and the comparison fails.
    const auto lastOfAll = [&] {
        for (auto it = rig.hud.calls.rbegin(); it != rig.hud.calls.rend(); ++it) {
            if (it->rfind("All(", 0) == 0) return *it;
        }
        return std::string();
    };
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({2, 2, 2, 2, 2}, 100.0, {PayingLine(100.0)})));
    ASSERT_FALSE(rig.Requests(DataType::GameWinPopup).empty());
    EXPECT_EQ(lastOfAll(), "All(false)");
    // Nothing in the rig closes the popup by itself, so the test raises the closing event.
    rig.machine->OnGameAction(EventType::GameWinPopupClosed);
    EXPECT_EQ(lastOfAll(), "All(true)");
}

TEST(AdrulenYbokWins, TheSecondStepHidesTheSymbolAndTheFourthOnlyTheBorder)
{
    const FrameLook lit{true, true, true, false, true};
    const FrameLook hidden{false, false, false, false, false};
    const FrameLook borderOff{false, true, true, false, true};
    // Steps at 0, 1, 2 and 3 s and the single panel's 2 s pause after the last: 5 s a pass.
    EXPECT_EQ(SinglePanelBlink(AdrulenYbokDef(), {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}),
              (std::vector<FrameLook>{lit, hidden, lit, borderOff, borderOff, lit, hidden}));
}

TEST(AdrulenYbokWins, FramesSitInFrontWhenLitAndBehindWhenSwitchedOff)
{
    AnimatedFrameRig rig(AdrulenYbokDef());
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {LineOfThrees()})));
    WinnerFrameItem& frame = *PaylineTestAccess::FrameItems(*rig.machine).front();
    // Lit and unlit differ only in "Back", 19 or 13, and in the glow, 46 or 48; the icons stay at
    // 45 and the mask at 47.
    EXPECT_EQ(OrdersOf(frame), (Orders{45, 13, 48, 45, 47})) << "built switched off";
    EXPECT_FALSE(frame.IsActive);
    rig.StepSeconds(0.5f);
    EXPECT_EQ(OrdersOf(frame), (Orders{45, 19, 46, 45, 47}));
    // Now 3.5 s in, within the fourth blink step. Its missing border must not be taken for a
    // switched-off frame, which would bring back 13 and 48.
    rig.StepSeconds(3.0f);
    EXPECT_EQ(OrdersOf(frame), (Orders{45, 19, 46, 45, 47})) << "the border alone went off";
    frame.ChangeBorderState(false, Engine::Color::White(), 0, true);
    EXPECT_EQ(OrdersOf(frame), (Orders{45, 13, 48, 45, 47}));
}

TEST(AdrulenYbokWins, LightingARunningFrameKeepsItsAnimationWhereItIs)
{
    AnimatedFrameRig rig(AdrulenYbokDef());
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {LineOfThrees()})));
    rig.StepSeconds(0.1f);
    WinnerFrameItem& frame = *PaylineTestAccess::FrameItems(*rig.machine).front();
    frame.ChangeBorderState(true, Engine::Color::White(), 0, true);
    rig.Step(6); // one frame of the animation further
    const int shown = AnimationOf(frame).CurrentFrame();
    // The running animation must be past sprite 1, or a restart could not be told from one that
    // went on.
    ASSERT_EQ(shown, 2);
    // The last argument is the restart: false leaves the sprite where it is, true goes back to the
    // first.
    frame.ChangeBorderState(true, Engine::Color::White(), 0, false);
    EXPECT_EQ(AnimationOf(frame).CurrentFrame(), shown) << "retimed in place, not restarted";
    EXPECT_TRUE(AnimationSequenceTestAccess::IsStepping(AnimationOf(frame)));
    frame.ChangeBorderState(true, Engine::Color::White(), 0, true);
    EXPECT_EQ(AnimationOf(frame).CurrentFrame(), 1) << "a restart shows the first sprite again";

    // Switching it off as the pass end does only clears its flag.
    frame.ChangeState(false);
    EXPECT_FALSE(frame.IsActive);
    // The border and the animation are read from the scene and are still on, so IsActive alone
    // does not tell what a frame shows.
    EXPECT_TRUE(LookOf(frame).border);
    EXPECT_TRUE(LookOf(frame).animating);
}

TEST(AdrulenYbokInfoPopup, TheMachineStaysAndOnlyTheFirstFramesAmountAnimatesAgain)
{
    AnimatedFrameRig rig(AdrulenYbokDef());
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({3, 3, 3, 3, 3}, 15.0, {LineOfThrees()})));
    // After the amount's one run on the leftmost frame its text is back at scale 0.
    rig.StepSeconds(4.5f);
    // Run before and after the popup, so the frames can be compared one by one.
    const auto scales = [&] {
        std::vector<float> out;
        for (Engine::SceneObject* frame : WinFrameObjects(*rig.machine)) {
            out.push_back(PartOf(*frame, "Text_Amount")->GetTransform().LocalScale().x);
        }
        return out;
    };
    const std::vector<float> before = scales();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0], 0.0f);
    rig.machine->OnGameInfoPopupShown.Raise(true);
    // The reels stay in view while the info popup is up.
    EXPECT_TRUE(rig.field->ActiveSelf());
    rig.StepSeconds(0.3f);
    const std::vector<float> after = scales();
    EXPECT_GT(after[0], 0.0f) << "the first frame's amount grows again";
    // Compared with the earlier reading rather than with 0, since only a change would show that
    // these amounts ran again.
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
}

TEST(AdrulenYbokPopups, TheFreeSpinTotalPopupLogsItsTotal)
{
    HudRig hud(AdrulenYbokDef(), TEMPLATES, HudRig::Strips(), {10, 20, 30});
    Engine::LogCapture log;
    hud.Popup<WinnerPopup>()->Show();
    EXPECT_TRUE(LogContains(log, "FreeSpinsMoney ==== 0", Engine::LogLevel::Info)) << LogText(log);
}

TEST(AdrulenYbokBets, AListShorterThanTenWrapsAtItsLastBetAndALongerOneAtTheTenth)
{
    struct Case {
        std::size_t count;
        int top;
    };
    // Stepping down from the first of 6 bets lands on index 5, the last. With 12 it lands on 9, so
    // the bets 110 and 120 are not reached by wrapping. One step up returns to index 0 in both
    // cases.
    for (const Case c : {Case{6, 5}, Case{12, 9}}) {
        SCOPED_TRACE(c.count);
        std::vector<int> bets;
        for (std::size_t i = 1; i <= c.count; ++i) bets.push_back(static_cast<int>(i) * 10);
        MachineRig rig(std::vector<std::vector<int>>(5, PlainStrip()), bets, AdrulenYbokDef());
        rig.machine->OnDecreaseBetButtonOnClickHandler();
        EXPECT_EQ(rig.machine->currentBetIndex, c.top);
        EXPECT_GT(rig.machine->TotalBet(), 0);
        rig.machine->OnAddBetButtonOnClickHandler();
        EXPECT_EQ(rig.machine->currentBetIndex, 0);
    }
}

TEST(AdrulenYbokFreeSpins, TheSpinAfterARoundThatEndsWhenABigWinPopupClosesIsPaidAtMultiplierOne)
{
    const BetRequestState bet = BetAfterARoundEndsOnAPopup(AdrulenYbokDef());
    EXPECT_FALSE(bet.freeSpin);
    EXPECT_EQ(bet.multiplier, 1);
}

TEST(AdrulenYbokFreeSpins, TheSpinAfterARespinSettledOnABigWinPopupIsPaid)
{
    const BetRequestState bet = BetAfterARespinEndsOnAPopup(AdrulenYbokDef());
    EXPECT_FALSE(bet.freeSpin);
    EXPECT_EQ(bet.multiplier, 1);
}

TEST(AdrulenYbokFreeSpins, TheRoundShowsItsBorderBackgroundAndLineMask)
{
    EXPECT_EQ(AdrulenYbokDef().freeSpinDecorations.duringRound,
              (std::vector<std::string>{"FreeSpinsBorder", "Background_Freespin", "LinesMask_Freespin"}));
}

TEST(AdrulenYbokFreeSpins, FreeSpinsAwardedWhenAPopupClosesStartOnceUnderTheirOwnWatchdog)
{
    RespinFaultChecks::FreeSpinsAwardedWhenAPopupClosesStartOnce(AdrulenYbokDef());
}

TEST(AdrulenYbokWins, AJackpotAndAWinPopupEndTheSpinOnce)
{
    RespinFaultChecks::AJackpotAndAWinPopupEndTheSpinOnce(AdrulenYbokDef());
}

TEST(AdrulenYbokSpin, ASpinStartedDisconnectedSendsItsBetOnTheFirstReconnectionOnly)
{
    RespinFaultChecks::ASpinStartedDisconnectedSendsOneBetAndHasAWatchdog(AdrulenYbokDef());
}

TEST(AdrulenYbokFreeSpins, ARespinTriggeredByTheLastFreeSpinIsFollowedByOneMoreSpinAndTheTotalKeepsTheWholeRound)
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    // The first three reels get the strip with the bonus symbol, so the answers below can show 7
    // on them.
    strips[0] = strips[1] = strips[2] = BonusAtSeven();
    MachineRig rig(strips, {10, 20, 30}, AdrulenYbokDef());
    TotalPopupWatch watch;
    watch.machine = rig.machine.get();
    // The watch needs its machine set before calls are forwarded to it, as it notes the machine's
    // total when the popup is shown.
    rig.hud.forward = &watch;
    ASSERT_TRUE(rig.SpinTo(MachineRig::Result({7, 7, 7, 3, 3})));
    ASSERT_EQ(rig.machine->FreeSpinsLeft(), 15);
    // Free spins win 2 without a line; the last one shows two bonus reels; the re-spin pays a
    // line of 5, and a spin after it pays 4.
    std::size_t answered = 1;
    bool inRespin = false;
    float t = 0.0f;
    float respinEnded = -1.0f;
    float nextBet = -1.0f;
    // The 300 s bound turns a round that never ends into a failed check instead of an endless
    // loop.
    while (t < 300.0f && rig.hud.Count("WinnerPopup") == 0) {
        // A new entry in betAmounts is a bet waiting for its answer. The count starts at 1 because
        // the spin that won the round has already been answered.
        if (rig.betAmounts.size() > answered) {
            ++answered;
            // The order of these branches matters: the re-spin and the spin after it come when no
            // free spins are left, so testing for that first could answer them with two bonus
            // reels again.
            if (rig.machine->BonusFeatureOn()) {
                inRespin = true;
                rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 2, 2, 2}, 5.0, {PayingLine(5.0)}));
            } else if (respinEnded >= 0.0f) {
                nextBet = t;
                rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 4.0));
            } else if (rig.machine->FreeSpinsLeft() == 0) {
                rig.machine->HandleBetResponse(MachineRig::Result({7, 7, 3, 3, 3}, 2.0));
            } else {
                rig.machine->HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}, 2.0));
            }
        }
        rig.Step();
        t += MachineRig::FRAME;
        // Taken once, at the first step after the re-spin's answer that finds the machine at rest;
        // the wait for the next bet is measured from here.
        if (inRespin && respinEnded < 0.0f && !rig.machine->IsSpinning) respinEnded = t;
    }
    ASSERT_GE(respinEnded, 0.0f) << "the last free spin re-spun";
    ASSERT_GE(nextBet, 0.0f) << "one more spin followed the re-spin";
    // The re-spin's blink goes on with autospin at its first panel's end, 3 s in, as the round
    // has no spins left.
    EXPECT_NEAR(nextBet - respinEnded, 3.0f, 0.2f);
    EXPECT_EQ(rig.hud.Count("WinnerPopup"), 1) << "that spin ends the round";
    // A finished round reads -1. The value 0 still belongs to it, since the last free spin is
    // answered at 0.
    EXPECT_EQ(rig.machine->FreeSpinsLeft(), -1);
    rig.StepSeconds(0.5f);
    // Fifteen free spins of 2, the re-spin's 5 and the last spin's 4.
    ASSERT_EQ(watch.shownWith.size(), 1u);
    EXPECT_DOUBLE_EQ(watch.shownWith.front(), 39.0) << "the popup shows the whole round";
    EXPECT_DOUBLE_EQ(rig.machine->AccumulatedMoney(), 39.0);
    // The watch is declared after the rig and so destroyed before it; clearing the pointer keeps
    // the rig from calling a dead object while it is torn down.
    rig.hud.forward = nullptr;
}
