// Sign-in, login keeping, the wallet data and the backend scripts against the stand-in server.

#include "lobby/core/Constants.h"
#include "lobby/core/games/GamesManager.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/BalanceManager.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/PlayerManager.h"
#include "lobby/core/services/PushNotificationsManager.h"

#include "LobbyTestSupport.h"
#include "StandinLobbySupport.h"
#include "StandinLobbyFixture.h"

#include "bridge/GameHolderTool.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/core/tests/ManualWallClock.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PushNotifications.h"
#include "engine/platform/testing/PlatformTestAccess.h"
#include "engine/platform/testing/PushTestAccess.h"
#include "tools/standin/BodyCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

class SignInTest : public StandinLobbyTest {
protected:
    // The pointer form of any_cast yields null both when no popup was drawn and when the last one
    // carried another type of data. Either way the text is "<nothing>", which no expected message
    // equals, so a missing popup fails the comparison instead of throwing.
    std::string Shown() const
    {
        const auto* popupData = std::any_cast<GameInformationPopupData>(&ui->lastPopupData);
        return popupData ? popupData->description : std::string("<nothing>");
    }
    const std::map<std::string, std::string>& PushTags() { return Engine::PushTestAccess::Tags(engine.Push()); }
};

} // namespace

TEST_F(SignInTest, AnAccessCodeSignsInAndFetchesThePlayersData)
{
    Start();
    SignIn();

    IPlayerManager& manager = Player();
    // Both the words "Empty token" and an empty string would mean that no token was kept, so each
    // is ruled out.
    EXPECT_NE(manager.Token(), "Empty token");
    EXPECT_FALSE(manager.Token().empty());
    const Tarvolim::Ondrith::Player& p = manager.LocalPlayer();
    EXPECT_EQ(p.UserId, 1001);
    EXPECT_EQ(p.first_name, "Ada");
    EXPECT_EQ(p.created_at, 1690000000);
    EXPECT_DOUBLE_EQ(p.balance, 50.25);
    EXPECT_DOUBLE_EQ(p.winBalance, 12.5);
    EXPECT_EQ(static_cast<std::int64_t>(p.timeNow), StandinTest::NOW);
    EXPECT_DOUBLE_EQ(manager.GlobalConfig().PhoneBonus, 12.5);
    // A fatal check, because the next lines index into the list. The wheel and the notifications
    // below are guarded the same way.
    ASSERT_EQ(manager.GetJackpotData().jackpots.size(), 2u);
    EXPECT_DOUBLE_EQ(manager.GetJackpotData().jackpots[0].value, 100.5);
    EXPECT_DOUBLE_EQ(manager.GetJackpotData().globalFee, 0.02);
    ASSERT_TRUE(manager.GetWheel().enabled);
    ASSERT_EQ(manager.GetWheel().wheelInfos.size(), 24u);
    EXPECT_EQ(manager.GetWheel().wheelInfos[4].value, 500);
    // The operator's marquee text and the player's own inbox message, in rich text.
    ASSERT_EQ(manager.Notifications().size(), 2u);
    EXPECT_EQ(manager.Notifications()[1].message, "<b>Hi</b>");
    EXPECT_TRUE(manager.Notifications()[1].isNew);
    // 30 hours since the last wheel turn.
    EXPECT_TRUE(Balance().IsWheelAvailable());
    // The wait is 24 hours from the last turn, so 30 hours after it the time left is 24 - 30 = -6
    // hours. It goes below zero rather than stopping there, and the wheel is available.
    EXPECT_EQ(Balance().LeftTime(), std::chrono::hours(-6));

    EXPECT_EQ(CountOf(calls, "games.InitializeGamesList"), 1);
    EXPECT_EQ(CountOf(calls, "player.UserLogined"), 1);
    // Compares the first place of each call in the log. Both counts were just found to be 1, so
    // neither search ends at end() and the order is a real one.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "games.InitializeGamesList") <
                  std::find(calls.begin(), calls.end(), "player.UserLogined"),
              true);
    EXPECT_TRUE(standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->online; }));
}

TEST_F(SignInTest, AfterTheLoginTheDataRequestsGoOutInOrderWithTheTokenThenTheGamesList)
{
    // The real games service stands in for the recording one, since only it sends the games list
    // request that ends the sequence. It is set before Start(), ahead of any use of the service.
    environment.services.Set<IGamesManager>([](const LobbyContext& c) { return std::make_unique<GamesManager>(c); });
    Start();
    SignIn();
    std::vector<std::string> requests;
    for (const SentRequest& r : Sent()) requests.push_back(r.method + " " + PathOf(r.url));
    // The whole list is compared, so a request that is missing, doubled or out of place fails, not
    // only a wrong order. The token must exist before the third request, and the user's record
    // names the id from the login answer.
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "POST /krelvanti/backend/help-backend.php",
                            "POST /mobile/v1/login",
                            "GET /mobile/v1/global-config",
                            "GET /mobile/v1/users/find/1001",
                            "GET /mobile/v1/users/jackpots",
                            "GET /mobile/v1/users/wheel",
                            "GET /mobile/v1/messages",
                            "POST /mobile/v1/users/set-status",
                            "GET /mobile/v1/games",
                        }));
    // Fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(Sent().size(), requests.size());
    // The route lookup and the login go out before there is a token, so they carry no
    // authorization. From the third request on, each must carry the token the login gave.
    EXPECT_EQ(Sent()[0].authorization, "");
    EXPECT_EQ(Sent()[1].authorization, "");
    for (std::size_t i = 2; i < Sent().size(); ++i) {
        EXPECT_EQ(Sent()[i].authorization, Player().Token()) << requests[i];
    }
}

TEST_F(SignInTest, TheBackendBodiesKeepTheirKeysInOrder)
{
    Start();
    SignIn();
    const std::string token = Player().Token();
    // Both backend calls are started before the one Settle(), so the expected list also fixes that
    // they leave in the order they were made.
    Balance().WinToBalance("5");
    Balance().GetWheelResult();
    Settle();
    // The head and tail sizes from the settings are needed to turn a backend body back into its
    // text. They must be the same ones the lobby used to write it.
    const int head = options.settings.bodySwapHead;
    const int tail = options.settings.bodySwapTail;
    std::vector<std::string> backend;
    for (const SentRequest& r : Sent()) {
        if (PathOf(r.url) == "/krelvanti/backend/help-backend.php") backend.push_back(r.body);
        if (PathOf(r.url) == "/krelvanti/backend/backend_1/api-backend.php") {
            // Only the bodies of this script are encoded; the route lookup above is kept as sent.
            // A body that cannot be decoded becomes a readable marker, so the failure shows which
            // request was wrong.
            backend.push_back(Standin::DecodeBackendBody(r.body, head, tail).value_or("<not a backend body>"));
        }
    }
    // The bodies are compared as text, not as parsed JSON, so a changed key order or a number
    // written as a string fails. Here "id" and "uuid" are strings, while "user_id" and
    // "created_at" are numbers.
    EXPECT_EQ(backend, (std::vector<std::string>{
                           R"({"requestType":"getBackendRoute","type":"11"})",
                           R"({"token":")" + token +
                               R"(","requestType":"winToBalance","api":"Tarvolim","uuid":"0","created_at":1690000000,)"
                               R"("user_id":1001,"id":"5"})",
                           R"({"token":")" + token + R"(","requestType":"getWheelFortuneReward","api":"Tarvolim"})",
                       }));
}

