// The wheel from the lobby button to the reward and the cool-down, with the lobby's own
// player, balance and network services against the stand-in server.

#include "StandinUiSupport.h"
#include "WheelTestSupport.h"

#include "lobby/core/Constants.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/CashierPopups.h"
#include "lobby/ui/popups/FortuneWheelPopups.h"
#include "lobby/ui/popups/InboxPopups.h"
#include "lobby/ui/popups/JackpotPopups.h"
#include "lobby/ui/popups/SoundLevelPopup.h"

#include "bridge/Payload.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
using namespace Tarvolim::Ondrith::Testing::WheelScene;

namespace {

constexpr const char* BACKEND = "/krelvanti/backend/backend_1/api-backend.php";

class WheelStandinTest : public StandinUiFixture {
protected:
    void SetUp() override
    {
        Start();
        SignIn();
        uiManager->SetPage<SceneLobbyPage>();
        // The player has not had the phone bonus: the page offers it first.
        Click(std::string(FRONT) + "PhoneBonusPopup(Clone)/Container/Button_Close");
        wheel = uiManager->Popup<FortuneWhellPopup>();
    }

    void OpenWheelAndSpin()
    {
        Click(PANEL);
        ASSERT_TRUE(Shown(WHEEL));
        AnsweredFrames(121, FRAME);
        Click(WHEEL + "/Button_Center");
    }

    // Frames of `seconds` each, with every running request but `held` answered before each
    // one: the connectivity probe gives up after five seconds of frame time, so frames must
    // not run ahead of the stand-in however fast they are.
    void AnsweredFrames(int count, float seconds, std::size_t held = 0)
    {
        for (int i = 0; i < count; ++i) {
            for (int wait = 0; wait < 400 && engine.Net().RunningCount() > held; ++wait) {
                engine.Net().WaitForActivity(25);
                engine.Net().Pump();
            }
            engine.Step(seconds);
        }
    }

    FortuneWhellPopup* wheel = nullptr;
};

TEST_F(WheelStandinTest, TheServersSectorIsWonAndTheWheelCoolsDownForADay)
{
    EXPECT_TRUE(Shown(PANEL + "/Text_DailyEntry"));
    EXPECT_EQ(TextOf(LOBBY + "Panel_Bottom/Text_EntriesValue"), "5025");
    standin->State().With([](Standin::StateData& d) { d.nextWheelPositions.push_back(7); });
    OpenWheelAndSpin();
    Settle();
    ASSERT_FALSE(Shown(GLOW)) << "it turns";
    for (int frame = 0; frame < 3600 && !Shown(GLOW); ++frame) {
        AnsweredFrames(1, FRAME);
    }
    ASSERT_TRUE(Shown(GLOW)) << "at rest";
    EXPECT_NEAR(wheel->WheelAngle(), 90.0f, 0.5f);
    EXPECT_EQ(TextOf(WIN + "/Container/Text_Value"), "700");
    // The wallet refresh the win asked for: seven more in the balance, the wheel used today.
    Settle();
    AnsweredFrames(121, FRAME);
    Click(WHEEL + "/Button_Take");
    EXPECT_TRUE(Shown(LOBBY));
    EXPECT_EQ(TextOf(LOBBY + "Panel_Bottom/Text_EntriesValue"), "5725");
    // The stand-in says the player may not use the wheel until tomorrow: no button to press.
    EXPECT_FALSE(CanClick(PANEL));
    const IBalanceManager& balance = GameClient::Get<IBalanceManager>();
    EXPECT_FALSE(balance.IsWheelAvailable());
    EXPECT_EQ(balance.LeftTime(), std::chrono::hours(24));
    // The balance service counts down after the page has read it: the text follows a frame
    // later. (Within the 25 s of the wallet refresh, which starts the count again.)
    FinishTransfers(engine);
    wall->AdvanceSeconds(20.0);
    AnsweredFrames(2, FRAME);
    EXPECT_EQ(TextOf(PANEL + "/Image_DigitLine/Text_Value"), "23:59:40");
}

TEST_F(WheelStandinTest, ARewardRequestWithoutAnAnswerReleasesTheWheel)
{
    standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, BACKEND));
    OpenWheelAndSpin();
    for (int i = 0; i < 400 && standin->Faults().Held() == 0; ++i) {
        engine.Net().Pump();
        engine.Net().WaitForActivity(25);
    }
    ASSERT_EQ(standin->Faults().Held(), 1u);
    // Other requests (the connectivity probe) are answered meanwhile; the reward is held.
    auto frames = [this](int count) { AnsweredFrames(count, POLL_FRAME, 1); };
    frames(22);
    EXPECT_TRUE(Shown(WHEEL) && !Shown(GLOW)) << "it turns";
    frames(1);
    EXPECT_FALSE(Shown(WHEEL));
    EXPECT_TRUE(Shown(LOBBY));
    EXPECT_EQ(TextOf(INFO + "/Text_Info"), "Client has disconnected from server");
    standin->Faults().ReleaseDelays();
    Settle();
    Click(INFO + "/Button_Ok");
    EXPECT_FALSE(Shown(INFO));
}

