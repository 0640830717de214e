/*
 * Drives the win popups from the payload a game sends to the notice it gets back, stepping the
 * engine by hand so that each moment is exact. A showing runs in stages: ten frames of counting,
 * one more until the closing trigger is set, then the closing animation, whose event hides popup
 * and blocker and sends GameWinPopupClosed. The fixture's notices gather over a whole test, so the
 * expected counts are totals, not differences.
 */
#include "BridgeTestSupport.h"

#include "lobby/ui/helpers/OnBehaviourHandler.h"
#include "lobby/ui/popups/WinPopups.h"

#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
using Common::EventType;
using Common::WinPopupType;

namespace {

// Exact in binary: the 2.5 s run out after exactly ten frames.
constexpr float FRAME = 0.25f;
const std::string BLOCKER = std::string(FRONT) + "BlockerPopup(Clone)";

class WinPopupTest : public BridgeUiFixture {
protected:
    void SetUp() override { StartWithBridge(); }
    // Enters by the game's side instead of calling uiManager, so the reading of the payload is
    // tested too. The order matters: the type first, then the amount.
    void DrawThroughBridge(WinPopupType type, std::int32_t amount)
    {
        Common::GameHolderTool::SetDataByType(Common::DataType::GameWinPopup, Common::Payload{type, amount});
    }
    static std::string PopupPath(const std::string& name) { return std::string(BACK) + name + "(Clone)"; }
};

TEST_F(WinPopupTest, EachWinTypeDrawsItsOwnPopupWithTheBlockerUnderIt)
{
    struct Case {
        WinPopupType type;
        const char* name;
        ViewType view;
    } cases[] = {
        {WinPopupType::BigWin5, "BigWin5Popup", ViewType::Of<BigWin5Popup>()},
        {WinPopupType::BigWin10, "BigWin10Popup", ViewType::Of<BigWin10Popup>()},
        {WinPopupType::Kind, "KindPopup", ViewType::Of<KindPopup>()},
        {WinPopupType::MegaWin50, "MegaWin50Popup", ViewType::Of<MegaWin50Popup>()},
        {WinPopupType::SuperWin20, "SuperWin20Popup", ViewType::Of<SuperWin20Popup>()},
        {WinPopupType::UltraWin100, "UltraWin100Popup", ViewType::Of<UltraWin100Popup>()},
        {WinPopupType::UltraWin500, "UltraWin500Popup", ViewType::Of<UltraWin500Popup>()},
    };
    for (const Case& c : cases) {
        DrawThroughBridge(c.type, 700);
        EXPECT_TRUE(Shown(PopupPath(c.name))) << c.name;
        EXPECT_EQ(TextOf(PopupPath(c.name) + "/Container/Text_Amount"), "700") << c.name;
        EXPECT_TRUE(Shown(BLOCKER)) << c.name;
        // In the first pass the other six have not been drawn yet; in later passes some have been
        // drawn and hidden again. Both must read as not shown.
        for (const Case& other : cases) {
            if (other.view != c.view) {
                EXPECT_FALSE(Shown(PopupPath(other.name))) << c.name << " " << other.name;
            }
        }
        // Hiding alone neither hides the blocker nor tells the game.
        uiManager->HidePopup(c.view);
        EXPECT_FALSE(Shown(PopupPath(c.name)));
        EXPECT_TRUE(Shown(BLOCKER));
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(WinPopupTest, TheAmountIsShownInPlainDigits)
{
    // A win below zero is no win: the popup is not drawn and keeps the amount it showed.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {1250, "1250"}, {-40, "1250"}, {2147483647, "2147483647"}};
    // The rows depend on their order: -40 expects "1250" only because the row before it drew that
    // amount. The last row is the largest 32-bit amount, which must come out without a sign or
    // separators.
    for (const auto& [amount, expected] : cases) {
        DrawThroughBridge(WinPopupType::Kind, amount);
        EXPECT_EQ(TextOf(PopupPath("KindPopup") + "/Container/Text_Amount"), expected);
    }
    // Drawn without data: the last amount stays.
    uiManager->DrawPopup<KindPopup>();
    EXPECT_EQ(TextOf(PopupPath("KindPopup") + "/Container/Text_Amount"), "2147483647");
}

TEST_F(WinPopupTest, AfterTwoAndAHalfSecondsTheClosingAnimationEndsThePopupAndTellsTheGame)
{
    const std::string popup = PopupPath("MegaWin50Popup");
    DrawThroughBridge(WinPopupType::MegaWin50, 5000);
    engine.StepFrames(10, FRAME);
    EXPECT_TRUE(Shown(popup));
    EXPECT_NE(Engine::AnimatorTestAccess::StateName(*Find(popup).GetComponent<Engine::Animator>()), "Hide")
        << "the trigger is set one frame after the time has run out";
    engine.Step(FRAME);
    EXPECT_TRUE(Shown(popup)) << "the closing animation still plays";
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 0);
    // Four frames give the closing animation one second to end. The notice belongs to that end,
    // not to the trigger, hence the count of 0 just before.
    engine.StepFrames(4, FRAME);
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(Shown(BLOCKER));
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 1);
    engine.StepFrames(20, FRAME);
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 1);
}

