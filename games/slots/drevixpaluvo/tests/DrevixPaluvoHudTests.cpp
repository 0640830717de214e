/*
 * Plays the game through its HUD page and compares buttons, labels and popups with the machine's
 * state. The tests take the server's part: a started spin adds an entry to rig.betAmounts, and the
 * test answers it through HandleBetResponse, either directly or by way of PlayUntil. The size of
 * betAmounts therefore counts started spins, and comparing it before and after an action shows
 * whether that action started one. Time moves on as the tests step frames or seconds, so waits are
 * written against the game's own delays.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"
#include "games/slots/drevixpaluvo/tests/DrevixPaluvoRig.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/payline/tests/PayTableChecks.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;
using Tarvolim::DrevixPaluvo::DrevixPaluvoDef;
using Tarvolim::DrevixPaluvo::Testing::Flagged;
using Tarvolim::DrevixPaluvo::Testing::Strips;

namespace {

const std::string START = std::string(PAGE) + "Panel_Right/Button_StartSpin";
const std::string AUTO = std::string(PAGE) + "Panel_Right/Button_AutoSpin";
const std::string BET_UP = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed";
// The paths are matched as text against object names in the scene, so the spelling here has to
// stay equal to the object's name.
const std::string WIN = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_Win/Text_WinVaue";
const std::string INFO_PAGES = "GameInfoPopup/ScrollView_Info/Viewport/Content/";
// The log line that marks a refused press. Tests look for its presence after a press that must be
// refused and its absence after one that must work.
const char* const NO_INTERRUPT = "It is bonus game, cannot interrupt!";

// The page, scene and machine of one test, with a list of seven bets. Play begins at the first
// bet, 10, so a reward of 50 is five total bets.
struct DrevixHud : HudRig {
    DrevixHud()
        : HudRig(DrevixPaluvoDef(), "tools/standin/bundles/shared/payline/servertrigger/", Strips(),
                 {10, 20, 30, 40, 50, 100, 150})
    {
    }
    // A pressed spin answered with `result`, stepped until its reels have stopped.
    bool PressedSpin(const SpinResultData& result)
    {
        // The result may be handed over after the click has asked for a spin, not before. A failed
        // click, an empty bet list or reels that don't come to rest give false, which callers turn
        // into a failed assertion.
        if (!Click(START) || rig.betAmounts.empty()) return false;
        rig.machine->HandleBetResponse(result);
        return rig.StepUntilIdle();
    }
    // A flagged spin with two bonus symbols (a round of five free spins) winning `reward`.
    bool FlaggedSpin(double reward) { return PressedSpin(Flagged({{12, 0, 7}, {12, 1, 7}}, reward)); }
};

// A result with a reward but no win lines, so no line presentation delays what comes next.
SpinResultData Plain(double reward) { return MachineRig::Result({3, 3, 3, 3, 3}, reward); }

} // namespace

TEST(DrevixPaluvoHud, TheLastWinKeepsItsValueThroughTheRoundAndResetsAtTheNextPressedSpin)
{
    struct Case {
        const char* name;
        bool autospinBefore;
        // The win label as the paid spin after the round starts.
        const char* winAtNextSpin;
    };
    const Case cases[] = {
        // A pressed spin clears the bonus memory, so its start resets the label.
        {"the player presses spin after the round", false, "0"},
        // The popup's own spin follows the round's last spin: the label keeps the total.
        {"autospin resumes after the round", true, "45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrevixHud hud;
        ASSERT_TRUE(hud.PressedSpin(Plain(30.0)));
        hud.StepSeconds(1.5f);
        EXPECT_EQ(hud.Text(WIN), "30");

        std::vector<std::string> atStart;
        // The label is read at the moment a spin starts, before its answer. The handler is
        // connected after the first plain spin, so entry 0 belongs to the flagged spin, entries 1
        // to 5 to the free spins and the last to the paid spin after the round.
        auto watch = hud.Machine().OnSpinRunEvent.Connect([&] { atStart.push_back(hud.Text(WIN)); });
        ASSERT_TRUE(hud.FlaggedSpin(20.0));
        ASSERT_EQ(atStart, std::vector<std::string>{"0"}) << "a plain spin's win is cleared at the next start";
        hud.StepSeconds(1.0f);
        EXPECT_EQ(hud.Text(WIN), "20");
        ASSERT_EQ(hud.Machine().FreeSpinsLeft(), 5);
        // Set by hand once the round has been granted, to choose which way play is handed back
        // after the popup.
        hud.Machine().wasAutoSpinBeforeFreeSpins = c.autospinBefore;

        // Five free spins winning 5 each; none of their starts clears the label.
        std::size_t answered = hud.rig.betAmounts.size();
        // Two spins have been answered so far, the plain and the flagged one, so the round ends at
        // 2 + 5 = 7.
        const std::size_t roundEnd = answered + 5;
        // Both conditions are needed: the count rises when the last answer is given, while the
        // reels are still turning.
        PlayUntil(hud.rig, answered, [](std::size_t) { return Plain(5.0); },
                  [&] { return answered == roundEnd && !hud.Machine().IsSpinning; });
        ASSERT_EQ(answered, roundEnd);
        ASSERT_EQ(atStart.size(), 6u);
        EXPECT_EQ(atStart[1], "20");
        // The one "0" is the flagged spin's start. A second would mean that a free spin had
        // cleared the label.
        EXPECT_EQ(std::count(atStart.begin(), atStart.end(), "0"), 1) << ::testing::PrintToString(atStart);
        // The flagged spin's own win belongs to the total: 20 + 5 * 5 = 45.
        EXPECT_DOUBLE_EQ(hud.Machine().AccumulatedMoney(), 45.0);

        // The winner popup counts the total and hands play back.
        const std::size_t betsBefore = hud.rig.betAmounts.size();
        // The frame limits keep a popup that never opens or closes from hanging the test; the
        // assertion after each loop then fails instead.
        for (int i = 0; i < 600 && !hud.Active("WinnerPopup"); ++i) hud.Step();
        ASSERT_TRUE(hud.Active("WinnerPopup"));
        for (int i = 0; i < 1200 && hud.Active("WinnerPopup"); ++i) hud.Step();
        ASSERT_FALSE(hud.Active("WinnerPopup"));
        EXPECT_EQ(hud.Text(WIN), "45");

        if (!c.autospinBefore) {
            EXPECT_EQ(hud.rig.betAmounts.size(), betsBefore) << "nothing plays by itself";
            ASSERT_TRUE(hud.Click(START));
        }
        // Taken against the count from before the popup, since with autospin the next spin has
        // already started by the time the popup is gone. Either way exactly one spin is added.
        ASSERT_EQ(hud.rig.betAmounts.size(), betsBefore + 1);
        EXPECT_EQ(atStart.back(), c.winAtNextSpin);
    }
}

TEST(DrevixPaluvoHud, AutospinAndBuyWaitWhileTheServersFlagIsRaised)
{
    struct Case {
        const char* name;
        bool flagged;
        // Free spins of the round started before the presses (the last one still running).
        std::size_t freeSpinsPlayed;
    };
    const Case cases[] = {
        {"a plain result", false, 0},
        {"the flagged result's announcement", true, 0},
        {"inside the round", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrevixHud hud;
        ASSERT_TRUE(c.flagged ? hud.FlaggedSpin(0.0) : hud.PressedSpin(Plain(0.0)));
        std::size_t answered = hud.rig.betAmounts.size();
        // With no free spins to play the condition holds from the start. With two, play stops as
        // soon as the second is answered, so the presses fall into a running spin.
        const std::size_t pressAt = answered + c.freeSpinsPlayed;
        PlayUntil(hud.rig, answered, [](std::size_t) { return Plain(0.0); }, [&] { return answered == pressAt; });
        // The round may itself have changed autospin, so the flagged cases compare with this value
        // instead of expecting false.
        const bool autoSpinBefore = hud.Machine().autoSpin;
        const std::size_t betsBefore = hud.rig.betAmounts.size();
        Engine::LogCapture log;
        // Buy comes first because in the plain case the autospin press starts a spin at once, and
        // a later buy press would meet a running machine.
        hud.page.OnBuyButtonClickHandler();
        hud.page.OnAutoSpinClickHandler();
        // Logged in the refused cases as well, which proves that the handler ran and the refusal
        // came from inside it.
        EXPECT_TRUE(LogContains(log, "Buy button click"));
        if (c.flagged) {
            EXPECT_TRUE(LogContains(log, NO_INTERRUPT));
            EXPECT_TRUE(hud.rig.Requests(DataType::PurchasesPopup).empty());
            EXPECT_EQ(hud.Machine().autoSpin, autoSpinBefore) << "the round plays on as it was";
            EXPECT_EQ(hud.rig.betAmounts.size(), betsBefore);
        } else {
            EXPECT_FALSE(LogContains(log, NO_INTERRUPT));
            EXPECT_EQ(hud.rig.Requests(DataType::PurchasesPopup).size(), 1u);
            EXPECT_TRUE(hud.Machine().autoSpin);
            EXPECT_EQ(hud.rig.betAmounts.size(), betsBefore + 1) << "autospin starts a spin at once";
        }
    }
}

TEST(DrevixPaluvoHud, TheBetStaysLockedFromTheFlaggedResultUntilTheRoundsTotalHasBeenShown)
{
    DrevixHud hud;
    ASSERT_TRUE(hud.FlaggedSpin(10.0));
    // Any frame of the announcement or the round with a usable bet button, or a usable start
    // button while the round is announced.
    int betUnlocked = 0;
    int startUnlocked = 0;
    std::size_t answered = hud.rig.betAmounts.size();
    // The stop condition doubles as a probe: it counts unlocked buttons before it reports whether
    // the popup is open. Counting avoids one failure message for each bad frame.
    PlayUntil(hud.rig, answered, [](std::size_t) { return Plain(5.0); }, [&] {
        if (hud.Interactable(BET_UP)) ++betUnlocked;
        if (hud.Machine().IsStartingFreeSpins() && hud.Interactable(START)) ++startUnlocked;
        return hud.Active("WinnerPopup");
    });
    ASSERT_TRUE(hud.Active("WinnerPopup"));
    EXPECT_EQ(betUnlocked, 0);
    EXPECT_EQ(startUnlocked, 0);
    for (int i = 0; i < 1200 && hud.Active("WinnerPopup"); ++i) hud.Step();
    EXPECT_TRUE(hud.Interactable(BET_UP)) << "the popup hands the bet back";
}

TEST(DrevixPaluvoHud, ABigWinPopupClosingDuringTheAnnouncementLeavesTheSpinButtonLocked)
{
    DrevixHud hud;
    // Five total bets: the lobby's big-win popup opens over the flagged spin.
    ASSERT_TRUE(hud.FlaggedSpin(50.0));
    ASSERT_EQ(hud.rig.Requests(DataType::GameWinPopup).size(), 1u);
    // The test sends the lobby's closing action itself, which is the moment at which a careless
    // unlock of the buttons would show.
    hud.rig.machine->OnGameAction(EventType::GameWinPopupClosed);
    hud.Step();
    ASSERT_TRUE(hud.Machine().IsStartingFreeSpins());
    EXPECT_FALSE(hud.Interactable(START));
    EXPECT_FALSE(hud.Interactable(BET_UP));
    // Calls the handler directly, past the locked button, so that the handler's own refusal is
    // tested too.
    hud.page.OnSpinClickHandler();
    hud.StepSeconds(1.0f);
    EXPECT_EQ(hud.rig.betAmounts.size(), 1u) << "no paid spin during the announcement";
    // The refused press must not be mistaken for one the player can't afford.
    EXPECT_FALSE(hud.Active(std::string(PAGE) + "Panel_BottomInfo/Text_NoBalance"));
    // Together with the second above this makes about 4.1 s, just past the 4 s announcement.
    hud.StepSeconds(3.1f);
    ASSERT_EQ(hud.rig.betAmounts.size(), 2u) << "the round starts as announced";
    EXPECT_TRUE(hud.rig.betStates.back().freeSpin);
    EXPECT_EQ(hud.rig.betStates.back().multiplier, 2);
}

TEST(DrevixPaluvoHud, ThePressedSpinButtonPlaysTheRoundsNextFreeSpinAtOnce)
{
    DrevixHud hud;
    ASSERT_TRUE(hud.FlaggedSpin(0.0));
    // The first free spin wins a line, whose presentation holds autospin back.
    const SpinResultWinInfoItem line{3, 40.0, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    std::size_t answered = hud.rig.betAmounts.size();
    const std::size_t firstFreeSpin = answered;
    // One spin has been answered before the round, so a count above one, with the reels at rest,
    // means that the first free spin is over and its line is being shown.
    PlayUntil(hud.rig, answered, [&](std::size_t) { return MachineRig::Result({2, 2, 2, 2, 2}, 40.0, {line}); },
              [&] { return answered > firstFreeSpin && !hud.Machine().IsSpinning; });
    hud.StepSeconds(1.1f);
    ASSERT_EQ(hud.rig.betAmounts.size(), firstFreeSpin + 1) << "the next free spin waits for the presentation";
    ASSERT_TRUE(hud.Machine().BonusFeatureOn());
    EXPECT_TRUE(hud.Interactable(START));
    Engine::LogCapture log;
    ASSERT_TRUE(hud.Click(START));
    EXPECT_FALSE(LogContains(log, NO_INTERRUPT));
    EXPECT_EQ(hud.rig.betAmounts.size(), firstFreeSpin + 2);
    // The count falls as a free spin starts: 5 at the grant, 4 with the first and 3 with the
    // pressed one.
    EXPECT_EQ(hud.Machine().FreeSpinsLeft(), 3);
    EXPECT_TRUE(hud.rig.betStates.back().freeSpin);
}

TEST(DrevixPaluvoHud, AutospinIsLockedUntilTheRoundsLastSpin)
{
    DrevixHud hud;
    ASSERT_TRUE(hud.FlaggedSpin(0.0));
    std::vector<std::pair<int, bool>> seen;
    std::size_t answered = 1;
    PlayUntil(hud.rig, answered, [](std::size_t) { return Plain(0.0); }, [&] {
        // Takes one entry per value of FreeSpinsLeft, at the first frame seen spinning with it, so
        // the list has one pair for each free spin.
        if (hud.Machine().IsSpinning && (seen.empty() || seen.back().first != hud.Machine().FreeSpinsLeft())) {
            // Brings the button up to date with the machine before it is read in the next line.
            hud.page.SetAutospinInteractability();
            seen.emplace_back(hud.Machine().FreeSpinsLeft(), hud.Interactable(AUTO));
        }
        // Six answers are the flagged spin and its five free spins.
        return answered == 6 && !hud.Machine().IsSpinning;
    });
    // During the last spin no free spins are left, though the round still runs. That is the point
    // at which autospin opens again.
    const std::vector<std::pair<int, bool>> expected{{4, false}, {3, false}, {2, false}, {1, false}, {0, true}};
    EXPECT_EQ(seen, expected);
}

TEST(DrevixPaluvoPopups, ThePayTableFillsTheSymbolGroupsOfAllFourInfoPages)
{
    DrevixHud hud;
    std::vector<Engine::SceneObject*> pages;
    for (int k = 1; k <= 4; ++k)
        pages.push_back(hud.Object(INFO_PAGES + "Image_Info" + std::to_string(k) + "/InfoTexts"));
    const std::vector<PayTableLabel> labels = PayTableLabels(pages);
    // Emptied first, so text found later must have come from the popup built below.
    for (const PayTableLabel& label : labels) label.text->text.clear();
    const std::string filling = PayTableAnswer(labels);
    Engine::LogCapture log;
    // A second popup over the same scene objects, whose request is answered at once with the
    // prepared text. The callback holds that text by reference, so it has to outlive the popup.
    GameInfoPopup again(PopupContext{&hud.rig.engine, hud.rig.machine.get(), &hud.page, hud.sounds.get(),
                                     [&filling](auto onSuccess, auto) { onSuccess(filling); }});
    again.Init(hud.canvas->GetTransform());
    hud.Machine().currentBetIndex = 0;
    again.Show();
    EXPECT_EQ(FilledPayTableGroups(labels), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
        << "six groups on the first page, seven on the second";
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 0) << LogText(log);

    const std::string answer =
        R"({"itemsRewards":[{"id":0,"type":0,"rewards":[{"count":5,"money":40}]},)"
        R"({"id":12,"type":2,"rewards":[{"count":3,"money":7}]}],"multipliers":[1,3]})";
    // The success callback of the rig's own popup, kept so that the test can decide when the pay
    // table arrives.
    ASSERT_TRUE(hud.payTableSuccess);
    hud.payTableSuccess(answer);
    // Index 1 picks the second multiplier, 3, so the labels show 40 * 3 = 120 and 7 * 3 = 21.
    // Symbol ids count from 0 and layers from 1, which puts id 12 in Layer13.
    hud.Machine().currentBetIndex = 1;
    hud.Popup<GameInfoPopup>()->Show();
    EXPECT_EQ(hud.Text(INFO_PAGES + "Image_Info1/InfoTexts/Layer1/5"), "120");
    EXPECT_EQ(hud.Text(INFO_PAGES + "Image_Info2/InfoTexts/Layer13/3"), "21");
}
