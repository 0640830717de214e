/*
 * Presses the buttons of the HUD page and its popups on a HudRig, raises machine events, and reads
 * back what the player would see, the sounds played and the requests sent over the bridge. A test
 * that needs a whole spin goes through a fixed order: press start, answer the held bet through
 * betCallbacks, hand the machine a result, then step until it is idle. Time moves only when a test
 * steps it, so counts and fades can be checked part way. Tables of cases build a new rig per case,
 * except the bet panel's, which runs its cases on one rig.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/platform/testing/ScreenRecord.h"
#include "games/slots/payline/testing/HudRig.h"
#include "games/slots/payline/tests/PayTableChecks.h"

#include <gtest/gtest.h>

namespace {

using namespace SlotsMachineTesting;

// Object paths below the page. They are lookup keys, so the spelling of a segment must stay the
// same as the object's name in the scene.
const std::string START = std::string(PAGE) + "Panel_Right/Button_StartSpin";
const std::string STOP = std::string(PAGE) + "Panel_Right/Button_StopSpin";
const std::string AUTO = std::string(PAGE) + "Panel_Right/Button_AutoSpin";
const std::string BET_UP = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed";
const std::string BET_DOWN = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_DecreaseTotalPlayed";
const std::string BALANCE = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue";
const std::string TOTAL_BET = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalPlayed/Text_TotalPlayedValue";
const std::string TOTAL_WIN = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";
const std::string WIN = std::string(PAGE) + "Panel_Bottom/LinesBlock/Image_Win/Text_WinVaue";
const std::string NO_BALANCE = std::string(PAGE) + "Panel_BottomInfo/Text_NoBalance";
// The panel itself, used to check whether the counter is visible; its number sits in the child
// Text_Count.
const std::string FREE_SPINS = std::string(PAGE) + "Panel_Header/FreeSpins";

TEST(GameInterfacePage, StartsIdleWithThePlayersNumbers)
{
    HudRig hud;
    EXPECT_TRUE(hud.Active(START));
    EXPECT_FALSE(hud.Active(STOP));
    EXPECT_FALSE(hud.Active(FREE_SPINS));
    EXPECT_FALSE(hud.Active(NO_BALANCE));
    EXPECT_FALSE(hud.Active(std::string(PAGE) + "Panel_WinInfo"));
    EXPECT_FALSE(hud.Active(std::string(PAGE) + "SettingsMenu"));
    EXPECT_TRUE(hud.Active(std::string(PAGE) + "Button_Settings"));
    EXPECT_TRUE(hud.Active(std::string(PAGE) + "Button_BackToLobby")) << "the pay table hid itself at creation";
    // The balance shows whole units while the total win keeps two decimals, so the two labels
    // differ in format as well as in value.
    EXPECT_EQ(hud.Text(BALANCE), "1000");
    EXPECT_EQ(hud.Text(TOTAL_BET), "10");
    EXPECT_EQ(hud.Text(TOTAL_WIN), "0.00");
    // The win label is blank until the first spin; pressing start turns it into "0".
    EXPECT_EQ(hud.Text(WIN), "");
    for (const std::string& path : {START, AUTO, BET_UP, BET_DOWN}) EXPECT_TRUE(hud.Interactable(path)) << path;
    // The popups are looked up without the page prefix, as they are not children of the page.
    EXPECT_FALSE(hud.Active("BetPopup"));
    EXPECT_FALSE(hud.Active("GameInfoPopup"));
    EXPECT_FALSE(hud.Active("JackpotPopup"));
}

TEST(GameInterfacePage, NumbersShowInTheirFormats)
{
    struct Case {
        const char* name;
        double balance;
        double winBalance;
        const char* balanceText;
        const char* totalWinText;
    };
    // The balance is cut, not rounded: 1234.99 gives 1234. 1e30 does not fit a signed 64-bit
    // integer and shows that type's maximum. 9223372036854774784 is 2^63 - 1024, the largest
    // double below 2^63, so it must come through without being clamped.
    const Case cases[] = {
        {"balance cut toward zero", 1234.99, 3.0, "1234", "3.00"},
        {"two decimals of the win balance", 50.0, 12.5, "50", "12.50"},
        {"a balance past the 64-bit range shows its end", 1e30, 0.0, "9223372036854775807", "0.00"},
        {"the largest balance an answer may carry shows exactly", 9223372036854774784.0, 0.0, "9223372036854774784",
         "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig hud;
        // The player gets the new numbers first, then the page's load handler is called to read
        // them.
        hud.rig.player.SetUserData(Player{c.balance, c.winBalance});
        hud.page.DataManagerOnDataLoadedUpdate();
        EXPECT_EQ(hud.Text(BALANCE), c.balanceText);
        EXPECT_EQ(hud.Text(TOTAL_WIN), c.totalWinText);
    }
}

TEST(GameInterfacePage, FreeSpinCounterShowsFromZero)
{
    HudRig hud;
    // Zero is a count to show, not the end of the display; a negative number is what hides the
    // panel.
    hud.Machine().OnFreeSpinsUpdated.Raise(0);
    EXPECT_TRUE(hud.Active(FREE_SPINS));
    EXPECT_EQ(hud.Text(FREE_SPINS + "/Text_Count"), "0");
    hud.Machine().OnFreeSpinsUpdated.Raise(-1);
    EXPECT_FALSE(hud.Active(FREE_SPINS));
}

TEST(GameInterfacePage, BetButtonsStepTheMachinesBet)
{
    HudRig hud;
    // The bet starts at 10, the first level: up gives 20, down gives 10 again, and one more down
    // wraps to the last level, 100.
    ASSERT_TRUE(hud.Click(BET_UP));
    EXPECT_EQ(hud.Text(TOTAL_BET), "20");
    ASSERT_TRUE(hud.Click(BET_DOWN));
    ASSERT_TRUE(hud.Click(BET_DOWN));
    EXPECT_EQ(hud.Text(TOTAL_BET), "100") << "the bet wraps below the first level";
    // The press that wraps clicks like the others, so three presses give three clicks.
    EXPECT_EQ(std::count(hud.played.begin(), hud.played.end(), "click"), 3);
}

TEST(GameInterfacePage, ASpinSwitchesTheButtonsAndASecondPressWaits)
{
    HudRig hud;
    ASSERT_TRUE(hud.Click(START));
    EXPECT_TRUE(hud.Machine().IsSpinning);
    EXPECT_TRUE(hud.Active(STOP));
    EXPECT_FALSE(hud.Active(START));
    EXPECT_FALSE(hud.Interactable(BET_UP));
    EXPECT_FALSE(hud.Interactable(std::string(PAGE) + "Button_BackToLobby"));
    EXPECT_TRUE(hud.Interactable(AUTO)) << "autospin stays available outside a free-spin series";
    EXPECT_EQ(hud.Text(WIN), "0");
    // The rig keeps the bet's callback instead of answering it, so the spin stays in flight until
    // the test calls betCallbacks[0].
    ASSERT_EQ(hud.rig.betAmounts.size(), 1u);
    // The start button is hidden by now, so the handler is called directly to stand for a second
    // press. A second entry in betAmounts would mean the player was charged twice for one spin.
    hud.page.OnSpinClickHandler();
    EXPECT_EQ(hud.rig.betAmounts.size(), 1u) << "the reels of the running spin still move";

    // The bet is accepted first and the result follows; only then can the reels come to rest and
    // the buttons return.
    hud.rig.betCallbacks[0](true);
    hud.Machine().HandleBetResponse(MachineRig::Result({3, 3, 3, 3, 3}));
    ASSERT_TRUE(hud.rig.StepUntilIdle());
    hud.Step();
    EXPECT_TRUE(hud.Active(START));
    EXPECT_TRUE(hud.Interactable(START));
    EXPECT_TRUE(hud.Interactable(BET_UP));
    EXPECT_TRUE(hud.Interactable(std::string(PAGE) + "Button_BackToLobby"));
}

TEST(GameInterfacePage, AWinCountsUpThenMovesIntoTheTotalWin)
{
    HudRig hud;
    // The total win starts at 10 rather than 0, so the move of the win into it can be told from a
    // count that starts over.
    hud.rig.player.SetUserData(Player{1000.0, 10.0});
    hud.page.DataManagerOnDataLoadedUpdate();
    ASSERT_TRUE(hud.Click(START));
    hud.rig.betCallbacks[0](true);
    // The numbers of the answer fit together: 1000 less the bet of 10 leaves 990, and 10 already
    // won plus this line's 40 makes 50.
    const SpinResultWinInfoItem line{3, 40.0, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
    hud.Machine().HandleBetResponse(MachineRig::Result({2, 2, 2, 2, 2}, 40.0, {line}, {}, 990.0, 50.0));
    ASSERT_TRUE(hud.rig.StepUntilIdle());

    // The win counts 0 -> 40 over half a second; stop presses meanwhile change nothing.
    std::vector<std::string> wins;
    // The label is read before the step, so the list opens with the "0" the win starts from. The
    // limit of 60 frames turns a count that never reaches 40 into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 60 && hud.Text(WIN) != "40"; ++i) {
        wins.push_back(hud.Text(WIN));
        hud.page.OnStopSpinOnClickHandler();
        hud.Step();
    }
    ASSERT_EQ(hud.Text(WIN), "40");
    EXPECT_EQ(wins.front(), "0");
    // Compared as numbers, because as text "10" would sort before "9".
    EXPECT_TRUE(std::is_sorted(wins.begin(), wins.end(), [](auto& a, auto& b) { return std::stoi(a) < std::stoi(b); }));
    EXPECT_TRUE(hud.Active(STOP)) << "the start button waits for the count";
    // Then 40 -> 0 while the total counts up from 10.00 to 50.00.
    EXPECT_EQ(hud.Text(TOTAL_WIN), "10.00");
    std::vector<double> downs;
    std::vector<double> totals;
    // 25 frames stop inside the move, which is why the total must lie between 10 and 50 without
    // having reached 50.
    for (int i = 0; i < 25; ++i) {
        hud.Step();
        downs.push_back(std::stod(hud.Text(WIN)));
        totals.push_back(std::stod(hud.Text(TOTAL_WIN)));
    }
    EXPECT_LT(downs.back(), downs.front());
    // Sorted when read backwards means the label never rises from one frame to the next; equal
    // neighbours are allowed, as the label may repeat a value.
    EXPECT_TRUE(std::is_sorted(downs.rbegin(), downs.rend()));
    EXPECT_GE(totals.front(), 10.0);
    EXPECT_GT(totals.back(), totals.front());
    EXPECT_LT(totals.back(), 50.0);
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    // Steps the rest of 0.6 seconds, past the end of the move. The win label counts down only for
    // the move and then shows the win again, hence 40 and not 0.
    hud.StepSeconds(0.6f - 25 * MachineRig::FRAME);
    EXPECT_EQ(hud.Text(WIN), "40");
    EXPECT_EQ(hud.Text(TOTAL_WIN), "50.00");
    EXPECT_TRUE(hud.Active(START));
}

TEST(GameInterfacePage, AutospinWithoutMoneyForTheBetStaysOff)
{
    HudRig hud;
    // A balance of 5 cannot pay the first bet of 10.
    hud.rig.player.SetUserData(Player{5.0, 0.0});
    ASSERT_TRUE(hud.Click(AUTO));
    EXPECT_FALSE(hud.Machine().autoSpin);
    // This flag decides whether autospin resumes after a free-spin series, so a refused autospin
    // must not leave it set.
    EXPECT_FALSE(hud.Machine().wasAutoSpinBeforeFreeSpins);
    EXPECT_TRUE(hud.Active(NO_BALANCE));
    EXPECT_EQ(hud.played.back(), "stopautospin");
    EXPECT_TRUE(hud.rig.betAmounts.empty());
}

TEST(GameInterfacePage, AutospinStartsASpinAndASecondPressEndsIt)
{
    HudRig hud;
    ASSERT_TRUE(hud.Click(AUTO));
    EXPECT_TRUE(hud.Machine().autoSpin);
    EXPECT_TRUE(hud.Machine().IsSpinning);
    EXPECT_EQ(hud.played.back(), "startautospin");
    // The bet has not been answered, so this press comes during the running spin; autospin must be
    // possible to end without waiting for the reels.
    ASSERT_TRUE(hud.Click(AUTO));
    EXPECT_FALSE(hud.Machine().autoSpin);
    EXPECT_EQ(hud.played.back(), "stopautospin");
}

TEST(GameInterfacePage, ASpinThatRunRefusesShowsTheNoticeAndFreesTheButtons)
{
    HudRig hud;
    hud.rig.player.SetUserData(Player{5.0, 0.0});
    // The press itself goes through, but no spin starts. No spin end will follow to give the
    // buttons back, so they have to be usable right after the refusal.
    ASSERT_TRUE(hud.Click(START));
    EXPECT_FALSE(hud.Machine().IsSpinning);
    EXPECT_TRUE(hud.Active(NO_BALANCE));
    EXPECT_TRUE(hud.Interactable(BET_UP));
    EXPECT_TRUE(hud.Interactable(START));
}

TEST(GameInterfacePage, ABalanceBelowTheBetClosesTheLobbysBanner)
{
    HudRig hud;
    // The money change reaches the page by itself: the test calls no page handler, yet the label
    // and the notice follow.
    hud.rig.money.SetMoney(5.0, 0.0);
    EXPECT_EQ(hud.Text(BALANCE), "5");
    EXPECT_TRUE(hud.Active(NO_BALANCE));
    EXPECT_EQ(hud.rig.Requests(DataType::CloseGameInfoPopup).size(), 1u);
    hud.rig.money.SetMoney(500.0, 0.0);
    EXPECT_FALSE(hud.Active(NO_BALANCE));
    // Still one request: rising above the bet again clears the notice but sends nothing to the
    // lobby.
    EXPECT_EQ(hud.rig.Requests(DataType::CloseGameInfoPopup).size(), 1u);
}

TEST(GameInterfacePage, SoundButtonsFollowTheLobbyVolumeReadBack)
{
    struct Case {
        const char* name;
        float volumeAfter;
        bool muted;
    };
    // volumeAfter is what the host answers after the press, and the mute state follows from it: 0
    // means muted, 0.2 means audible.
    const Case cases[] = {{"full volume steps to silence", 0.0f, true}, {"silence steps to 0.2", 0.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig hud;
        ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_Settings"));
        hud.rig.host.answers[DataType::Sound] = Payload{c.volumeAfter};
        // The button to press is the one visible before the press, so it is the opposite of the
        // state expected afterwards.
        const std::string button = c.muted ? "SettingsMenu/Button_Sound" : "SettingsMenu/Button_SoundMuted";
        // The rig starts audible. The second case mutes it first and shows the page again so that
        // the muted button is the one on screen.
        if (!c.muted) hud.sounds->SetIsMute(true), hud.page.Show();
        ASSERT_TRUE(hud.Click(std::string(PAGE) + button));
        EXPECT_EQ(hud.sounds->IsMute(), c.muted);
        const auto requests = hud.rig.Requests(DataType::Sound);
        ASSERT_EQ(requests.size(), 1u);
        // The payload tells the lobby the direction: false when sound is being turned off, true
        // when it is being turned on.
        EXPECT_EQ(requests[0].payload, (Payload{c.muted ? false : true}));
        EXPECT_EQ(hud.Active(std::string(PAGE) + "SettingsMenu/Button_Sound"), !c.muted);
        EXPECT_EQ(hud.Active(std::string(PAGE) + "SettingsMenu/Button_SoundMuted"), c.muted);
    }
}

TEST(GameInterfacePage, BuyAndLobbyGoThroughTheBridge)
{
    HudRig hud;
    // Only the flag is set and no spin runs, since the lobby button pressed below takes no input
    // during a spin.
    hud.Machine().autoSpin = true;
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Panel_Right/Button_Buy"));
    EXPECT_FALSE(hud.Machine().autoSpin);
    EXPECT_EQ(hud.rig.Requests(DataType::PurchasesPopup).size(), 1u);
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_BackToLobby"));
    // Going to the lobby is reported as an event with an empty payload, while buying above is a
    // request.
    const auto reports = hud.rig.host.ReportsOf(EventType::LoadLobby);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].payload, Payload{});
}

TEST(GameInterfacePage, TheMenuOpensThePayTableAndThePageStepsAside)
{
    HudRig hud;
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_Settings"));
    EXPECT_TRUE(hud.Active(std::string(PAGE) + "SettingsMenu"));
    EXPECT_TRUE(hud.Active(std::string(PAGE) + "Button_CloseSettings"));
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "SettingsMenu/Button_Info"));
    EXPECT_TRUE(hud.Active("GameInfoPopup"));
    EXPECT_EQ(hud.played.back(), "openinfo");
    // Opening the pay table also closes the menu it was opened from, so the page does not come
    // back with the menu open.
    EXPECT_FALSE(hud.Active(std::string(PAGE) + "SettingsMenu"));
    EXPECT_FALSE(hud.Active(std::string(PAGE) + "Panel_Right"));
    EXPECT_FALSE(hud.Active(std::string(PAGE) + "Button_BackToLobby"));
    EXPECT_FALSE(hud.Interactable(BET_UP));
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button_Back"));
    EXPECT_FALSE(hud.Active("GameInfoPopup"));
    EXPECT_EQ(hud.played.back(), "closeinfo");
    EXPECT_TRUE(hud.Active(std::string(PAGE) + "Panel_Right"));
    EXPECT_TRUE(hud.Interactable(BET_UP));
}

TEST(GameInterfacePage, MenuInfoAndBetAreOffWhileSpinning)
{
    HudRig hud;
    ASSERT_TRUE(hud.Click(START));
    // The menu is opened by a direct call, so the test does not depend on the settings button
    // during a spin. Button_Shop is covered too because it opens the bet panel, where the bet
    // could be changed.
    hud.page.SetSettingsMenuState(true);
    EXPECT_FALSE(hud.Interactable(std::string(PAGE) + "SettingsMenu/Button_Info"));
    EXPECT_FALSE(hud.Interactable(std::string(PAGE) + "SettingsMenu/Button_Shop"));
}

TEST(GameInterfacePage, AfterFreeSpinsOnlyStopTakesInputAndTheWinnerPopupLocksThePage)
{
    HudRig hud;
    hud.page.SetAfterFreeSpinsState();
    EXPECT_TRUE(hud.Active(STOP));
    EXPECT_TRUE(hud.Interactable(STOP));
    for (const std::string& path : {BET_UP, BET_DOWN}) EXPECT_FALSE(hud.Interactable(path)) << path;
    hud.page.SetInteractability(false);
    // Locking the page also gives its canvas a sorting order of its own; unlocking must take that
    // override away again, not just restore input.
    auto* pageCanvas = hud.Object("GameInterfacePage")->GetComponent<Engine::Canvas>();
    EXPECT_TRUE(pageCanvas->overrideSorting);
    EXPECT_EQ(pageCanvas->sortingOrder, 50);
    EXPECT_FALSE(hud.Interactable(STOP));
    hud.page.SetInteractability(true);
    EXPECT_FALSE(pageCanvas->overrideSorting);
    EXPECT_TRUE(hud.Interactable(STOP));
}

// ---- Popups ----

TEST(GamePopups, EveryRosterNameFindsItsObjectAndHidesIt)
{
    HudRig hud;
    // The roster's names serve twice: they choose the popup to create and name the scene object it
    // takes over. A name without its object would fail here.
    ASSERT_EQ(hud.popups.size(), FamilyBDefaults().popupRoster.size());
    for (const auto& popup : hud.popups) {
        SCOPED_TRACE(popup->Name());
        ASSERT_NE(dynamic_cast<PopupBase*>(popup.get()), nullptr);
        Engine::SceneObject* object = hud.Object(popup->Name());
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->ActiveSelf()) << "the popup hides its object";
    }
    // Looks the popups up by type, which the names alone would not prove.
    EXPECT_NE(hud.Popup<BetPopup>(), nullptr);
    EXPECT_NE(hud.Popup<GameInfoPopup>(), nullptr);
    EXPECT_NE(hud.Popup<WinnerPopup>(), nullptr);
}

TEST(GamePopups, BetPanelShowsLevelEntriesAndCash)
{
    struct Case {
        int betIndex;
        int totalBet;
        const char* level;
        const char* coins;
        const char* cash;
    };
    // The level is the bet index plus one, so index 2 shows 3. Cash is the coins divided by 100
    // without trailing zeros: 150 gives 1.5, 100 gives 1 and 25 gives 0.25.
    const Case cases[] = {{0, 100, "1", "100", "1"}, {2, 150, "3", "150", "1.5"}, {0, 25, "1", "25", "0.25"}};
    HudRig hud;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalBet);
        // The index is set before the event is raised: the panel takes the amount from the event
        // but the level from the machine.
        hud.Machine().currentBetIndex = c.betIndex;
        hud.Machine().OnBetChange.Raise(c.totalBet);
        EXPECT_EQ(hud.Text("BetPopup/Rows/BetLevel/Amount/Text"), c.level);
        EXPECT_EQ(hud.Text("BetPopup/BetInCoins/Text_Amount"), c.coins);
        EXPECT_EQ(hud.Text("BetPopup/BetInCash/Text_Amount"), c.cash);
    }
}

TEST(GamePopups, BetPanelOpensFromTheMenuAndStepsTheBet)
{
    HudRig hud;
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "Button_Settings"));
    ASSERT_TRUE(hud.Click(std::string(PAGE) + "SettingsMenu/Button_Shop"));
    EXPECT_TRUE(hud.Active("BetPopup"));
    EXPECT_EQ(Engine::ScreenRecord::FullScreenRequests(hud.rig.engine.GetPlatform().GetScreen()), 1);
    // From the first bet of 10, the panel's plus steps the machine's bet, and the panel's own
    // labels follow to 20 and level 2.
    ASSERT_TRUE(hud.Click("BetPopup/Rows/BetLevel/Button_Plus"));
    EXPECT_EQ(hud.Text("BetPopup/BetInCoins/Text_Amount"), "20");
    EXPECT_EQ(hud.Text("BetPopup/Rows/BetLevel/Amount/Text"), "2");
    ASSERT_TRUE(hud.Click("BetPopup/Button_Back"));
    EXPECT_FALSE(hud.Active("BetPopup"));
}

TEST(GamePopups, PayTablePagesTurnAsARing)
{
    HudRig hud;
    GameInfoPopup& info = *hud.Popup<GameInfoPopup>();
    info.Show();
    hud.Step();
    auto toggleOn = [&](int n) {
        return hud.Object("GameInfoPopup/CurrentScreen_Panel/Toggle_" + std::to_string(n))->GetComponent<Engine::Toggle>()->IsOn();
    };
    const auto pageShown = [&](int n) {
        return hud.Active("GameInfoPopup/ScrollView_Info/Viewport/Content/Page_" + std::to_string(n));
    };
    // There are three pages. Back from the first goes to the third, and forward from there returns
    // to the first; the toggles must move along with the pages.
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button_Prev"));
    EXPECT_TRUE(pageShown(3));
    EXPECT_FALSE(pageShown(1));
    EXPECT_FALSE(pageShown(2));
    EXPECT_TRUE(toggleOn(3));
    EXPECT_FALSE(toggleOn(1));
    ASSERT_TRUE(hud.Click("GameInfoPopup/Button_Next"));
    EXPECT_TRUE(pageShown(1));
    EXPECT_FALSE(pageShown(3));
    EXPECT_TRUE(toggleOn(1));
    info.Hide();
    // SetInfo counts from zero while the objects count from one, so 1 stands for Page_2. It is set
    // while the popup is hidden and must survive the next Show.
    info.SetInfo(1);
    info.Show();
    EXPECT_TRUE(pageShown(2)) << "it opens where it was left";
    EXPECT_FALSE(pageShown(1));
}

TEST(GamePopups, PayTableLabelsAreTheBetsMultiplierTimesTheBasePay)
{
    const std::string answer =
        R"({"itemsRewards":[{"id":3,"type":0,"rewards":[{"count":5,"money":40},{"count":3,"money":4}]}],"multipliers":[1,2,5]})";
    // Item id 3 fills Layer4, as layers are numbered from one; the label's own name, 5 or 3, is
    // the count of symbols.
    const std::string label = "GameInfoPopup/ScrollView_Info/Viewport/Content/Page_1/InfoTexts/Layer4/";
    HudRig hud;
    ASSERT_EQ(hud.payTableRequests, 1) << "asked for once at creation";
    hud.payTableSuccess(answer);
    // Bet index 2 picks the multiplier 5, so five symbols pay 5 x 40 = 200 and three pay 5 x 4 =
    // 20.
    hud.Machine().currentBetIndex = 2;
    hud.Popup<GameInfoPopup>()->Show();
    EXPECT_EQ(hud.Text(label + "5"), "200");
    EXPECT_EQ(hud.Text(label + "3"), "20");
    EXPECT_EQ(hud.payTableRequests, 1);

    Engine::LogCapture log;
    // The three multipliers have indexes 0 to 2, so 3 is the first one outside. The popup is
    // hidden and shown again so that it tries to refill its labels.
    hud.Machine().currentBetIndex = 3;
    hud.Popup<GameInfoPopup>()->Hide();
    hud.Popup<GameInfoPopup>()->Show();
    EXPECT_EQ(hud.Text(label + "5"), "200") << "a bet index outside the multipliers keeps the labels";
    EXPECT_TRUE(LogContains(log, "Invalid betIndex = 3, length = 3", Engine::LogLevel::Error));
}

TEST(GamePopups, APayTableOpenedBeforeItsAnswerFillsWhenItComes)
{
    const std::string label = "GameInfoPopup/ScrollView_Info/Viewport/Content/Page_1/InfoTexts/Layer1/5";
    HudRig hud;
    const std::string art = hud.Text(label);
    // The request made at creation fails, so the popup opens with no pay table and the label keeps
    // the text it has in the scene.
    hud.payTableFail("timeout");
    hud.Popup<GameInfoPopup>()->Show();
    EXPECT_EQ(hud.payTableRequests, 2) << "no model held: the opening asks again";
    EXPECT_EQ(hud.Text(label), art);
    // The popup is already open when the answer arrives, so the label has to fill without another
    // Show: 3 x 7 = 21.
    hud.payTableSuccess(R"({"itemsRewards":[{"id":0,"rewards":[{"count":5,"money":7}]}],"multipliers":[3]})");
    EXPECT_EQ(hud.Text(label), "21");
}

TEST(GamePopups, AFractionalPayTableMultiplierShowsTheWholeProduct)
{
    const std::string label = "GameInfoPopup/ScrollView_Info/Viewport/Content/Page_1/InfoTexts/Layer1/5";
    HudRig hud;
    hud.payTableSuccess(R"({"itemsRewards":[{"id":0,"rewards":[{"count":5,"money":7}]}],"multipliers":[1.5]})");
    hud.Popup<GameInfoPopup>()->Show();
    // The product is cut, not the multiplier: 1.5 x 7 is 10.5 and shows 10, whereas cutting 1.5 to
    // 1 first would show 7.
    EXPECT_EQ(hud.Text(label), "10") << "1.5 x 7 cut toward zero";
}

TEST(GamePopups, AnUnreadablePayTableAnswerIsAskedForAgainAtTheNextOpening)
{
    HudRig hud;
    Engine::LogCapture log;
    // The request succeeds but its text is not JSON. It must count as no pay table at all, or the
    // next opening would not ask again.
    hud.payTableSuccess("<html>busy</html>");
    EXPECT_TRUE(LogContains(log, "pay table answer cannot be read", Engine::LogLevel::Error));
    hud.Popup<GameInfoPopup>()->Show();
    EXPECT_EQ(hud.payTableRequests, 2) << "no pay table is held from the unreadable answer";
}

TEST(GamePopups, PayTableArtWithBadNamesIsLoggedAndSkipped)
{
    HudRig hud;
    Engine::SceneObject* texts = hud.Object("GameInfoPopup/ScrollView_Info/Viewport/Content/Page_1/InfoTexts");
    ASSERT_NE(texts, nullptr);
    // The labels are gathered before the bad children are added, so the list holds only the
    // original art.
    const std::vector<PayTableLabel> labels = PayTableLabels({texts});
    // "X" is not a number, and a second Layer1 maps to id 0, which is already taken. These are the
    // two errors expected below.
    texts->CreateChild("LayerX");
    texts->CreateChild("Layer1");
    // The labels are emptied so that text found in them later can only come from the popup created
    // below.
    for (const PayTableLabel& label : labels) label.text->text.clear();
    const std::string answer = PayTableAnswer(labels);
    Engine::LogCapture log;
    // The rig's own popup was set up before the bad children existed, so a second one is created
    // over the same art. Its request is answered on the spot with the prepared answer.
    GameInfoPopup again(PopupContext{&hud.rig.engine, hud.rig.machine.get(), &hud.page, hud.sounds.get(),
                                     [&answer](auto onSuccess, auto) { onSuccess(answer); }});
    again.Init(hud.canvas->GetTransform());
    EXPECT_TRUE(LogContains(log, "Failed to parse to int: X", Engine::LogLevel::Error));
    EXPECT_TRUE(LogContains(log, "AddItem: the list already has an item with id: 0", Engine::LogLevel::Error));
    hud.Machine().currentBetIndex = 0;
    again.Show();
    EXPECT_EQ(FilledPayTableGroups(labels), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
        << "the first Layer1 and every other group are filled";
}

TEST(GamePopups, WinnerPopupCountsTheSeriesAndHandsPlayBack)
{
    struct Case {
        const char* name;
        bool autospinBefore;
        bool spinsAfter;
    };
    const Case cases[] = {{"autospin before the series: the next paid spin starts", true, true},
                          {"no autospin: the buttons come back", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig hud;
        // A real win comes first, so that the machine holds 250.9 of series money for the popup to
        // show.
        ASSERT_TRUE(hud.Click(START));
        hud.rig.betCallbacks[0](true);
        const SpinResultWinInfoItem line{3, 250.9, {{2, 0, 2}, {2, 1, 2}, {2, 2, 2}}};
        hud.Machine().HandleBetResponse(MachineRig::Result({2, 2, 2, 2, 2}, 250.9, {line}, {}, 990.0, 250.9));
        ASSERT_TRUE(hud.rig.StepUntilIdle());
        hud.StepSeconds(1.2f);
        // No free spins are played here, so the flag a series would have kept is set by hand.
        hud.Machine().wasAutoSpinBeforeFreeSpins = c.autospinBefore;
        // Counted after the first spin's bet, so growth later can only mean a new paid spin.
        const std::size_t betsBefore = hud.rig.betAmounts.size();
        // The win label counted back to 0, so that the series total's count shows on it.
        const std::string win = std::string(PAGE) + hud.Machine().Def().hud.winText;
        hud.page.SetWinInfo(0.0);
        hud.StepSeconds(1.0f);
        ASSERT_EQ(hud.Text(win), "0");

        hud.Popup<WinnerPopup>()->Show();
        EXPECT_TRUE(hud.Active("WinnerPopup"));
        // 250.9 is cut to 250, both here and on the win label.
        EXPECT_EQ(hud.Text("WinnerPopup/Container/Text_Amount"), "250");
        EXPECT_EQ(hud.played.back(), "freegamewinnerpopup");
        EXPECT_FALSE(hud.Interactable(START)) << "the page takes no input under the popup";
        // A second Show while the popup is open must neither add to the amount nor upset the
        // timing. No time has passed since the first, so the seconds below count from either one.
        hud.Popup<WinnerPopup>()->Show();
        // Half of the 0.5 second opening, so the container is between hidden and full size.
        hud.StepSeconds(0.25f);
        EXPECT_GT(hud.Object("WinnerPopup/Container")->GetTransform().LocalScale().x, 0.0f);
        EXPECT_LT(hud.Object("WinnerPopup/Container")->GetTransform().LocalScale().x, 1.0f);
        hud.StepSeconds(1.2f);
        EXPECT_EQ(hud.Text(win), "0") << "1.45 s: the label still waits";
        hud.StepSeconds(0.3f);
        EXPECT_NE(hud.Text(win), "0") << "1.75 s: the series total counts in from 1.5 s";
        // 3.75 s in all: the count on the label is over, and the popup is in its closing half
        // second, which ends at 4 s.
        hud.StepSeconds(2.0f);
        EXPECT_EQ(hud.Text(win), "250") << "the series total on the label";
        EXPECT_TRUE(hud.Active("WinnerPopup")) << "0.5 s in, 3 s shown, 0.5 s out";
        // 4.15 s, just past the popup's end.
        hud.StepSeconds(0.4f);
        EXPECT_FALSE(hud.Active("WinnerPopup"));
        // The series money is cleared when play is handed back, so it cannot be carried into the
        // next series.
        EXPECT_EQ(hud.Machine().FreeSpinsMoney(), 0.0);
        EXPECT_EQ(hud.Machine().autoSpin, c.autospinBefore);
        EXPECT_EQ(hud.rig.betAmounts.size() > betsBefore, c.spinsAfter);
        // Checked only without autospin, as the next spin would lock these buttons again.
        if (!c.spinsAfter) {
            EXPECT_TRUE(hud.Interactable(BET_UP));
            EXPECT_TRUE(hud.Interactable(START));
        }
    }
}

} // namespace
