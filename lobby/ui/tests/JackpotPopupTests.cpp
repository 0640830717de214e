/*
 * Tests the jackpot panel, the popup for a won jackpot and the opt-in keys against the lobby's
 * bridge host. Two clocks are at work: engine.Step drives the count-up of the amounts, while the
 * countdown follows the ManualWallClock, which the tests move with AdvanceSeconds. A test
 * therefore advances the clock and then steps once so that the panel reads it. Wins arrive as game
 * events through GameHolderTool, and what the game hears back is read from the recorded notices.
 */
#include "BridgeTestSupport.h"

#include "lobby/core/services/PlayerManager.h"
#include "lobby/ui/popups/JackpotPopups.h"

#include "engine/core/tests/ManualWallClock.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
using Common::EventType;
using Common::Payload;

namespace {

// Exact in binary: a count-up step of a sixth of the target.
constexpr float FRAME = 0.25f;
const std::string PANEL = std::string(BACK) + "JackpotPopup(Clone)/Container/";
const std::string RESULT = std::string(FRONT) + "JackpotResultPopup(Clone)";

// Levels 1 to 4 have their own middle line; other numbers, such as 0 and 7, read as level 1.
TEST(JackpotResultTitle, NamesTheLevelInTheMiddleLine)
{
    const std::pair<int, const char*> cases[] = {
        {1, "You won\nwinner\njackpot"},
        {2, "You won\nlucky winner\njackpot"},
        {3, "You won\ncommunity prize\njackpot"},
        {4, "You won\ngrand community prize\njackpot"},
        {7, "You won\nwinner\njackpot"},
        {0, "You won\nwinner\njackpot"},
    };
    for (const auto& [level, expected] : cases) {
        EXPECT_EQ(JackpotResultPopup::TitleText(level), expected) << level;
    }
}

class JackpotPanelTest : public BridgeUiFixture {
protected:
    void SetUp() override
    {
        // The engine takes ownership of the clock, so the plain pointer is saved before the move;
        // the clock is in place before the lobby starts.
        auto owned = std::make_unique<Engine::ManualWallClock>();
        clock = owned.get();
        engine.SetWallClock(std::move(owned));
        StartWithBridge();
    }
    bool Masked(const std::string& side, const std::string& row) { return Shown(PANEL + side + "/" + row); }
    bool Green() { return Find(PANEL + "Button_CommPrize/Image_GreenState").GetComponent<Engine::Image>()->Enabled(); }
    std::string Timer() { return TextOf(PANEL + "Button_CommPrize/Text_Timer"); }
    std::vector<std::string> Values()
    {
        return {TextOf(PANEL + "Text_Winner"), TextOf(PANEL + "Text_LuckyWinner"), TextOf(PANEL + "Text_CommPrize"),
                TextOf(PANEL + "Text_GrandCommPrize")};
    }
    // A Payload of double seconds and int total bet starts a countdown; the std::any(true) used
    // elsewhere shows the panel without a new one.
    void Countdown(double seconds, int totalBet) { uiManager->DrawPopup<JackpotPopup>(Payload{seconds, totalBet}); }

    Engine::ManualWallClock* clock = nullptr;
};

TEST_F(JackpotPanelTest, ACountdownLiftsTheMasksUntilItEnds)
{
    // Seconds are rounded up: 12.3 shows 13, 11.8 shows 12 and 0.8 shows 1. After 12.5 s the time
    // is past, so 0 shows and all four masks return.
    Countdown(12.3, 75);
    EXPECT_TRUE(Green());
    EXPECT_FALSE(Masked("Image_LeftMask", "Image_Top"));
    EXPECT_FALSE(Masked("Image_LeftMask", "Image_Bottom"));
    EXPECT_FALSE(Masked("Image RightMask", "Image_Top")) << "from a total bet of 60";
    EXPECT_TRUE(Masked("Image RightMask", "Image_Bottom")) << "only from a total bet of 90";
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "13");
    clock->AdvanceSeconds(0.5);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "12");
    clock->AdvanceSeconds(11.0);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "1");
    EXPECT_TRUE(Green());
    clock->AdvanceSeconds(1.0);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "0");
    EXPECT_FALSE(Green());
    for (const char* side : {"Image_LeftMask", "Image RightMask"}) {
        for (const char* row : {"Image_Top", "Image_Bottom"}) {
            EXPECT_TRUE(Masked(side, row)) << side << " " << row;
        }
    }
}