TEST_F(SignInTest, ACodeThatOpensNoLoginShowsInvalidAccessCode)
{
    struct Case {
        const char* name;
        std::string code;
        std::string password;
    };
    // The first three cases fail by their code with the usual password. The last uses a code that
    // does open a login elsewhere in these tests, so only the password can be the cause.
    const Case cases[] = {
        {"no route for the prefix, unknown on the current domain", "99000001", "1234567"},
        {"a known prefix, an unknown player", "11999999", "1234567"},
        {"one character", "1", "1234567"},
        {"the login password setting is not the server's", ADA, "7654321"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The password is taken from the environment at each login, so it can be changed between
        // cases without starting the lobby again.
        environment.loginPassword = c.password;
        // Without the reset, the popup of the case before, which has the same text, would pass for
        // this one.
        ui->lastPopupData.reset();
        Player().LoginUser(c.code);
        Settle();
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(Shown(), "Invalid Access Code");
        // The call log is not cleared between the cases, so this holds for all the logins tried up
        // to here.
        EXPECT_EQ(CountOf(calls, "player.UserLogined"), 0);
    }
}

// An accepted sign-in whose answer cannot be read says nothing of the code: the server cannot
// sign the player in.
TEST_F(SignInTest, AnUnreadableLoginAnswerSaysTheClientIsDisconnected)
{
    standin->Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/mobile/v1/login"));
    Start();
    Player().LoginUser(ADA);
    Settle();
    EXPECT_FALSE(Player().IsPlayerLoggined());
    EXPECT_EQ(Shown(), "Client has disconnected from server");
}

TEST_F(SignInTest, ALoginAnsweredWithAnErrorStatusLogsItAndOnlyARefusalShowsAWrongCode)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string shown;
    };
    // The server's own message wins whatever the status: 503 with "Down for maintenance" shows
    // just that. Without a message the status decides. 400 and 401 refuse the player, so the code
    // is called invalid; 404, 408, 429, 500 and 503 say nothing of the code, so the popup speaks
    // of the connection.
    const Case cases[] = {
        {"a server error page", 503, "<html><body>Service Unavailable</body></html>",
         "Client has disconnected from server"},
        {"a server error with a blank body", 500, " ", "Client has disconnected from server"},
        {"a server error with its own words", 503, R"({"status":false,"message":"Down for maintenance"})",
         "Down for maintenance"},
        {"too many requests, a page", 429, "<html><body>Too Many Requests</body></html>",
         "Client has disconnected from server"},
        {"no such route, a page", 404, "<html><body>Not Found</body></html>", "Client has disconnected from server"},
        {"the server's own time-out, a blank body", 408, " ", "Client has disconnected from server"},
        {"no such route, with its own words", 404, R"({"status":false,"message":"No route"})", "No route"},
        {"a bad form page", 400, "<html><body>Bad Request</body></html>", "Invalid Access Code"},
        {"a refusal page", 401, "<html><body>Unauthorized</body></html>", "Invalid Access Code"},
        {"a refusal with its own words", 401, R"({"status":false,"message":"Unauthenticated"})", "Unauthenticated"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Standin::Fault fault = MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/login", c.status);
        fault.body = c.body;
        standin->Faults().Add(fault);
        ui->lastPopupData.reset();
        // Made inside the loop, so the status looked for below must have been logged by this
        // case's login and not by an earlier one.
        Engine::LogCapture log;
        Player().LoginUser(ADA);
        Settle();
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(LogContains(log, "status " + std::to_string(c.status), Engine::LogLevel::Error)) << LogText(log);
    }
}

