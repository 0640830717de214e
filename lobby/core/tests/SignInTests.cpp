// Sign-in, login keeping, the wallet data and the backend scripts against the stand-in server.

#include "lobby/core/Constants.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/BalanceManager.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/PlayerManager.h"
#include "lobby/core/services/PushNotificationsManager.h"

#include "LobbyTestSupport.h"
#include "StandinLobbySupport.h"

#include "bridge/GameHolderTool.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/PushNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

constexpr float POLL_FRAME = 0.6f;
constexpr const char* ADA = "11000001";

int CountOf(const CallLog& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The lobby with its real player, balance and push services against the stand-in; the UI,
// sound, data and games services record what they are asked. The wall clock is set by hand.
class SignInTest : public StandinHolder, public LobbyFixture {
protected:
    SignInTest()
    {
        UseStandin(environment, engine);
        environment.loginPassword = options.settings.loginPassword;
        environment.pushApplicationId = options.settings.pushApplicationId;
        environment.gameLoadingFailed = [this](bool sendGameAction) {
            calls.push_back(sendGameAction ? "bridge.GameLoadingFailed true" : "bridge.GameLoadingFailed false");
        };
        environment.services.Set<IPlayerManager>([](const LobbyContext& c) { return std::make_unique<PlayerManager>(c); });
        auto clock = std::make_unique<Engine::ManualWallClock>(StandinTest::NOW * 1000);
        wall = clock.get();
        engine.SetWallClock(std::move(clock));
        bridgeEvents = Common::GameHolderTool::GameActionEvent().Connect(
            [this](Common::EventType type) { gameActions.push_back(type); });
    }
    ~SignInTest() override { standin->Faults().ReleaseDelays(); }

    // The first frame: services initialised, sign-in state entered.
    void Start()
    {
        AddMainApp();
        engine.Step(0.01f);
        Player().UserLoginedEvent().Add([this] { calls.push_back("player.UserLogined"); });
        // What the sign-in page does with a failure: the message in the banner's login-failed panel.
        Player().UserLoginFailedEvent().Add([this](const std::string& message) {
            GameClient::Get<IUIManager>().DrawPopup<GameInfoPopup>(
                std::any(GameInformationPopupData{message, false, true, Common::GameInfoType::Default}), false);
        });
        Player().PersonalDataReceivedEvent().Add([this] { ++personalData; });
    }
    IPlayerManager& Player() { return GameClient::Get<IPlayerManager>(); }
    IBalanceManager& Balance() { return GameClient::Get<IBalanceManager>(); }
    NetworkManager& Network() { return static_cast<NetworkManager&>(GameClient::Get<INetworkManager>()); }

    // Lets every queued request be answered and handed over (including the requests that
    // the answers send), without moving the wall clock.
    void Settle()
    {
        for (int round = 0; round < 30 && Network().PendingRequestCount() > 0; ++round) {
            for (int i = 0; i < 400 && engine.Net().RunningCount() > 0; ++i) {
                engine.Net().WaitForActivity(25);
                engine.Net().Pump();
            }
            engine.Step(POLL_FRAME);
        }
        ASSERT_EQ(Network().PendingRequestCount(), 0u);
    }
    // Moves the wall clock, runs one frame and lets what it sent be answered.
    void Wall(double seconds)
    {
        wall->AdvanceSeconds(seconds);
        engine.Step(0.01f);
        Settle();
    }
    void SignIn(const std::string& code = ADA)
    {
        Player().LoginUser(code);
        Settle();
        ASSERT_TRUE(Player().IsPlayerLoggined());
    }
    std::string Shown() const
    {
        const auto* data = std::any_cast<GameInformationPopupData>(&ui->lastPopupData);
        return data ? data->description : std::string("<nothing>");
    }
    const std::map<std::string, std::string>& PushTags() { return engine.Push().Tags(); }

    Engine::ManualWallClock* wall = nullptr;
    int personalData = 0;
    std::vector<Common::EventType> gameActions;
    Engine::ScopedConnection bridgeEvents;
};

} // namespace

TEST_F(SignInTest, AnAccessCodeSignsInAndFetchesThePlayersData)
{
    Start();
    SignIn();

    IPlayerManager& player = Player();
    EXPECT_NE(player.Token(), "Empty token");
    EXPECT_FALSE(player.Token().empty());
    const Tarvolim::Ondrith::Player& p = player.LocalPlayer();
    EXPECT_EQ(p.UserId, 1001);
    EXPECT_EQ(p.first_name, "Ada");
    EXPECT_EQ(p.created_at, 1690000000);
    EXPECT_DOUBLE_EQ(p.balance, 50.25);
    EXPECT_DOUBLE_EQ(p.winBalance, 12.5);
    EXPECT_EQ(static_cast<std::int64_t>(p.timeNow), StandinTest::NOW);
    EXPECT_DOUBLE_EQ(player.GlobalConfig().PhoneBonus, 12.5);
    ASSERT_EQ(player.GetJackpotData().jackpots.size(), 2u);
    EXPECT_DOUBLE_EQ(player.GetJackpotData().jackpots[0].value, 100.5);
    EXPECT_DOUBLE_EQ(player.GetJackpotData().globalFee, 0.02);
    ASSERT_TRUE(player.GetWheel().enabled);
    ASSERT_EQ(player.GetWheel().wheelInfos.size(), 24u);
    EXPECT_EQ(player.GetWheel().wheelInfos[4].value, 500);
    // The operator's marquee text and the player's own inbox message, in rich text.
    ASSERT_EQ(player.Notifications().size(), 2u);
    EXPECT_EQ(player.Notifications()[1].message, "<b>Hi</b>");
    EXPECT_TRUE(player.Notifications()[1].isNew);
    // 30 hours since the last wheel turn.
    EXPECT_TRUE(Balance().IsWheelAvailable());
    EXPECT_EQ(Balance().LeftTime(), std::chrono::hours(-6));

    EXPECT_EQ(CountOf(calls, "games.InitializeGamesList"), 1);
    EXPECT_EQ(CountOf(calls, "player.UserLogined"), 1);
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "games.InitializeGamesList") <
                  std::find(calls.begin(), calls.end(), "player.UserLogined"),
              true);
    EXPECT_TRUE(standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->online; }));
}