TEST_F(JackpotPanelTest, TheRightMasksLiftFromTotalBetsOf60And90)
{
    // Each limit is tested from both sides: 59 and 60, 89 and 90. The left top mask doesn't depend
    // on the bet and lifts even at 0.
    struct Case {
        int totalBet;
        bool rightTop;
        bool rightBottom;
    } cases[] = {{0, true, true}, {59, true, true}, {60, false, true}, {89, false, true}, {90, false, false}};
    for (const Case& c : cases) {
        Countdown(30.0, c.totalBet);
        EXPECT_EQ(Masked("Image RightMask", "Image_Top"), c.rightTop) << c.totalBet;
        EXPECT_EQ(Masked("Image RightMask", "Image_Bottom"), c.rightBottom) << c.totalBet;
        EXPECT_FALSE(Masked("Image_LeftMask", "Image_Top")) << c.totalBet;
    }
}

TEST_F(JackpotPanelTest, TheCountdownBeforeABetShowsZeroAndKeepsTheMasks)
{
    Countdown(12.3, 95);
    engine.Step(FRAME);
    Countdown(0.0, 0);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "0");
    EXPECT_FALSE(Green());
    EXPECT_TRUE(Masked("Image_LeftMask", "Image_Top"));
    EXPECT_TRUE(Masked("Image RightMask", "Image_Bottom"));
}

TEST_F(JackpotPanelTest, AJumpOfTheLocalClockIsIgnored)
{
    Countdown(30.0, 75);
    engine.Step(FRAME);
    clock->AdvanceSeconds(5.0);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "25");
    // A jump of 120 s forwards or 300 s back leaves 25, and the next second counts on from the new
    // reading to 24. The four steps up to the second check add up to 1 s of engine time, which
    // would already show 24 if it counted.
    for (double jump : {120.0, -300.0}) {
        clock->AdvanceSeconds(jump);
        engine.Step(FRAME);
        EXPECT_EQ(Timer(), "25") << jump;
    }
    clock->AdvanceSeconds(1.0);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "24");
    EXPECT_TRUE(Green());
}

TEST_F(JackpotPanelTest, TheCountdownRunsOnlyWhileShownAndLogoutStopsIt)
{
    Countdown(30.0, 75);
    engine.Step(FRAME);
    // Hiding zeroes the text but doesn't end the countdown: 30 s less the 10 s spent hidden gives
    // 20 on the redraw. Logout does end it, so a further second leaves 0.
    uiManager->HidePopup<JackpotPopup>();
    EXPECT_EQ(Timer(), "0");
    clock->AdvanceSeconds(10.0);
    engine.Step(FRAME);
    // Redrawn within 40 s of the anchor: the old countdown goes on.
    uiManager->DrawPopup<JackpotPopup>(std::any(true));
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "20");
    player->logouted.Raise();
    EXPECT_EQ(Timer(), "0");
    EXPECT_FALSE(Green());
    clock->AdvanceSeconds(1.0);
    engine.Step(FRAME);
    EXPECT_EQ(Timer(), "0");
}

TEST_F(JackpotPanelTest, TheJackpotsCountUpTogetherFromZeroWhenTheGameStarts)
{
    player->jackpots.jackpots = {{1, 100.0}, {2, 200.0}, {3, 500.0}, {4, 1000.0}};
    uiManager->DrawPopup<JackpotPopup>(std::any(true));
    EXPECT_TRUE(Shown(PANEL + "Button_CommPrize"));
    EXPECT_FALSE(Shown(PANEL + "Button_ActivateInfo"));
    // Each step adds a sixth, so three give half of every amount; seven steps in all run past the
    // end without overshooting the targets.
    engine.StepFrames(3, FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"50.00", "100.00", "250.00", "500.00"}));
    engine.StepFrames(4, FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"100.00", "200.00", "500.00", "1000.00"}));
    // Done: a later jackpots answer is shown as it is.
    player->jackpots.jackpots = {{1, 101.0}, {2, 202.0}, {3, 503.0}, {4, 1004.0}};
    // The list was changed without a jackpotsReceived event, and a finished count-up doesn't read
    // it again.
    engine.Step(FRAME);
    EXPECT_EQ(Values()[0], "100.00");
}