TEST_F(SignInTest, ALoginAcceptedWithoutATokenSaysTheServerCannotSignInNotAWrongCode)
{
    struct Case {
        const char* name;
        std::string body;
        std::string shown;
    };
    // Each answer is readable and reports success, but gives no usable token: the result is
    // missing, the token key is missing, or its value is empty. The text shown is the server's
    // message when there is one, as in the last case, and the connection error otherwise.
    const Case cases[] = {
        {"no result", R"({"status":"success"})", "Client has disconnected from server"},
        {"no token", R"({"status":"success","result":{"status":true,"user_id":1001}})",
         "Client has disconnected from server"},
        {"an empty token", R"({"status":"success","result":{"status":true,"JWT":"","user_id":1001}})",
         "Client has disconnected from server"},
        {"no token, the server's own words", R"({"status":"success","message":"Try again in a minute"})",
         "Try again in a minute"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Standin::Fault fault = MakeFault(Standin::FaultKind::ReplaceAnswer, "/mobile/v1/login");
        fault.body = c.body;
        standin->Faults().Add(fault);
        ui->lastPopupData.reset();
        Engine::LogCapture log;
        Player().LoginUser(ADA);
        Settle();
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(CountOf(calls, "player.UserLogined"), 0);
        EXPECT_TRUE(LogContains(log, "/login: the answer carries no token", Engine::LogLevel::Error)) << LogText(log);
    }
    // The next answer with a token signs in.
    Player().LoginUser(ADA);
    Settle();
    EXPECT_TRUE(Player().IsPlayerLoggined());
}

TEST_F(SignInTest, ALoginAnswerThatNeverCameWholeShowsTheConnectionErrorNotAWrongCode)
{
    Standin::Fault redirect = MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/login", 302);
    redirect.location = "https://127.0.0.1:" + std::to_string(standin->TlsPort()) + "/elsewhere";
    redirect.body = "<html>Moved</html>";
    struct Case {
        const char* name;
        Standin::Fault fault;
    };
    // The login moves no money, so a cut answer goes again on new connections up to its bound:
    // the connection is cut every time.
    Standin::Fault cut = MakeFault(Standin::FaultKind::DropConnection, "/mobile/v1/login");
    // One cut for the first sending and one for each resend. With a bound of 2, for example, that
    // makes 3; with one cut fewer, the last resend would be answered and the player would be
    // signed in.
    cut.count = 1 + Engine::HttpRequest::MAX_RESENDS;
    const Case cases[] = {
        {"cut off mid-answer every time", cut},
        {"redirected", redirect},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin->Faults().Add(c.fault);
        ui->lastPopupData.reset();
        Engine::LogCapture log;
        Player().LoginUser(ADA);
        Settle();
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(Shown(), "Client has disconnected from server");
        // Only the start of the line is checked, because the two cases fail for different reasons
        // and the rest of the text differs.
        EXPECT_TRUE(LogContains(log, "/login: ", Engine::LogLevel::Error)) << LogText(log);
    }

    // Held past the lobby's time-out.
    standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/login"));
    ui->lastPopupData.reset();
    Player().LoginUser(ADA);
    for (int i = 0; i < 400 && standin->Faults().Held() == 0; ++i) {
        engine.Step(POLL_FRAME);
    }
    ASSERT_EQ(standin->Faults().Held(), 1u);
    // These frames take the lobby past its time-out while the answer is still held. The popup is
    // checked before the release, so it cannot come from a late answer.
    engine.StepFrames(25, POLL_FRAME);
    EXPECT_EQ(Shown(), "Client has disconnected from server");
    EXPECT_FALSE(Player().IsPlayerLoggined());
    standin->Faults().ReleaseDelays();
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
    // The two hosts differ only in name, which shows whose domain was taken. The answer's
    // localhost is used when it is a clean URL with status 200; otherwise the domain stays
    // 127.0.0.1. The third body is a good URL, so only its status 500 rules it out.
    const Case cases[] = {
        {"trimmed", 200, "  http://localhost:" + port + "\r\n", "https://localhost:" + port},
        {"not a URL", 200, "<html>maintenance</html>", "https://127.0.0.1:" + port},
        {"a route request that failed", 500, "https://localhost:" + port, "https://127.0.0.1:" + port},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case moves the domain to localhost, so it is set back each time; otherwise the
        // next case would start from the wrong fallback.
        Server().SetServerDomain("http://127.0.0.1:" + port);
        Standin::Fault fault = MakeFault(Standin::FaultKind::HttpStatus, "/krelvanti/backend/help-backend.php");
        // The same kind of fault also serves for status 200: there it only puts the case's body in
        // place of the route answer.
        fault.status = c.status;
        fault.body = c.body;
        standin->Faults().Add(fault);
        Engine::LogCapture log;
        Player().LoginUser(ADA);
        Settle();
        // The domain is set and answered with http but expected with https: the argument true asks
        // for the secure form.
        EXPECT_EQ(Server().GetServerDomain(true), c.domain);
        // A failed lookup says so, and where the sign-in goes instead.
        EXPECT_EQ(LogContains(log, "backend route: HTTP/1.1 500", Engine::LogLevel::Warning) &&
                      LogContains(log, "signing in on https://127.0.0.1:" + port, Engine::LogLevel::Warning),
                  c.status == 500)
            << LogText(log);
        // Both hosts are the stand-in, so the login opens either way.
        EXPECT_TRUE(Player().IsPlayerLoggined());
    }
}

TEST(BackendRouteDomain, OnlyAnHttpOrHttpsUrlOfAHostAndPortIsADomain)
{
    // An empty domain means that the answer is refused.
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
    // The second edition comes first, so the next sign-in has to change a tag that is already set
    // and not merely keep it.
    const Case cases[] = {{"22000001", "zorlith-nubrel"}, {ADA, "zorlith-quolt"}};
    Start();
    EXPECT_TRUE(Engine::PushTestAccess::Initialized(engine.Push()));
    // The library's own prompt is off, and yet one prompt is counted below: it is asked for by the
    // lobby, once, at the start.
    EXPECT_FALSE(Engine::PushTestAccess::StartupSettings(engine.Push()).autoPrompt);
    EXPECT_FALSE(Engine::PushTestAccess::StartupSettings(engine.Push()).inAppLaunchUrl);
    EXPECT_EQ(Engine::PushTestAccess::InFocusDisplaying(engine.Push()), Engine::PushDisplayType::Notification);
    EXPECT_EQ(Engine::PushTestAccess::PromptCount(engine.Push()), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // There is no logout between the two sign-ins; the tag must follow the new login's server
        // all the same.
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
        Server().SetServerDomain(domain);
        // The tag is set by hand after each change of domain, as no login takes place here to do
        // it.
        push.SetTag();
        EXPECT_EQ(PushTags().at("server"), "zorlith-nubrel") << domain;
    }
    // A host that is not the second edition's gets the first edition's tag, even when it is
    // unknown.
    Server().SetServerDomain("https://other.example");
    push.SetTag();
    EXPECT_EQ(PushTags().at("server"), "zorlith-quolt");
}

namespace {

// Holds back the answer to one kind of backend request. The wheel reward and the transfer of
// winnings go to the same script, so the path alone cannot tell them apart; the request type does.
Standin::Fault HeldBackend(const char* requestType)
{
    Standin::Fault fault = MakeFault(Standin::FaultKind::Delay, "/krelvanti/backend/backend_1/api-backend.php");
    fault.requestType = requestType;
    return fault;
}

} // namespace

TEST_F(SignInTest, ATokenRefusedDuringTheWalletRefreshSignsOutAndNothingMoreIsSent)
{
    Start();
    SignIn();
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::MAIN_MENU);
    // Cleared after the sign-in and the change of state, so the counts below belong to the
    // sign-out alone.
    calls.clear();
    // Many refusals are made ready for all the paths under this prefix, because the refresh sends
    // several requests and the token check one more. The single popup checked below shows that
    // they cause one sign-out together.
    standin->Faults().Add(RejectedTokens("/mobile/v1", 100));

    // The refresh and the token check go out in the same frame; the refresh's answers are refusals.
    Wall(Constants::CHECK_WALLET_TIME + 1.0);
    EXPECT_FALSE(Player().IsPlayerLoggined());
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::LOG_IN);
    EXPECT_EQ(CountOf(calls, "games.EndOfGame"), 0) << "in the lobby there is no game to end";
    EXPECT_EQ(CountOf(calls, "ui.HideSessionPopups"), 1);
    EXPECT_EQ(CountOf(calls, "ui.DrawPopup InfoPopup"), 1);
    EXPECT_GE(CountOf(calls, "ui.SetPage AutorizationPage"), 1);
    // The two forms are added up, so neither a forced nor an ordinary abort of a game may appear.
    EXPECT_EQ(CountOf(calls, "bridge.GameLoadingFailed true") + CountOf(calls, "bridge.GameLoadingFailed false"), 0);
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(PathOf(Sent().back().url), "/mobile/v1/access") << "nothing after the refused check";

    // Nothing more goes out until the next login: no refresh, no check, no play time, and no
    // online status for a focus change.
    const std::size_t before = Sent().size();
    // Three wallet periods pass in one step, which is time enough for each timed request to fall
    // due if its timer still ran while signed out.
    wall->AdvanceSeconds(Constants::CHECK_WALLET_TIME * 3);
    engine.Step(0.01f);
    Engine::PlatformTestAccess::RaiseFocus(engine.GetPlatform(), false);
    Engine::PlatformTestAccess::RaiseFocus(engine.GetPlatform(), true);
    Settle();
    EXPECT_EQ(Sent().size(), before);
}

