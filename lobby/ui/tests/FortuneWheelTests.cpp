/*
 * Checks the wheel's texts and colours, then drives the wheel popup through the lobby UI, from the
 * lobby button to the spin, the server's answer and the way back. WheelTest puts
 * FakeBalanceManager in the server's place: a click on the spin key raises wheelRequests, and the
 * test answers by raising result or failed. The engine is stepped frame by frame, so an answer can
 * be placed on an exact frame. RunUntilRest turns the disc's angles into a Motion that the spin
 * tests judge.
 */
#include "LobbyUiTestSupport.h"
#include "WheelTestSupport.h"

#include "lobby/core/services/IOtherServices.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/FortuneWheelPopups.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
using namespace Tarvolim::Ondrith::Testing::WheelScene;
using namespace std::chrono_literals;

namespace {

// Answers nothing by itself: GetWheelResult only counts, so a spin waits until the test raises
// result with a sector, or failed. The two purchase getters return one shared event.
class FakeBalanceManager final : public EmptyService, public IBalanceManager {
public:
    bool IsWheelAvailable() const override { return available; }
    std::chrono::milliseconds LeftTime() const override { return left; }
    Engine::Event<int>& OnWheelResultReceivedEvent() override { return result; }
    Engine::Event<>& OnWheelResultReceivedFailedEvent() override { return failed; }
    Engine::Event<>& OnWheelStateUpdatedEvent() override { return stateUpdated; }
    Engine::Event<>& OnPurchaseSuccessfulEvent() override { return purchase; }
    Engine::Event<>& OnPurchaseFailedEvent() override { return purchase; }
    void GetWheelResult() override { ++wheelRequests; }
    void WinToBalance(const std::string&) override {}
    void GetBackendRoute(const std::string&, BackendRouteCallback) override {}

    bool available = true;
    std::chrono::milliseconds left{0};
    int wheelRequests = 0;
    Engine::Event<int> result;
    Engine::Event<> failed;
    Engine::Event<> stateUpdated;
    Engine::Event<> purchase;
};

// Hours wrap at 24, so 25 h 1 s reads 01:00:01; milliseconds are cut, not rounded, and a negative
// time shows its size without a sign.
TEST(WheelTexts, TheTimeLeftIsHoursMinutesAndSecondsOfTheDay)
{
    const std::pair<std::chrono::milliseconds, const char*> cases[] = {
        {3h + 5min + 9s, "03:05:09"}, {0ms, "00:00:00"},          {23h + 59min + 59s + 999ms, "23:59:59"},
        {25h + 1s, "01:00:01"},       {-(1min + 1s), "00:01:01"},
    };
    for (const auto& [left, expected] : cases) {
        EXPECT_EQ(WheelTexts::LeftTime(left), expected) << left.count();
    }
}

// Positions 1 to 24 take colour (position - 1) % 6, so 7 matches 1 and 24 takes the sixth; 0 and
// 25 lie off the wheel and give white.
TEST(WheelTexts, SectorColoursRepeatEverySixPositions)
{
    const std::pair<int, Engine::Color> cases[] = {
        {1, {0x7F / 255.0f, 0x07 / 255.0f, 0x01 / 255.0f}}, {7, {0x7F / 255.0f, 0x07 / 255.0f, 0x01 / 255.0f}},
        {2, {0x01 / 255.0f, 0x8D / 255.0f, 0x00 / 255.0f}}, {3, {0xE5 / 255.0f, 0x6E / 255.0f, 0x00 / 255.0f}},
        {4, {0x8D / 255.0f, 0x00 / 255.0f, 0x59 / 255.0f}}, {5, {0x01 / 255.0f, 0x68 / 255.0f, 0x7F / 255.0f}},
        {24, {0x0D / 255.0f, 0x13 / 255.0f, 0x6A / 255.0f}}, {0, Engine::Color::White()},
        {25, Engine::Color::White()},
    };
    for (const auto& [position, colour] : cases) {
        EXPECT_EQ(WheelTexts::SectorColor(position), colour) << position;
    }
}

class WheelTest : public LobbyUiFixture {
protected:
    void SetUp() override
    {
        // Registered before Start so that the lobby is built with the fake; balance lets the tests
        // reach that same object.
        environment.services.Set<IBalanceManager>(
            [this](const LobbyContext&) { return Keep(balance, std::make_unique<FakeBalanceManager>()); });
        Start();
        player->wheel.enabled = true;
        // Sector k pays k x 100, so a text such as 1700 names sector 17 without a lookup.
        for (int position = 1; position <= 24; ++position) {
            player->wheel.wheelInfos.push_back({position, position * 100});
        }
        player->localPlayer.IsWheelAvailable = true;
        player->localPlayer.winBalance = 3.0;
        player->localPlayer.balance = 12.349;
        uiManager->SetPage<SceneLobbyPage>();
        // The button's visibility is applied on this event, so the page has to exist first.
        player->wheelReceived.Raise();
        wheel = uiManager->Popup<FortuneWhellPopup>();
    }