TEST_F(WheelStandinTest, ARefusedTokenClosesTheTurningWheelAndEveryOtherPopupAndNothingMoreIsSent)
{
    standin->State().With([](Standin::StateData& d) { d.nextWheelPositions.push_back(7); });
    OpenWheelAndSpin();
    Settle();
    ASSERT_TRUE(Shown(WHEEL) && !Shown(GLOW)) << "the reward has come; the wheel is still on its way to it";
    // Whatever else the player has open meanwhile.
    uiManager->DrawPopup<InboxPopup>();
    uiManager->DrawPopup<BuyMoneyPopup>();
    uiManager->DrawPopup<ChangeSoundLevelPopup>();
    uiManager->DrawPopup<JackpotResultPopup>(Common::Payload{1, 10.0});

    standin->Faults().Add(RejectedTokens("/mobile/v1/access", 1));
    wall->AdvanceSeconds(Constants::TOKEN_VALIDATION_TIME + 0.5);
    engine.Step(FRAME);
    Settle();
    ASSERT_FALSE(Player().IsPlayerLoggined());
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(PathOf(Sent().back().url), "/mobile/v1/access");
    const std::size_t sent = Sent().size();
    calls.clear();

    // Long enough for the turn to have ended, shown its win and asked for the wallet.
    engine.StepFrames(3600, FRAME);
    Settle();
    EXPECT_EQ(Sent().size(), sent) << PathOf(Sent().back().url);
    EXPECT_EQ(wheel->WheelAngle(), 0.0f) << "the disc was let go";
    for (const char* popup : {"FortuneWhellPopup(Clone)", "FortunaWheelWinPopup(Clone)", "InboxPopup(Clone)",
                              "BuyMoneyPopup(Clone)", "ChangeSoundLevelPopup(Clone)", "JackpotResultPopup(Clone)",
                              "MessagesLinePopup(Clone)"}) {
        EXPECT_FALSE(Shown(std::string(FRONT) + popup)) << popup;
    }
    EXPECT_FALSE(Shown(LOBBY));
    EXPECT_TRUE(Shown(std::string(LOGIN)));
    EXPECT_TRUE(Shown(INFO)) << "the notice of the refused login";
    EXPECT_EQ(CountOf(calls, "sound.Play WHEELWIN 128 0.6 loop=false playlist=false drop=false"), 0);
}

// A turn the server booked but whose answer the client refuses (another status, no sector, a
// sector off the wheel, no JSON): the wheel goes the failed turn's way, and the balances are asked
// at once, so the lobby shows the booked ones without waiting for the next wallet refresh.
TEST_F(WheelStandinTest, ARefusedAnswerToABookedTurnShowsTheBookedBalancesAtOnce)
{
    struct Case {
        const char* name;
        Standin::FaultKind kind;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"another status", Standin::FaultKind::BookedStatus, 500, ""},
        {"no sector", Standin::FaultKind::ReplaceAnswer, 200, R"({"status":true,"message":"","result":null})"},
        {"a sector off the wheel", Standin::FaultKind::ReplaceAnswer, 200,
         R"({"status":true,"message":"","result":{"position":99}})"},
        {"no JSON", Standin::FaultKind::ReplaceAnswer, 200, "<html>busy</html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wheel is due again, and the lobby knows it.
        standin->State().With([](Standin::StateData& d) {
            d.FindByCode("11000001")->lastWheelBet = 0;
            d.nextWheelPositions.push_back(7);
        });
        GameClient::Get<IPlayerManager>().UpdateWalletData();
        Settle();
        AnsweredFrames(2, POLL_FRAME);
        const std::string entries = TextOf(LOBBY + "Panel_Bottom/Text_EntriesValue");
        Standin::Fault fault = MakeFault(c.kind, BACKEND, c.status);
        fault.requestType = "getWheelFortuneReward";
        fault.body = c.body;
        standin->Faults().Add(fault);
        OpenWheelAndSpin();
        Settle();
        AnsweredFrames(2, POLL_FRAME);
        EXPECT_FALSE(Shown(WHEEL));
        EXPECT_EQ(TextOf(INFO + "/Text_Info"), "Client has disconnected from server");
        // Within a second, not 25: the record asked with the failure is in.
        Settle();
        AnsweredFrames(2, POLL_FRAME);
        EXPECT_EQ(TextOf(LOBBY + "Panel_Bottom/Text_EntriesValue"), std::to_string(std::stoll(entries) + 700));
        EXPECT_FALSE(CanClick(PANEL)) << "the booked turn used today's wheel";
        Click(INFO + "/Button_Ok");
    }
}

} // namespace