TEST_F(SignInTest, ATokenRefusedWhileAGameLoadsOrRunsDropsTheGame)
{
    struct Case {
        const char* name;
        AppState state;
        const char* abort;
    };
    // A game that has started but is not yet being played is aborted with true, a running one with
    // false. Nothing in the loop sets isPlayingGame back, so the case that sets it comes last.
    const Case cases[] = {
        {"a game being prepared gets ForceDispose", AppState::MAIN_MENU, "bridge.GameLoadingFailed true"},
        {"a running game is unloaded", AppState::GAME, "bridge.GameLoadingFailed false"},
    };
    Start();
    IAppStateManager& states = GameClient::Get<IAppStateManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignIn();
        states.ChangeAppState(AppState::MAIN_MENU);
        games->isGameStarted = true;
        if (c.state == AppState::GAME) {
            states.ChangeAppState(AppState::GAME);
            games->isPlayingGame = true;
        }
        calls.clear();
        // A single refusal, on the token check only, so the sign-out must come from that one
        // answer.
        standin->Faults().Add(RejectedTokens("/mobile/v1/access", 1));
        Wall(Constants::TOKEN_VALIDATION_TIME + 0.5);
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_EQ(CountOf(calls, c.abort), 1);
        EXPECT_EQ(CountOf(calls, "games.EndOfGame"), 1);
        EXPECT_EQ(states.GetAppState(), AppState::LOG_IN);
        EXPECT_EQ(CountOf(calls, "ui.DrawPopup InfoPopup"), 1);
        // The game's end refreshes no wallet with the refused token.
        EXPECT_EQ(PathOf(Sent().back().url), "/mobile/v1/access");
    }
}

TEST_F(SignInTest, TheWalletIsRefreshedAfterItsPeriodInTheLobbyAndInAGame)
{
    struct Case {
        const char* name;
        bool inGame;
        double period;
    };
    const Case cases[] = {{"in the lobby", false, 25.0}, {"in a game", true, 240.0}};
    Start();
    SignIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        games->isPlayingGame = c.inGame;
        // The counter goes up with each user-data answer. The test looks at the difference, since
        // the sign-in and the case before have already raised it.
        const int before = personalData;
        // Token checks go out meanwhile; the period counts from the latest user-data answer.
        Wall(c.period - 1.0);
        // Now 24.9 of the 25 seconds have passed, or 239.9 of the 240 in a game, and nothing may
        // have been asked yet. The 0.2 seconds below cross the limit, and exactly one refresh must
        // follow.
        Wall(0.9);
        EXPECT_EQ(personalData, before);
        Wall(0.2);
        EXPECT_EQ(personalData, before + 1);
        EXPECT_TRUE(Player().IsPlayerLoggined());
    }
}

TEST_F(SignInTest, WinToBalanceMovesTheWinningsOrReportsAFailure)
{
    Start();
    SignIn();
    Balance().OnPurchaseSuccessfulEvent().Add([this] { calls.push_back("balance.PurchaseSuccessful"); });
    Balance().OnPurchaseFailedEvent().Add([this] { calls.push_back("balance.PurchaseFailed"); });
    // A reference to the live record, so the same name shows the new amounts after the refresh.
    const Tarvolim::Ondrith::Player& p = Player().LocalPlayer();

    // Refused: more than the win balance.
    Balance().WinToBalance("100");
    Settle();
    EXPECT_EQ(CountOf(calls, "balance.PurchaseFailed"), 1);
    EXPECT_DOUBLE_EQ(p.balance, 50.25);

    const int before = personalData;
    // The whole win balance moves: 50.25 + 12.5 = 62.75, and nothing is left to win from. The new
    // amounts come with one refresh of the user data, counted below.
    Balance().WinToBalance("all");
    Settle();
    EXPECT_EQ(CountOf(calls, "balance.PurchaseSuccessful"), 1);
    EXPECT_DOUBLE_EQ(p.balance, 62.75);
    EXPECT_DOUBLE_EQ(p.winBalance, 0.0);
    EXPECT_EQ(personalData, before + 1);
    // A running game is told of the purchase too, not only the lobby's own listeners.
    EXPECT_NE(std::find(gameActions.begin(), gameActions.end(), Common::EventType::PurchaseSuccess), gameActions.end());
}

TEST_F(SignInTest, AnUnansweredWheelRewardFailsAndRefreshesTheWallet)
{
    Start();
    SignIn();
    Balance().OnWheelResultReceivedFailedEvent().Add([this] { calls.push_back("balance.WheelFailed"); });
    standin->Faults().Add(HeldBackend("getWheelFortuneReward"));
    Balance().GetWheelResult();
    PumpUntilHeld(engine, standin->Faults(), 1);
    // After 22 polls the lobby still waits. The next single frame is the 23rd, and it gives the
    // answer up.
    engine.StepFrames(22, POLL_FRAME);
    EXPECT_EQ(CountOf(calls, "balance.WheelFailed"), 0);
    const int before = personalData;
    engine.Step(POLL_FRAME);
    EXPECT_EQ(CountOf(calls, "balance.WheelFailed"), 1);
    standin->Faults().ReleaseDelays();
    Settle();
    // The failure leaves the player's money unknown, so one refresh of the wallet follows it.
    EXPECT_EQ(personalData, before + 1);
}