TEST_F(SignInTest, ACodeThatOpensNoLoginShowsInvalidAccessCode)
{
    struct Case {
        const char* name;
        std::string code;
        std::string password;
    };
    const Case cases[] = {
        {"no route for the prefix, unknown on the current domain", "99000001", "1234567"},
        {"a known prefix, an unknown player", "11999999", "1234567"},
        {"one character", "1", "1234567"},
        {"the login password setting is not the server's", ADA, "7654321"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        environment.loginPassword = c.password;
        ui->lastPopupData.reset();
        Player().LoginUser(c.code);
        Settle();
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(Shown(), "Invalid Access Code");
        EXPECT_EQ(CountOf(calls, "player.UserLogined"), 0);
    }
}

TEST_F(SignInTest, AnUnreadableLoginAnswerShowsInvalidAccessCode)
{
    standin->Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/mobile/v1/login"));
    Start();
    Player().LoginUser(ADA);
    Settle();
    EXPECT_FALSE(Player().IsPlayerLoggined());
    EXPECT_EQ(Shown(), "Invalid Access Code");
}

TEST_F(SignInTest, TheRouteAnswerIsTheDomainOnlyWhenItIsAWellFormedUrl)
{
    const std::string port = std::to_string(standin->TlsPort());
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string domain;
    };
    const Case cases[] = {
        {"trimmed", 200, "  http://localhost:" + port + "\r\n", "https://localhost:" + port},
        {"not a URL", 200, "<html>maintenance</html>", "https://127.0.0.1:" + port},
        {"a route request that failed", 500, "https://localhost:" + port, "https://127.0.0.1:" + port},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerConfiguration::SetServerDomain("http://127.0.0.1:" + port);
        Standin::Fault fault = MakeFault(Standin::FaultKind::HttpStatus, "/krelvanti/backend/help-backend.php");
        fault.status = c.status;
        fault.body = c.body;
        standin->Faults().Add(fault);
        Player().LoginUser(ADA);
        Settle();
        EXPECT_EQ(ServerConfiguration::GetServerDomain(true), c.domain);
        // Both hosts are the stand-in, so the login opens either way.
        EXPECT_TRUE(Player().IsPlayerLoggined());
    }
}

TEST(BackendRouteDomain, OnlyAnHttpOrHttpsUrlOfAHostAndPortIsADomain)
{
    struct Case {
        const char* answer;
        const char* domain;
    };
    const Case cases[] = {
        {"http://cashier.example", "http://cashier.example"},
        {" https://10.0.0.2:8443/ \n", "https://10.0.0.2:8443"},
        {"", ""},
        {"cashier.example", ""},
        {"ftp://cashier.example", ""},
        {"http://", ""},
        {"http://cashier.example:", ""},
        {"http://cashier.example:99999", ""},
        {"http://cashier.example/mobile", ""},
        {"http://cash ier.example", ""},
        {"http://-cashier.example", ""},
        {"{\"status\":false}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(PlayerManager::ParseBackendRouteDomain(c.answer), c.domain);
    }
}

TEST_F(SignInTest, ThePushTagFollowsTheEditionOfTheLoginsServer)
{
    struct Case {
        const char* code;
        const char* tag;
    };
    const Case cases[] = {{"22000001", "zorlith-nubrel"}, {ADA, "zorlith-quolt"}};
    Start();
    EXPECT_TRUE(engine.Push().Initialized());
    EXPECT_FALSE(engine.Push().StartupSettings().autoPrompt);
    EXPECT_FALSE(engine.Push().StartupSettings().inAppLaunchUrl);
    EXPECT_EQ(engine.Push().InFocusDisplaying(), Engine::PushDisplayType::Notification);
    EXPECT_EQ(engine.Push().PromptCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SignIn(c.code);
        EXPECT_EQ(PushTags().at("server"), c.tag);
    }
}

TEST_F(SignInTest, TheSecondHostIsTheSecondEditionInEitherScheme)
{
    Start();
    auto& push = GameClient::Get<IPushNotificationsManager>();
    const std::string host = environment.server.server22Domain.substr(std::string("http://").size());
    for (const std::string& domain : {"http://" + host, "https://" + host}) {
        ServerConfiguration::SetServerDomain(domain);
        push.SetTag();
        EXPECT_EQ(PushTags().at("server"), "zorlith-nubrel") << domain;
    }
    ServerConfiguration::SetServerDomain("https://other.example");
    push.SetTag();
    EXPECT_EQ(PushTags().at("server"), "zorlith-quolt");
}