    bool Interactable(const std::string& path) { return Find(path).GetComponent<Engine::Button>()->IsInteractable(); }
    bool Logged(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    static std::string Sound(const char* kind, double volume, bool loop = false, bool drop = false)
    {
        return fmt::format("sound.Play {} 128 {} loop={} playlist=false drop={}", kind, volume, loop, drop);
    }

    // Opens the wheel from the lobby page and waits for its spin key.
    void OpenWheel()
    {
        Click(PANEL);
        engine.StepFrames(120, FRAME);
        ASSERT_TRUE(Shown(WHEEL + "/Button_Center"));
    }

    // What one spin did: the frames that turned by 10 degrees, the total turned backwards, and
    // whether the disc came within half a degree of the sector eight past the winner.
    struct Motion {
        int fullSpeedFrames = 0;
        float backwardDegrees = 0.0f;
        bool reachedTurningPoint = false;
    };
    // Steps until the disc rests (at most a minute), following its motion.
    Motion RunUntilRest(int position, int answerAfterFrames)
    {
        Motion motion;
        // Sector k sits at (k - 1) x 15 degrees, and the disc first runs eight sectors further.
        // Position 1 turns back at 8 x 15 = 120; position 24 gives 31 % 24 = 7, so 105; position
        // 17 wraps to 0.
        const float turningAngle = static_cast<float>(((position + 8 - 1) % 24) * 15);
        float last = wheel->WheelAngle();
        for (int frame = 0; frame < 3600; ++frame) {
            if (frame == answerAfterFrames) balance->result.Raise(position);
            engine.Step(FRAME);
            const float now = wheel->WheelAngle();
            float step = now - last;
            // The angle wraps at 360: from 355 to 5 the raw difference is -350, which becomes +10.
            // Without this a wrap would count as backward motion.
            if (step > 180.0f) step -= 360.0f;
            if (step < -180.0f) step += 360.0f;
            if (std::fabs(step - 10.0f) < 1e-3f) ++motion.fullSpeedFrames;
            if (step < 0.0f) motion.backwardDegrees -= step;
            if (std::fabs(now - turningAngle) <= 0.5f) motion.reachedTurningPoint = true;
            last = now;
            // A glow counts as rest only after the answer and past frame 30, so one still shown
            // when the spin starts can't end the loop early.
            if (Shown(GLOW) && frame > answerAfterFrames && frame > 30) return motion;
        }
        ADD_FAILURE() << "the wheel never came to rest";
        return motion;
    }

    // The sector labels on the disc, in sector order.
    std::vector<Engine::SceneObject*> Labels()
    {
        std::vector<Engine::SceneObject*> labels;
        const Engine::SceneObject& disc = Find(DISC);
        for (std::size_t i = 0; i < disc.ChildCount(); ++i) {
            Engine::SceneObject* child = disc.Child(i);
            if (child->Name().starts_with("WheelFortuneValue") && child->GetComponent<Engine::Text>())
                labels.push_back(child);
        }
        return labels;
    }
    static std::string Amount(const Engine::SceneObject& label) { return label.GetComponent<Engine::Text>()->text; }

    FakeBalanceManager* balance = nullptr;
    FortuneWhellPopup* wheel = nullptr;
};

TEST_F(WheelTest, TheLobbyButtonShowsTheCoolDownOrOpensTheWheel)
{
    EXPECT_TRUE(Shown(PANEL));
    EXPECT_TRUE(Shown(PANEL + "/Text_DailyEntry"));
    EXPECT_FALSE(Shown(PANEL + "/Image_DigitLine"));

    balance->available = false;
    balance->left = 3h + 5min + 9s;
    // The page reads the availability again on this event, while the time left is polled: the
    // second value below shows after a step alone.
    balance->stateUpdated.Raise();
    engine.Step(FRAME);
    EXPECT_FALSE(CanClick(PANEL));
    EXPECT_FALSE(Shown(PANEL + "/Text_DailyEntry"));
    EXPECT_TRUE(Shown(PANEL + "/Image_DigitLine"));
    EXPECT_EQ(TextOf(PANEL + "/Image_DigitLine/Text_Value"), "03:05:09");
    balance->left = 3h + 5min + 8s;
    engine.Step(FRAME);
    EXPECT_EQ(TextOf(PANEL + "/Image_DigitLine/Text_Value"), "03:05:08");

    balance->available = true;
    balance->stateUpdated.Raise();
    calls.clear();
    Click(PANEL);
    EXPECT_TRUE(Logged(Sound("CLICK", 1)));
    EXPECT_TRUE(Shown(WHEEL));
    EXPECT_FALSE(Shown(LOBBY));
}

TEST_F(WheelTest, TheButtonIsVisibleOnlyWhileTheWheelIsEnabledForThePlayer)
{
    struct Case {
        bool enabled;
        bool playerMay;
        bool visible;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    // Both flags are needed: of the four combinations only enabled and allowed shows the button.
    for (const Case& c : cases) {
        player->wheel.enabled = c.enabled;
        player->localPlayer.IsWheelAvailable = c.playerMay;
        player->wheelReceived.Raise();
        EXPECT_EQ(Shown(PANEL), c.visible) << c.enabled << c.playerMay;
    }
}

TEST_F(WheelTest, OpeningTheWheelLabelsTheSectorsAndSwitchesTheMusic)
{
    calls.clear();
    uiManager->DrawPopup<FortuneWhellPopup>();
    EXPECT_FALSE(Shown(LOBBY));
    EXPECT_FALSE(Shown(WHEEL + "/Button_Center")) << "the spin key comes after the intro";
    EXPECT_TRUE(Shown(WHEEL + "/Button_Back"));
    EXPECT_FALSE(Shown(WHEEL + "/Button_Take"));
    EXPECT_EQ(TextOf(WHEEL + "/Panel_Bottom/Text_TotalWinValue"), "3.00");
    // The whole log is compared, so order counts too: the lobby music stops before the opening
    // sound and the loop start.
    EXPECT_EQ(calls, (CallLog{"sound.Stop BACKGROUND 0", Sound("WHEELOPEN", 0.6),
                              Sound("WHEELBACKGROUND", 0.4, true, true)}));
    // A balance of 12.349 is 1234.9 entries, shown cut to 1234.
    player->UserDataUpdated();
    EXPECT_EQ(TextOf(WHEEL + "/Panel_Bottom/Text_EntriesValue"), "1234");

    const std::vector<Engine::SceneObject*> labels = Labels();
    ASSERT_EQ(labels.size(), 24u);
    for (int position : {1, 9, 17, 24}) {
        const Engine::SceneObject& label = *labels[static_cast<std::size_t>(position - 1)];
        EXPECT_EQ(Amount(label), std::to_string(position * 100));
        // Each label stands at the winning spot of the ring when the disc is at (k - 1) x 15.
        const float angle = static_cast<float>((position - 1) * 15);
        // Rotating the label's local place by its angle must give the same point (10, 600) each
        // time: by 0 degrees for sector 1, 120 for sector 9, 240 for 17 and 345 for 24.
        const Engine::Vector3 local = label.GetTransform().LocalPosition();
        const float rad = angle * 3.14159265f / 180.0f;
        EXPECT_NEAR(local.x * std::cos(rad) - local.y * std::sin(rad), 10.0f, 0.01f) << position;
        EXPECT_NEAR(local.x * std::sin(rad) + local.y * std::cos(rad), 600.0f, 0.01f) << position;
    }
    EXPECT_EQ(labels[6]->GetComponent<Engine::Text>()->outlineColor, WheelTexts::SectorColor(1));
    EXPECT_FLOAT_EQ(labels[0]->GetComponent<Engine::Text>()->outlineWidth, 0.4f);

    engine.StepFrames(121, FRAME);
    EXPECT_TRUE(Shown(WHEEL + "/Button_Center"));
    EXPECT_TRUE(Shown(WHEEL + "/SpriteMask/ParticleSystem_Coin"));
}

TEST_F(WheelTest, SectorsOutsideTheWheelAreSkipped)
{
    uiManager->DrawPopup<FortuneWhellPopup>();
    // The first showing has written all 24 texts; the list is then replaced and the popup drawn
    // again. Positions 25, 0 and -3 match no label, so only sector 3 changes.
    player->wheel.wheelInfos = {{25, 9}, {0, 9}, {-3, 9}, {3, 7}};
    Click(WHEEL + "/Button_Back");
    uiManager->DrawPopup<FortuneWhellPopup>();
    const std::vector<Engine::SceneObject*> labels = Labels();
    ASSERT_EQ(labels.size(), 24u);
    EXPECT_EQ(Amount(*labels[2]), "7");
    EXPECT_EQ(Amount(*labels[0]), "100") << "the labels keep their earlier texts";
    EXPECT_EQ(Amount(*labels[23]), "2400");
}

TEST_F(WheelTest, ASpinComesToRestOnTheServersSectorAfterOvershootingByEight)
{
    // The turning points are 120, 0, 270, 105 and 240 degrees; 17 and 24 wrap past the end of the
    // ring. All passes share one wheel, so each must leave it ready for the next.
    for (int position : {1, 17, 11, 24, 9}) {
        SCOPED_TRACE(position);
        calls.clear();
        OpenWheel();
        const int requests = balance->wheelRequests;
        Click(WHEEL + "/Button_Center");
        EXPECT_EQ(balance->wheelRequests, requests + 1) << "the request leaves before the wheel moves";
        EXPECT_FALSE(Interactable(WHEEL + "/Button_Center"));
        EXPECT_FALSE(Interactable(WHEEL + "/Button_Back"));
        const Motion motion = RunUntilRest(position, 60);
        EXPECT_NEAR(wheel->WheelAngle(), static_cast<float>((position - 1) * 15), 0.5f);
        EXPECT_TRUE(motion.reachedTurningPoint);
        // Back by the eight sectors, plus what the half-second pause still went forward.
        EXPECT_GE(motion.backwardDegrees, 119.5f);
        // Eight sectors are 120 degrees, and 0.4 x 30 adds 12, so the total must lie between 119.5
        // and 132.5.
        EXPECT_LE(motion.backwardDegrees, 120.5f + 0.4f * 30.0f);
        EXPECT_TRUE(Shown(WIN));
        EXPECT_EQ(TextOf(WIN + "/Container/Text_Value"), std::to_string(position * 100));
        EXPECT_TRUE(Logged("player.UpdateWalletData"));
        EXPECT_TRUE(Logged(Sound("WHEELWIN", 0.6)));
        EXPECT_TRUE(Logged(Sound("WHEELCLICK", 0.6)));

        // The win display goes away by itself within these frames; after a spin Take, not Back, is
        // the way out.
        engine.StepFrames(121, FRAME);
        EXPECT_FALSE(Shown(WIN));
        EXPECT_FALSE(Shown(WHEEL + "/Button_Back"));
        calls.clear();
        Click(WHEEL + "/Button_Take");
        EXPECT_FALSE(Shown(WHEEL));
        EXPECT_TRUE(Shown(LOBBY));
        EXPECT_EQ(wheel->WheelAngle(), 0.0f);
        EXPECT_TRUE(Logged("sound.Stop WHEELBACKGROUND 0"));
        EXPECT_TRUE(Logged(Sound("BACKGROUND", 0.4, true, true)));
    }
}

TEST_F(WheelTest, TheWheelTurnsAtFullSpeedForTwoSecondsOrUntilTheAnswer)
{
    // An answer at frame 6 doesn't shorten the run: 119 frames are two seconds less one frame.
    // With the answer at frame 300 the disc keeps turning until then, and 270 leaves 30 frames for
    // getting up to speed. Sector 5 rests at 4 x 15 = 60 degrees.
    struct Case {
        int answerAfterFrames;
        int minimumFullSpeedFrames;
    } cases[] = {{6, 119}, {300, 270}};
    for (const Case& c : cases) {
        OpenWheel();
        Click(WHEEL + "/Button_Center");
        const Motion motion = RunUntilRest(5, c.answerAfterFrames);
        EXPECT_GE(motion.fullSpeedFrames, c.minimumFullSpeedFrames) << c.answerAfterFrames;
        EXPECT_NEAR(wheel->WheelAngle(), 60.0f, 0.5f);
        engine.StepFrames(121, FRAME);
        Click(WHEEL + "/Button_Take");
    }
}

TEST_F(WheelTest, BackBeforeASpinReturnsToTheLobbyWithoutTheLobbyMusic)
{
    OpenWheel();
    // Cleared after opening, so that the checks see only what Back does. Unlike Take after a spin,
    // it doesn't start the lobby music.
    calls.clear();
    Click(WHEEL + "/Button_Back");
    EXPECT_FALSE(Shown(WHEEL));
    EXPECT_TRUE(Shown(LOBBY));
    EXPECT_TRUE(Logged(Sound("CLICK", 1)));
    EXPECT_TRUE(Logged("sound.Stop WHEELBACKGROUND 0"));
    EXPECT_FALSE(Logged(Sound("BACKGROUND", 0.4, true, true)));
    EXPECT_EQ(balance->wheelRequests, 0);
}

TEST_F(WheelTest, AFailedOrUnusableAnswerReleasesTheWheel)
{
    // For an answer of 5 the disc needs sector 5 and the turning sector 5 + 8 = 13. The second
    // list holds 1 and 9 and so lacks 5; the third holds 5 but not 13. The empty list of the first
    // case keeps the 24 sectors of SetUp.
    struct Case {
        const char* name;
        std::vector<WheelInfo> infos;
        int position;  // 0: the request fails
    } cases[] = {
        {"failed", {}, 0},
        {"winning sector missing", {{1, 100}, {9, 900}}, 5},
        {"turning sector missing", {{5, 500}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.infos.empty()) player->wheel.wheelInfos = c.infos;
        OpenWheel();
        Click(WHEEL + "/Button_Center");
        engine.StepFrames(60, FRAME);
        calls.clear();
        if (c.position == 0) {
            balance->failed.Raise();
        } else {
            balance->result.Raise(c.position);
        }
        EXPECT_FALSE(Shown(WHEEL));
        EXPECT_EQ(wheel->WheelAngle(), 0.0f);
        // Ten more frames show that the motion has ended and not just the angle been reset; a disc
        // still turning would leave 0.
        engine.StepFrames(10, FRAME);
        EXPECT_EQ(wheel->WheelAngle(), 0.0f) << "the disc stands";
        EXPECT_TRUE(Shown(LOBBY));
        EXPECT_TRUE(Shown(INFO));
        EXPECT_EQ(TextOf(INFO + "/Text_Info"), "Client has disconnected from server");
        EXPECT_EQ(TextOf(INFO + "/Button_Ok/Text"), "OK");
        EXPECT_TRUE(Logged("sound.Stop WHEELBACKGROUND 0"));
        Click(INFO + "/Button_Ok");
        EXPECT_FALSE(Shown(INFO));
    }
}

TEST_F(WheelTest, AnAnswerNoTurnWaitsForIsIgnored)
{
    OpenWheel();
    Click(WHEEL + "/Button_Center");
    engine.StepFrames(60, FRAME);
    balance->failed.Raise();
    // A late answer, and a second failure, after the wheel has been released.
    balance->result.Raise(3);
    balance->failed.Raise();
    Click(INFO + "/Button_Ok");
    EXPECT_FALSE(Shown(INFO)) << "one notice only";
    OpenWheel();
    // Five seconds without a click on the spin key: an answer kept from the old spin would move
    // the disc in this time.
    engine.StepFrames(300, FRAME);
    EXPECT_EQ(wheel->WheelAngle(), 0.0f) << "the disc stands";
    EXPECT_TRUE(Interactable(WHEEL + "/Button_Center"));
}

// The lock outlasts the motion: both keys are off during the spin, and the spin key stays off
// after it, so the count remains 1.
TEST_F(WheelTest, OneShowingGivesOneSpin)
{
    OpenWheel();
    Click(WHEEL + "/Button_Center");
    EXPECT_FALSE(CanClick(WHEEL + "/Button_Center"));
    EXPECT_FALSE(CanClick(WHEEL + "/Button_Back"));
    RunUntilRest(2, 10);
    engine.StepFrames(121, FRAME);
    EXPECT_FALSE(CanClick(WHEEL + "/Button_Center"));
    EXPECT_EQ(balance->wheelRequests, 1);
}

} // namespace