TEST_F(SignInTest, AWinToBalanceWithoutAnAnswerIsJudgedByTheRefreshedWallet)
{
    struct Case {
        const char* name;
        bool serverMoved;
        bool refreshFails;
        const char* outcome;
    };
    // After a lost answer the refreshed wallet decides. If it shows the winnings moved, the
    // transfer succeeded; if it shows no change, it failed. If it cannot be read, nothing confirms
    // the transfer and it is reported as failed, even though the server did move the money.
    const Case cases[] = {
        {"the server moved the money before the answer was lost", true, false, "balance.PurchaseSuccessful"},
        {"the server moved nothing", false, false, "balance.PurchaseFailed"},
        {"the wallet cannot be read either", true, true, "balance.PurchaseFailed"},
    };
    Start();
    SignIn();
    Balance().OnPurchaseSuccessfulEvent().Add([this] { calls.push_back("balance.PurchaseSuccessful"); });
    Balance().OnPurchaseFailedEvent().Add([this] { calls.push_back("balance.PurchaseFailed"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        gameActions.clear();
        // Held for the rest of the test: the stand-in never carries it out by itself.
        const std::size_t held = standin->Faults().Held() + 1;
        standin->Faults().Add(HeldBackend("winToBalance"));
        Balance().WinToBalance("1");
        PumpUntilHeld(engine, standin->Faults(), held);
        if (c.serverMoved) {
            standin->State().With([](Standin::StateData& d) {
                d.FindByCode(ADA)->winBalance -= 100;
                d.FindByCode(ADA)->balance += 100;
            });
        }
        if (c.refreshFails)
            standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/users/find", 500));
        // Also the index of the first request sent after this point, which the check below reads.
        const std::size_t sentBefore = Sent().size();
        // The 23rd poll gives up on the answer and asks for the wallet; nothing is said yet.
        engine.StepFrames(23, POLL_FRAME);
        EXPECT_EQ(CountOf(calls, "balance.PurchaseSuccessful") + CountOf(calls, "balance.PurchaseFailed"), 0);
        ASSERT_GT(Sent().size(), sentBefore);
        EXPECT_EQ(PathOf(Sent()[sentBefore].url), "/mobile/v1/users/find/1001");
        Settle();
        // The whole log is compared, so the outcome must come once, alone, and with no other
        // recorded call such as a popup.
        EXPECT_EQ(calls, CallLog{c.outcome});
        const bool success = std::string(c.outcome) == "balance.PurchaseSuccessful";
        // The game hears of a success exactly once and of a failure not at all.
        EXPECT_EQ(std::count(gameActions.begin(), gameActions.end(), Common::EventType::PurchaseSuccess),
                  success ? 1 : 0);
        if (success) {
            const auto [balance, winBalance] = standin->State().With([](Standin::StateData& d) {
                return std::make_pair(d.FindByCode(ADA)->balance, d.FindByCode(ADA)->winBalance);
            });
            EXPECT_DOUBLE_EQ(Player().LocalPlayer().balance * 100, static_cast<double>(balance));
            EXPECT_DOUBLE_EQ(Player().LocalPlayer().winBalance * 100, static_cast<double>(winBalance));
        }
    }
}

TEST_F(SignInTest, TheWheelRewardNamesASectorOfTheWheel)
{
    Start();
    SignIn();
    // Sets the result of the next turn beforehand. The listener must get this same 7, a position
    // on the wheel and not the value won there.
    standin->State().With([](Standin::StateData& d) { d.nextWheelPositions.push_back(7); });
    std::vector<int> positions;
    Balance().OnWheelResultReceivedEvent().Add([&](int position) { positions.push_back(position); });
    Balance().GetWheelResult();
    Settle();
    EXPECT_EQ(positions, std::vector<int>{7});
}

TEST_F(SignInTest, NoTokenAccessCodeOrPasswordIsLogged)
{
    // Starts before the lobby does, so the log covers the start, the route lookup and the first
    // login as well.
    Engine::LogCapture log;
    Start();
    SignIn();
    const std::string token = Player().Token();
    // A broken answer is the likeliest to be quoted in an error line. So one is given to a request
    // that carries the token, and below another to the login, which carries the code and the
    // password.
    standin->Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/krelvanti/backend/backend_1/api-backend.php"));
    Balance().WinToBalance("all");
    Settle();
    standin->Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/mobile/v1/login"));
    Player().LoginUser(ADA);
    Settle();
    for (const std::string& secret : {token, std::string(ADA), options.settings.loginPassword}) {
        EXPECT_EQ(LogText(log).find(secret), std::string::npos) << LogText(log);
    }
}

TEST_F(SignInTest, AMalformedLoginAnswerIsLoggedByTheErrorsPlaceNotByItsText)
{
    // Answers of status 200 that carry a token and go wrong around it.
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0";
    // In turn: the text stops inside the token, a stray letter follows it, the token stands
    // without quotes, and the JSON is sound but the user id is a text. The first three fail in
    // parsing, the last only when the value is read as a number.
    const std::string answers[] = {
        R"({"status":"ok","result":{"JWT":")" + token,
        R"({"status":"ok","result":{"JWT":")" + token + R"("x}})",
        R"({"status":"ok","result":{"JWT":)" + token + "}}",
        R"({"status":"ok","result":{"JWT":"a","user_id":")" + token + R"("}})",
    };
    Start();
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        Engine::LogCapture log;
        Standin::Fault fault = MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/login", 200);
        fault.body = answer;
        standin->Faults().Add(fault);
        Player().LoginUser(ADA);
        Settle();
        EXPECT_FALSE(Player().IsPlayerLoggined());
        EXPECT_NE(LogText(log).find("/login: the answer could not be read: "), std::string::npos) << LogText(log);
        // Looks for the token's first three characters only, so an error line that quotes just a
        // piece of it fails too.
        EXPECT_EQ(LogText(log).find("eyJ"), std::string::npos) << LogText(log);
    }
}

// The balance service alone, with the player service's fake: the wheel's cool-down.
class WheelCooldownTest : public LobbyFixture {
protected:
    WheelCooldownTest()
    {
        auto clock = std::make_unique<Engine::ManualWallClock>(StandinTest::NOW * 1000);
        // The engine takes the clock over in the next line, so the plain pointer is fetched first.
        // It owns nothing and is good only as long as the engine keeps this clock.
        wall = clock.get();
        engine.SetWallClock(std::move(clock));
    }
    Engine::ManualWallClock* wall = nullptr;
};

TEST_F(WheelCooldownTest, TheLastSecondOfTheCooldownAsksForTheWalletOnce)
{
    AddMainApp();
    engine.Step(0.01f);
    player->loggedIn = true;
    player->localPlayer.timeNow = static_cast<double>(StandinTest::NOW);
    // The last turn was 24 hours less 10 seconds ago, so 10 seconds are left. The fake's record is
    // filled in directly, and UserDataUpdated() then makes the balance service take it up.
    player->localPlayer.lastWheelBet = static_cast<double>(StandinTest::NOW - 24 * 3600 + 10);
    player->UserDataUpdated();
    IBalanceManager& balance = GameClient::Get<IBalanceManager>();
    EXPECT_FALSE(balance.IsWheelAvailable());
    EXPECT_EQ(balance.LeftTime(), std::chrono::seconds(10));

    wall->AdvanceSeconds(8.5);
    engine.Step(0.01f);
    EXPECT_EQ(balance.LeftTime(), std::chrono::milliseconds(1500));
    // With 1.5 seconds left, the last second has not begun, so nothing is asked yet.
    EXPECT_EQ(CountOf(calls, "player.UpdateWalletData"), 0);
    // Frames through the last second and past zero.
    for (int frame = 0; frame < 30; ++frame) {
        wall->AdvanceSeconds(0.1);
        engine.Step(0.01f);
    }
    EXPECT_EQ(CountOf(calls, "player.UpdateWalletData"), 1);
}