TEST_F(JackpotPanelTest, AZeroJackpotEndsTheCountUpAfterFourFrames)
{
    player->jackpots.jackpots = {{1, 100.0}, {2, 0.0}, {3, 500.0}, {4, 1000.0}};
    uiManager->DrawPopup<JackpotPopup>(std::any(true));
    engine.StepFrames(3, FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"50.00", "0.00", "250.00", "500.00"}));
    // The fourth step would otherwise show 66.67 for the first jackpot; with a zero in the list
    // the count-up ends here and the amounts jump to their targets.
    engine.Step(FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"100.00", "0.00", "500.00", "1000.00"}));
}

TEST_F(JackpotPanelTest, AShortOrEmptyJackpotListCountsWhatItHas)
{
    ASSERT_NE(uiManager->Popup<JackpotPopup>(), nullptr); // built, as its first draw would build it
    // The marker text shows which fields are written: with two jackpots the third text is left
    // alone and the fourth keeps its starting 0.00.
    Find(PANEL + "Text_CommPrize").GetComponent<Engine::Text>()->text = "kept";
    player->jackpots.jackpots = {{1, 100.0}, {2, 200.0}};
    uiManager->DrawPopup<JackpotPopup>(std::any(true));
    engine.StepFrames(3, FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"50.00", "100.00", "kept", "0.00"}));
    engine.StepFrames(4, FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"100.00", "200.00", "kept", "0.00"}));

    // An empty list writes nothing, not even the zeros a count-up begins with.
    player->jackpots.jackpots.clear();
    uiManager->DrawPopup<JackpotPopup>(std::any(true));
    engine.StepFrames(3, FRAME);
    EXPECT_EQ(Values(), (std::vector<std::string>{"100.00", "200.00", "kept", "0.00"}));
}

TEST_F(JackpotPanelTest, AJackpotsAnswerFillsTheValuesByLevelAndTheFee)
{
    // Values go by level, not by place in the list. Levels 5 and 0 have no text here, and the
    // missing levels 1 and 3 stay at 0.00.
    player->jackpots.jackpots = {{4, 4000.5}, {2, 22.0}, {5, 9.0}, {0, 1.0}};
    player->jackpots.globalFee = 2.5;
    player->jackpotsReceived.Raise();
    EXPECT_EQ(Values(), (std::vector<std::string>{"0.00", "22.00", "0.00", "4000.50"}));
    EXPECT_EQ(TextOf(PANEL + "Button_ActivateInfo/Text_Value"), "2.50");
}

TEST_F(JackpotPanelTest, TheEndOfTheGameHidesThePanel)
{
    uiManager->DrawPopup<JackpotPopup>(std::any(true));
    EXPECT_TRUE(Shown(std::string(BACK) + "JackpotPopup(Clone)"));
    games->onGameEnded.Raise();
    EXPECT_FALSE(Shown(std::string(BACK) + "JackpotPopup(Clone)"));
}