TEST_F(WinPopupTest, DrawingAShownPopupAgainRestartsItsCount)
{
    const std::string popup = PopupPath("BigWin10Popup");
    DrawThroughBridge(WinPopupType::BigWin10, 10);
    engine.StepFrames(8, FRAME);
    DrawThroughBridge(WinPopupType::BigWin10, 20);
    // Eight and eight frames make 4 s since the first drawing but only 2 s since the second, so
    // the popup can still be shown only if the count began anew.
    engine.StepFrames(8, FRAME);
    EXPECT_TRUE(Shown(popup));
    EXPECT_EQ(TextOf(popup + "/Container/Text_Amount"), "20");
    engine.StepFrames(10, FRAME);
    EXPECT_FALSE(Shown(popup));
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 1);
}

TEST_F(WinPopupTest, TwoPopupsShareTheBlockerAndEachTellsTheGame)
{
    DrawThroughBridge(WinPopupType::BigWin5, 100);
    engine.StepFrames(4, FRAME);
    DrawThroughBridge(WinPopupType::UltraWin500, 9000);
    // BigWin5 is now at frame 15, which is 10 to count, 1 for the trigger and 4 to close.
    // UltraWin500, drawn four frames later, is at frame 11 and still plays its closing animation.
    engine.StepFrames(11, FRAME);
    EXPECT_FALSE(Shown(PopupPath("BigWin5Popup")));
    EXPECT_TRUE(Shown(PopupPath("UltraWin500Popup")));
    EXPECT_FALSE(Shown(BLOCKER)) << "the first to close hides the one blocker";
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 1);
    engine.StepFrames(8, FRAME);
    EXPECT_FALSE(Shown(PopupPath("UltraWin500Popup")));
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 2);
}

TEST_F(WinPopupTest, OnlyTheHideAnimationEventClosesThePopup)
{
    const std::string popup = PopupPath("SuperWin20Popup");
    DrawThroughBridge(WinPopupType::SuperWin20, 300);
    auto* relay = Find(popup).GetComponent<OnBehaviourHandler>();
    ASSERT_NE(relay, nullptr);
    // No frame is stepped in this test, so the count cannot close the popup and only the event's
    // text decides. The match is exact: another case or a trailing space is ignored.
    for (const char* other : {"Shown", "hide", "", "Hide "}) {
        relay->OnAnimationEvent(std::string(other));
    }
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Shown(BLOCKER));
    EXPECT_TRUE(notices.empty());
    relay->OnAnimationEvent(std::string("Hide"));
    EXPECT_FALSE(Shown(popup));
    EXPECT_FALSE(Shown(BLOCKER));
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 1);
}

TEST_F(WinPopupTest, AHiddenPopupDoesNotCount)
{
    const std::string popup = PopupPath("UltraWin100Popup");
    DrawThroughBridge(WinPopupType::UltraWin100, 1);
    uiManager->HidePopup<UltraWin100Popup>();
    engine.StepFrames(40, FRAME);
    EXPECT_TRUE(notices.empty());
    uiManager->DrawPopup<UltraWin100Popup>();
    // Nine frames are 2.25 s, just short of the limit. Had the 40 frames spent hidden counted, the
    // popup would already be closing or gone.
    engine.StepFrames(9, FRAME);
    EXPECT_TRUE(Shown(popup)) << "a new showing counts the whole 2.5 s";
    engine.StepFrames(10, FRAME);
    EXPECT_EQ(NoticeCount(EventType::GameWinPopupClosed), 1);
}

TEST_F(WinPopupTest, AWrongPayloadDrawsNothing)
{
    const Common::OptionalPayload cases[] = {
        Common::Payload{7, 100},
        Common::Payload{-1, 100},
        Common::Payload{WinPopupType::Kind},
        Common::Payload{WinPopupType::Kind, 1.5},
        std::nullopt,
    };
    // Checking once after the loop is enough: no frame runs and nothing is hidden in between, so a
    // popup drawn by one of the payloads would still show.
    for (const auto& payload : cases) {
        Common::GameHolderTool::SetDataByType(Common::DataType::GameWinPopup, payload);
    }
    // The blocker stands for all the types here, since each win popup brings it up when drawn.
    EXPECT_FALSE(Shown(BLOCKER));
    EXPECT_FALSE(Shown(PopupPath("BigWin5Popup")));
    EXPECT_FALSE(Shown(PopupPath("KindPopup")));
}

} // namespace