// The wait for the next turn is 24 hours from the last one, as the server's times tell, and never
// longer: a last turn the server dates after its own time counts as one made now.
TEST_F(WheelCooldownTest, TheWaitIsTwentyFourHoursFromTheLastTurnAndNeverLonger)
{
    using std::chrono::hours;
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    struct Case {
        const char* name;
        // The last turn, in seconds after the server's time (before it when negative).
        std::int64_t lastTurn;
        // The limit itself counts: after exactly 24 hours nothing is left and the wheel is
        // available.
        bool available;
        milliseconds left;
    };
    // The type is 64 bits wide for the last case: 100 * 366 * 24 * 3600 is 3,162,240,000 seconds,
    // more than a 32-bit int can hold.
    constexpr std::int64_t HOUR = 3600;
    const Case cases[] = {
        {"30 hours ago", -30 * HOUR, true, hours(-6)},
        {"24 hours ago", -24 * HOUR, true, hours(0)},
        {"23 hours ago", -23 * HOUR, false, hours(1)},
        {"a second ago", -1, false, hours(24) - seconds(1)},
        {"now", 0, false, hours(24)},
        {"a second ahead of the server", 1, false, hours(24)},
        {"a day ahead", 24 * HOUR, false, hours(24)},
        {"a century ahead", 100 * 366 * 24 * HOUR, false, hours(24)},
    };
    AddMainApp();
    engine.Step(0.01f);
    player->loggedIn = true;
    IBalanceManager& balance = GameClient::Get<IBalanceManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's time is the same in each case, though the wall clock has moved on by 10
        // seconds with each wait counted down. The wait must start from the newest data, not from
        // the clock's earlier readings.
        player->localPlayer.timeNow = static_cast<double>(StandinTest::NOW);
        player->localPlayer.lastWheelBet = static_cast<double>(StandinTest::NOW + c.lastTurn);
        player->UserDataUpdated();
        EXPECT_EQ(balance.IsWheelAvailable(), c.available);
        EXPECT_EQ(balance.LeftTime(), c.left);
        // For an available wheel only the first reading is checked.
        if (c.available) continue;
        // The wait counts down on the wall clock from there.
        for (int frame = 0; frame < 20; ++frame) {
            // Twenty steps of half a second make 10 seconds, so a wait of 24 hours ends at
            // 23:59:50.
            wall->AdvanceSeconds(0.5);
            engine.Step(0.01f);
        }
        EXPECT_EQ(balance.LeftTime(), c.left - seconds(10));
    }
}

TEST_F(SignInTest, PlayTimeIsReportedEveryTenSecondsAndAFailedReportIsCarriedOver)
{
    Start();
    SignIn();
    auto playSeconds = [this] {
        return standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->playSeconds; });
    };
    Wall(Constants::CHECK_PLAY_TIME + 0.5);
    // The report carries the 10 seconds of the period, not the extra half second waited.
    EXPECT_EQ(playSeconds(), 10);

    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/playtime"));
    Wall(Constants::CHECK_PLAY_TIME + 0.5);
    // The second report was refused, so the server's total stays at 10. The lobby must keep those
    // 10 seconds: the third report carries 20 and makes 30, and the fourth again only 10, making
    // 40.
    EXPECT_EQ(playSeconds(), 10);
    // The next report carries the refused seconds too.
    Wall(Constants::CHECK_PLAY_TIME + 0.5);
    EXPECT_EQ(playSeconds(), 30);
    // Once reported, they are not sent again.
    Wall(Constants::CHECK_PLAY_TIME + 0.5);
    EXPECT_EQ(playSeconds(), 40);
}

TEST_F(SignInTest, AFocusLossKeepsTheSecondsAlreadyCounted)
{
    Start();
    SignIn();
    // Six seconds count before the focus is lost, and the 60 seconds away do not. With 3 more the
    // sum is 9, still below the 10 of a report; the last 1.5 bring it to 10.5, and one report of
    // 10 goes out.
    Wall(6.0);
    Player().SetOnlineStatus(false);
    Settle();
    Wall(60.0);
    Player().SetOnlineStatus(true);
    Settle();
    Wall(3.0);
    EXPECT_EQ(standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->playSeconds; }), 0);
    Wall(1.5);
    EXPECT_EQ(standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->playSeconds; }), 10);
}

TEST_F(SignInTest, ALogoutIsAnsweredOrRefused)
{
    Start();
    SignIn();
    Player().PlayerLogoutedEvent().Add([this] { calls.push_back("player.Logouted"); });
    Player().UserLogoutFailedEvent().Add(
        [this](const std::string& text) { calls.push_back("player.LogoutFailed " + text); });
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::MAIN_MENU);

    // Only the first logout is refused. The player must stay signed in after it, so that the
    // second one still has a token to send.
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/logout", 400));
    Player().Logout();
    Settle();
    EXPECT_EQ(CountOf(calls, "player.LogoutFailed "), 1);
    EXPECT_TRUE(Player().IsPlayerLoggined());

    Player().Logout();
    Settle();
    EXPECT_EQ(CountOf(calls, "player.Logouted"), 1);
    EXPECT_FALSE(Player().IsPlayerLoggined());
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::LOG_IN);
    EXPECT_FALSE(standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->online; }));
}

// The sign-out's offline status reaches the server before its logout, which ends the token the
// status is sent with: the logout goes only once the status has been answered (here held by the
// stand-in until it lets it go), and in 100 sign-outs the stand-in receives the two in that order.
namespace {

// The sign-out requests the stand-in has received since the last call, in arrival order.
std::vector<std::string> SignOutRequestsReceived(Standin::StandinServer& standin)
{
    return standin.State().With([](Standin::StateData& d) {
        std::vector<std::string> out;
        for (const Standin::ReceivedRequest& r : d.received) {
            // The status keeps its body, so that going online at a sign-in can be told from going
            // offline at a sign-out.
            if (r.path == "/mobile/v1/users/set-status") out.push_back("status " + r.body);
            if (r.path == "/mobile/v1/logout") out.push_back("logout");
        }
        // The whole list is emptied, with the other paths in it. Callers also use this to throw
        // away what a sign-in has sent before they look at the sign-out.
        d.received.clear();
        return out;
    });
}

} // namespace

TEST_F(SignInTest, TheSignOutsOfflineStatusReachesTheServerBeforeItsLogout)
{
    Start();
    const auto received = [this] { return SignOutRequestsReceived(*standin); };

    SignIn();
    // Drops the online status the sign-in has just sent; it would otherwise come first in the list
    // checked below.
    received();
    standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/users/set-status"));
    Player().Logout();
    for (int i = 0; i < 400 && standin->Faults().Held() == 0; ++i) {
        engine.Net().WaitForActivity(25);
        engine.Net().Pump();
        engine.Step(0.01f);
    }
    ASSERT_EQ(standin->Faults().Held(), 1u);
    // Gives the lobby 30 frames in which a logout that did not wait for the status would go out.
    engine.StepFrames(30, 0.01f);
    EXPECT_EQ(received(), std::vector<std::string>{R"(status {"online":false})"}) << "no logout while the status waits";
    EXPECT_TRUE(std::none_of(Sent().begin(), Sent().end(),
                             [](const SentRequest& r) { return r.url.ends_with("/mobile/v1/logout"); }));
    standin->Faults().ReleaseDelays();
    Settle();
    EXPECT_EQ(received(), std::vector<std::string>{"logout"});
    EXPECT_FALSE(Player().IsPlayerLoggined());
}