TEST_F(JackpotPanelTest, AWonJackpotLoopsItsSoundUntilOk)
{
    Common::GameHolderTool::ThrowGameActionEvent(EventType::Jackpot, Payload{3, 1234.5});
    EXPECT_TRUE(Shown(RESULT));
    EXPECT_EQ(TextOf(RESULT + "/Container/Text_Title"), "You won\ncommunity prize\njackpot");
    EXPECT_EQ(TextOf(RESULT + "/Container/Text_Amount"), "1234.50");
    EXPECT_TRUE(Logged("sound.Play JACKPOT 128 1 loop=true playlist=false drop=false"));
    // A second win stops the first loop before the next starts.
    calls.clear();
    Common::GameHolderTool::ThrowGameActionEvent(EventType::Jackpot, Payload{1, 10.0});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "sound.Stop JACKPOT 0");
    EXPECT_EQ(TextOf(RESULT + "/Container/Text_Title"), "You won\nwinner\njackpot");
    calls.clear();
    Click(RESULT + "/Container/Button_Ok");
    EXPECT_FALSE(Shown(RESULT));
    EXPECT_EQ(calls, (CallLog{"sound.Stop JACKPOT 0", "sound.Play CLICK 128 1 loop=false playlist=false drop=false"}));
    // The replaced win sends no notice of its own: two wins and one OK give one
    // JackpotPopupClosed.
    EXPECT_EQ(NoticeCount(EventType::JackpotPopupClosed), 1);
}

TEST_F(JackpotPanelTest, AMalformedJackpotReportShowsNothing)
{
    // The types must match exactly: a missing amount, a double level, an int amount and no payload
    // at all are each refused. The int 1234 isn't taken as 1234.0.
    const Common::OptionalPayload cases[] = {Payload{3}, Payload{3.0, 1234.5}, Payload{3, 1234}, std::nullopt};
    for (const auto& payload : cases) {
        Common::GameHolderTool::ThrowGameActionEvent(EventType::Jackpot, payload);
    }
    uiManager->DrawPopup<JackpotResultPopup>(std::any(std::string("not a payload")));
    EXPECT_FALSE(Shown(RESULT));
}

// The opt-in keys with the lobby's own player service, which tells the game to re-read it.
class JackpotOptInTest : public BridgeUiFixture {
protected:
    void SetUp() override
    {
        // Registered before the lobby starts, so that the page and the bridge host both work with
        // this PlayerManager.
        environment.services.Set<IPlayerManager>(
            [](const LobbyContext& context) { return std::make_unique<PlayerManager>(context); });
        StartWithBridge();
        uiManager->DrawPopup<JackpotPopup>(std::any(true));
    }
    bool OptedIn()
    {
        // Asks through the bridge, as a game would. A missing status, an empty payload or a first
        // value that is not a bool counts as opted out and is not dereferenced.
        const auto status = Common::GameHolderTool::GetDataByType(Common::DataType::JackpotStatusData);
        return status && !status->empty() && (*status)[0].As<bool>() && *(*status)[0].As<bool>();
    }
};

TEST_F(JackpotOptInTest, TheKeysSwitchTheOptInAndTellTheGame)
{
    // The player starts opted in, so the first key shown is Button_CommPrize. Each click swaps the
    // keys, changes the status the bridge reports and sends one UpdateBet.
    Click(PANEL + "Button_CommPrize");
    EXPECT_FALSE(Shown(PANEL + "Button_CommPrize"));
    EXPECT_TRUE(Shown(PANEL + "Button_ActivateInfo"));
    EXPECT_FALSE(OptedIn());
    EXPECT_EQ(NoticeCount(EventType::UpdateBet), 1);
    Click(PANEL + "Button_ActivateInfo");
    EXPECT_TRUE(Shown(PANEL + "Button_CommPrize"));
    EXPECT_TRUE(OptedIn());
    EXPECT_EQ(NoticeCount(EventType::UpdateBet), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sound.Play TAP 128 1 loop=false playlist=false drop=false"), 2);
}

TEST_F(JackpotOptInTest, TheKeysDoNotReactDuringASpin)
{
    // The same key works again once the spin status is false, which shows that the status alone
    // held it back.
    Common::GameHolderTool::SetDataByType(Common::DataType::SpinStatus, Payload{true});
    EXPECT_FALSE(CanClick(PANEL + "Button_CommPrize"));
    EXPECT_EQ(NoticeCount(EventType::UpdateBet), 0);
    Common::GameHolderTool::SetDataByType(Common::DataType::SpinStatus, Payload{false});
    Click(PANEL + "Button_CommPrize");
    EXPECT_EQ(NoticeCount(EventType::UpdateBet), 1);
}

} // namespace