TEST_F(SignInTest, TheQuitsOfflineStatusReachesTheServerBeforeTheProgramEnds)
{
    // As the program ends (the entry object destroyed, the services disposed), the offline
    // status is given up to two seconds to be answered; nothing runs frames any more.
    struct Case {
        const char* name;
        bool held; // the stand-in holds the status: the wait ends at its bound
    };
    for (const Case c : {Case{"answered", false}, Case{"held by the server", true}}) {
        SCOPED_TRACE(c.name);
        // Each case makes its own entry object, because destroying it ends the services and no
        // client is left for the next case.
        MainApp& app = AddMainApp();
        engine.Step(0.01f);
        // A fatal failure inside a helper only leaves that helper; the macro makes it end this
        // test too, instead of going on without a signed-in player.
        ASSERT_NO_FATAL_FAILURE(SignIn());
        SignOutRequestsReceived(*standin);
        if (c.held) standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/users/set-status"));
        engine.Scenes().DestroyImmediate(app.GetSceneObject());
        EXPECT_FALSE(GameClient::HasInstance());
        const bool online = standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->online; });
        // A held status has not been carried out, so the server still takes the player for online.
        // An answered one has made the player offline by the time the destruction returns.
        EXPECT_EQ(online, c.held);
        if (!c.held) {
            EXPECT_EQ(SignOutRequestsReceived(*standin), std::vector<std::string>{R"(status {"online":false})"});
        }
        // Only after the checks, since the release may let the held status through.
        standin->Faults().ReleaseDelays();
    }
}

TEST_F(SignInTest, AQuitsOfflineStatusThatDoesNotReachTheServerIsLogged)
{
    MainApp& app = AddMainApp();
    engine.Step(0.01f);
    ASSERT_NO_FATAL_FAILURE(SignIn());
    // The connection closes in the answer's middle: nothing says the server took it.
    standin->Faults().Add(MakeFault(Standin::FaultKind::DropConnection, "/mobile/v1/users/set-status"));
    // Begins after the sign-in, so the warning can only come from the quit.
    Engine::LogCapture log;
    engine.Scenes().DestroyImmediate(app.GetSceneObject());
    EXPECT_TRUE(LogContains(log, "/users/set-status: the status at the program's end did not reach the server: ",
                            Engine::LogLevel::Warning))
        << LogText(log);
}

// A hundred sign-outs in ten runs of ten (so that they share the cores): each time the status
// reaches the server first.
class SignOutOrderTest : public SignInTest, public testing::WithParamInterface<int> {};

TEST_P(SignOutOrderTest, TenSignOutsEachSendTheirOfflineStatusBeforeTheLogout)
{
    Start();
    const std::vector<std::string> inOrder = {R"(status {"online":false})", "logout"};
    for (int signOut = 0; signOut < 10; ++signOut) {
        // Numbers the sign-outs from 1 to 100 over all the runs: run 9 at its last turn gives 9 *
        // 10 + 9 + 1 = 100.
        SCOPED_TRACE("sign-out " + std::to_string(GetParam() * 10 + signOut + 1));
        ASSERT_NO_FATAL_FAILURE(SignIn());
        SignOutRequestsReceived(*standin);
        Player().Logout();
        Settle();
        // Fatal, so the first wrong order ends the run with its number shown.
        ASSERT_EQ(SignOutRequestsReceived(*standin), inOrder);
        ASSERT_FALSE(Player().IsPlayerLoggined());
    }
}

// The range leaves its end out: parameters 0 to 9, ten runs in all.
INSTANTIATE_TEST_SUITE_P(AHundred, SignOutOrderTest, testing::Range(0, 10));

// A read mark is kept while the inbox holds its message; the marks of messages it no longer
// holds go, so that they do not pile up in the store, one for each message ever opened.
TEST_F(SignInTest, TheReadMarksOfMessagesTheInboxNoLongerHoldsGo)
{
    // Marks left from an earlier session, stored before the lobby starts. Messages 3 and 70 are
    // not in the inbox, message 1 is. The mark of 70 also shows that marks are matched by the
    // whole number: it must go although message 7 is there.
    preferences.values["message_3"] = "1";
    preferences.values["message_70"] = "1";
    preferences.values["message_1"] = "1";
    Start();
    SignIn();
    Player().ViewNotification(7);
    // The mark of message 7 was made after the sign-in's own refresh, so this second one shows
    // that a fresh mark is kept too.
    Player().UpdateWalletData();
    Settle();
    // The inbox holds the marquee text (id 1) and Ada's message (id 7).
    EXPECT_EQ(preferences.KeysStartingWith("message_"), (std::vector<std::string>{"message_1", "message_7"}));
}

TEST_F(SignInTest, AReadMessageStaysReadAndMarqueeTextsNeverCount)
{
    Start();
    std::vector<int> badges;
    // Added before the sign-in, so the first count is caught as well.
    Player().NotificationsUpdatedEvent().Add([&](int count) { badges.push_back(count); });
    SignIn();
    // The operator's marquee text (id 1) and Ada's inbox message (id 7).
    EXPECT_EQ(badges, std::vector<int>{1});
    Player().ViewNotification(7);
    EXPECT_EQ(preferences.GetInt("message_7", 0), 1);
    Player().UpdateWalletData();
    Settle();
    // Opening the message reports 0 unread at once, and the refresh reports it again: an update is
    // told even when the number has not changed.
    EXPECT_EQ(badges, (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(Player().Notifications()[1].isNew);
    // The same list again keeps its messages; a changed one is read anew.
    Player().UpdateWalletData();
    Settle();
    EXPECT_EQ(badges, (std::vector<int>{1, 0, 0, 0}));
    ASSERT_EQ(Player().Notifications().size(), 2u);
    EXPECT_EQ(Player().Notifications()[1].message, "<b>Hi</b>");
    standin->State().With([](Standin::StateData& d) {
        std::vector<Standin::Message>& own = d.FindById(1001)->messages;
        // The text changes but the id stays 7, so the message keeps its read mark. The one added
        // below has a new id, is unread, and alone makes the count 1.
        own.back().message = "<i>Bye</i>";
        own.push_back({8, 2, "Ops", 1690000000, "<b>New</b>", 0});
    });
    Player().UpdateWalletData();
    Settle();
    EXPECT_EQ(badges, (std::vector<int>{1, 0, 0, 0, 1}));
    ASSERT_EQ(Player().Notifications().size(), 3u);
    EXPECT_EQ(Player().Notifications()[1].message, "<i>Bye</i>");
    EXPECT_FALSE(Player().Notifications()[1].isNew);
    EXPECT_TRUE(Player().Notifications()[2].isNew);
}

TEST_F(SignInTest, ATextMessageGoesToANumberWithAPlusSign)
{
    Start();
    SignIn();
    std::vector<std::string> answers;
    Player().SendSMSEvent().Add([&](bool ok, const std::string&) { answers.push_back(ok ? "ok" : "failed"); });
    // The first number comes without its plus sign and must get one; the second has it and must
    // not get another.
    Player().SendSMS("code 1234", "15551234567");
    Player().SendSMS("code 5678", "+15551234567");
    Settle();
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok"}));
    const auto phones = standin->State().With([](Standin::StateData& d) {
        std::vector<std::string> out;
        for (const auto& t : d.sentTexts) out.push_back(t.phone);
        return out;
    });
    EXPECT_EQ(phones, (std::vector<std::string>{"+15551234567", "+15551234567"}));
}

TEST_F(SignInTest, TheJackpotOptInReachesTheServerAndTheGame)
{
    Start();
    SignIn();
    Player().UpdateJackpotStatus(true);
    Settle();
    EXPECT_TRUE(Player().JackpotStatus());
    EXPECT_TRUE(standin->State().With([](Standin::StateData& d) { return d.FindById(1001)->jackpotStatus; }));
    EXPECT_NE(std::find(gameActions.begin(), gameActions.end(), Common::EventType::UpdateBet), gameActions.end());
    // It sets a state and moves no money: the server may get it twice, as the login, the
    // online status and the route lookup (a read), unlike the play time.
    const std::set<std::string> safeToRepeat = {"/mobile/v1/users/jackpot-status", "/mobile/v1/login",
                                                "/mobile/v1/users/set-status", "/krelvanti/backend/help-backend.php"};
    // Checked both ways: a POST in the set must be marked as safe to repeat, and one outside it
    // must not be. A request that moves money or adds up seconds would count twice if it were sent
    // again.
    for (const SentRequest& r : Sent()) {
        if (r.method != "POST") continue;
        EXPECT_EQ(r.safeToRepeat, safeToRepeat.contains(PathOf(r.url))) << r.url;
    }
}

TEST_F(SignInTest, APhoneRegistrationIsAnsweredAndTheWalletFollows)
{
    Start();
    SignIn();
    std::vector<bool> answers;
    Player().PhoneRegisterEvent().Add([&](bool ok, const std::string&) { answers.push_back(ok); });
    Player().SendPhone("+15551234567");
    // The bonus equals the PhoneBonus of the global settings, 12.5, and makes 62.75. No refresh is
    // asked for here, so it must follow the answer by itself.
    Settle();
    // The bonus arrives with the refreshed user record.
    EXPECT_DOUBLE_EQ(Player().LocalPlayer().balance, 50.25 + 12.5);
    // The same number again is refused, since the bonus is given once.
    Player().SendPhone("+15551234567");
    Settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

namespace {

// An answer with the given status and body. Status 200 is allowed too, which makes a well-sent
// answer with poor contents.
Standin::Fault Answer(std::string path, int status, std::string body)
{
    Standin::Fault fault = MakeFault(Standin::FaultKind::HttpStatus, std::move(path), status);
    fault.body = std::move(body);
    return fault;
}

// Builds a wheel answer with positions 1 to count. Sectors(2), for example, lists
// {"position":1,"value":5},{"position":2,"value":5} inside the result.
std::string Sectors(int count)
{
    std::string list;
    for (int i = 1; i <= count; ++i) {
        // The text after the comma is made a std::string first, as two plain character pointers
        // cannot be added.
        list += (i > 1 ? "," : "") + std::string(R"({"position":)") + std::to_string(i) + R"(,"value":5})";
    }
    return R"({"status":"success","result":{"wheel":[)" + list + "]}}";
}

} // namespace

TEST_F(SignInTest, IncompleteDataAnswersFallBackToTheirDefaults)
{
    standin->Faults().Add(Answer("/mobile/v1/global-config", 500, ""));
    standin->Faults().Add(Answer("/mobile/v1/users/jackpots", 200, R"({"status":"success","result":null})"));
    standin->Faults().Add(Answer("/mobile/v1/users/wheel", 200, Sectors(23)));
    Start();
    SignIn();
    IPlayerManager& manager = Player();
    // The failed settings request gives a bonus of 10, switched off, and the null result gives
    // four default jackpots, the last worth 1000. A wheel has no default: with 23 sectors it is
    // off and empty.
    EXPECT_DOUBLE_EQ(manager.GlobalConfig().PhoneBonus, 10.0);
    EXPECT_FALSE(manager.GlobalConfig().PhoneBonusEnabled);
    ASSERT_EQ(manager.GetJackpotData().jackpots.size(), 4u);
    EXPECT_DOUBLE_EQ(manager.GetJackpotData().jackpots[3].value, 1000.0);
    EXPECT_FALSE(manager.GetWheel().enabled);
    EXPECT_TRUE(manager.GetWheel().wheelInfos.empty());

    // One sector too many is refused just as one too few; only 24 turn the wheel on, as the next
    // answer shows.
    standin->Faults().Add(Answer("/mobile/v1/users/wheel", 200, Sectors(25)));
    manager.UpdateWalletData();
    Settle();
    EXPECT_FALSE(manager.GetWheel().enabled);
    standin->Faults().Add(Answer("/mobile/v1/users/wheel", 200, Sectors(24)));
    manager.UpdateWalletData();
    Settle();
    ASSERT_TRUE(manager.GetWheel().enabled);
    // Position 1 stands at index 0, and the answer's value of 5 is kept as 500, in hundredths.
    EXPECT_EQ(manager.GetWheel().wheelInfos[0].value, 500);
}

TEST_F(SignInTest, TokenChecksGoOnAfterAFailedCheck)
{
    Start();
    SignIn();
    // Status 500 says nothing of the token, so the player stays signed in and the next check must
    // still be made. The refusal it then gets does sign out, which proves that the check went out.
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/access", 500));
    Wall(Constants::TOKEN_VALIDATION_TIME + 0.5);
    EXPECT_TRUE(Player().IsPlayerLoggined());
    standin->Faults().Add(RejectedTokens("/mobile/v1/access", 1));
    Wall(Constants::TOKEN_VALIDATION_TIME + 0.5);
    EXPECT_FALSE(Player().IsPlayerLoggined());
}
