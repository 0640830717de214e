// Whole sessions of the program against the stand-in, with the server's faults scripted
// between the steps.

#include "E2eSupport.h"
#include "ResettingProxy.h"

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IGamesManager.h"
#include "tools/standin/Faults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Casino::Testing;

namespace {

Standin::Fault MakeFault(Standin::FaultKind kind, std::string path, int count = 1)
{
    Standin::Fault fault;
    fault.kind = kind;
    fault.path = std::move(path);
    fault.count = count;
    return fault;
}

// The fixture's balances of the player, in entries; nothing in these sessions moves money.
constexpr std::pair<std::int64_t, std::int64_t> ADA_STORED{5000, 1250};

std::string LobbyShowsAda()
{
    return std::string("expect-text-at ") + ENTRIES + " 5000\nexpect-text-at " + WIN + " 12.50\n";
}

class SessionTest : public StandinSessionTest {
protected:
    void FailTheGamesListEveryTime()
    {
        Standin::Fault failing = MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/games", 1'000'000);
        failing.status = 500;
        Faults().Add(failing);
    }
};

} // namespace

TEST_F(SessionTest, APlayerSignsInSeesTheLobbyAndSignsOut)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + LobbyShowsAda() +
                   // The fixture's jackpots, two decimals each.
                   "expect-text 125.50\nexpect-text 480.25\nexpect-text 2050.00\nexpect-text 10000.00\n"
                   "tap Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Button_Logout\n"
                   "wait-page LoginPage\n"
                   "wait-text \"LOGGED OFF\"\n"
                   "expect-no-page SceneLobbyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string traced = TraceText();
    for (const char* line :
         {"page LoginPage", "popup GameInfoPopup: CONNECTED TO SERVER", "signed in", "page PrivacyPolicyPage",
          "state MAIN_MENU", "page SceneLobbyPage", "balance 5000 entries, win 12.50",
          "jackpots 1: 125.50, 2: 480.25, 3: 2050.00, 4: 10000.00", "games list: ", "signed out", "state LOG_IN"}) {
        EXPECT_NE(traced.find(line), std::string::npos) << line << "\n" << traced;
    }
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

TEST_F(SessionTest, AWrongAccessCodeKeepsTheSignInPage)
{
    StartSession();
    auto ran =
        Run(SignInSteps("99000001") +
            "wait-text \"Invalid Access Code\"\n"
            // In the banner's login-failed panel.
            "expect-text-at CanvasPopupsFront/GameInfoPopup(Clone)/Panel_GameInfo/Panel_LoginFailed/Text_InvalidCode "
            "\"Invalid Access Code\"\n"
            "expect-page LoginPage\n"
            "expect-no-page PrivacyPolicyPage\n"
            "expect-no-popup LoadingPopup\n" +
            // The keypad still signs the right code in.
            SignInSteps(ADA) + "wait-page PrivacyPolicyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_NE(TraceText().find("sign-in failed: Invalid Access Code"), std::string::npos) << TraceText();
}

TEST_F(SessionTest, ALostServerCountsDownAndTheLobbyRecovers)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    // Every connection closes without an answer until the server is back.
    LoseTheServer();
    ran = Run(std::string("wait-text \"") + "THE CONNECTION TO THE SERVER HAS BEEN LOST\\nRECONNECT IN 10\" within 3\n"
                                            "wait-text \"RECONNECT IN 9\" within 1.1\n"
                                            "wait-text \"RECONNECT IN 0\" within 9.5\n"
                                            // The probe after the countdown fails too, once its resends
                                            // (0, 0.25, 0.5 and 1 s apart) have failed: the countdown
                                            // starts again.
                                            "wait-text \"RECONNECT IN 10\" within 3\n"
                                            "expect-page SceneLobbyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    // The countdown's blocker takes the lobby's taps: a tile tapped meanwhile (each one in view,
    // through the pointer as a finger would) opens nothing and draws nothing.
    auto tilesInView = [this] {
        std::vector<Engine::Vector2> at;
        for (Engine::Text* text : session->GetEngine().Scenes().FindObjectsOfType<Engine::Text>()) {
            auto* rect = text->GetSceneObject().GetComponent<Engine::RectTransform>();
            if (text->GetSceneObject().Name() != "Text_AppName" || !rect || !text->GetSceneObject().ActiveInHierarchy())
                continue;
            const Engine::Vector2 centre = rect->WorldCenter();
            if (centre.x > 0.0f && centre.x < 1920.0f) at.push_back(centre);
        }
        return at;
    };
    const std::vector<Engine::Vector2> tiles = tilesInView();
    ASSERT_FALSE(tiles.empty());
    for (const Engine::Vector2 tile : tiles) session->GetEngine().Ui().Tap(tile);
    ran = Run("wait-text \"RECONNECT IN 8\" within 2.1\n"
              "expect-no-popup InfoPopup\n"
              "expect-no-popup LoadingPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_FALSE(Tarvolim::Ondrith::GameClient::Get<Tarvolim::Ondrith::IGamesManager>().IsPlayingGame());

    Faults().Clear();
    ran = Run("wait-no-popup GameInfoPopup within 12\n"
              "expect-page SceneLobbyPage\n" +
              // Still signed in: the next wallet refresh shows the same balances.
              std::string("wait 26\n") + LobbyShowsAda() + "expect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
    // With the banner gone the same tile opens its game.
    session->GetEngine().Ui().Tap(tilesInView().front());
    ran = Run("wait-popup LoadingPopup within 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
}

TEST_F(SessionTest, ARejectedTokenEndsTheLogin)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    // The token check runs 3 s after the latest answer of the user data.
    Faults().Add(MakeFault(Standin::FaultKind::RejectToken, "/mobile/v1/access"));
    ran = Run("wait-page LoginPage within 5\n"
              "expect-popup InfoPopup\n"
              "expect-no-page SceneLobbyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_NE(TraceText().find("state LOG_IN"), std::string::npos);
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

TEST_F(SessionTest, ALoginAnsweredAfterTheTimeOutFails)
{
    StartSession();
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/login"));
    // The 23rd poll of 0.5 s gives up on the login, which goes out after the route lookup's
    // answer: not before 11 s after OK, and a poll or two later than that at the most.
    auto ran = Run(SignInSteps(ADA) + "wait 10.9\n"
                                      "expect-no-text \"Client has disconnected from server\"\n"
                                      "wait-text \"Client has disconnected from server\" within 3\n"
                                      "expect-no-text \"Invalid Access Code\"\n"
                                      "expect-page LoginPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    // The late answer changes nothing.
    Faults().ReleaseDelays();
    ran = Run("wait 2\nexpect-page LoginPage\nexpect-no-page PrivacyPolicyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

TEST_F(SessionTest, AMalformedWalletAnswerKeepsWhatTheLobbyShows)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + LobbyShowsAda());
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

    // The refresh 25 s after the latest user data gets a body that is not JSON.
    Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/mobile/v1/users/find"));
    ran = Run("wait 27\n" + LobbyShowsAda() + "expect-page SceneLobbyPage\nexpect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(Faults().Pending(), 0u) << "the refresh did not reach the server";
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

TEST_F(SessionTest, TheDemoSessionRunsAsScripted)
{
    const std::filesystem::path screens = data.Path() / "screens";
    screenshotDirectory = screens.string();
    Engine::LogCapture log;
    StartSession();
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/app/scripts/demo.script");
    ASSERT_TRUE(in) << "no demo script";
    std::stringstream script;
    script << in.rdbuf();
    auto ran = Run(script.str());
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    // The wheel's prize (500 entries at the least) went to the playable balance, which one
    // spin's stake does not take back; a win of the spin only adds to the win balance.
    const auto [balance, winBalance] = StoredBalances(ADA);
    EXPECT_GT(balance, ADA_STORED.first);
    EXPECT_GE(winBalance, ADA_STORED.second);
    const std::string traced = TraceText();
    for (const char* line :
         {"scene IrrikOzor", "game spins", "game spin ends", "game reports LoadLobby", "signed out"}) {
        EXPECT_NE(traced.find(line), std::string::npos) << line;
    }
    // The script's own screenshots, and one for each page and popup change, in the session's folder.
    EXPECT_TRUE(std::filesystem::exists(screens / "lobby.png"));
    EXPECT_TRUE(std::filesystem::exists(screens / "irrik-ozor-after-a-spin.png"));
    EXPECT_TRUE(std::filesystem::exists(screens / "001-page-LoginPage.png"));
    // The reels' symbols and win frames set only parameters their animators declare.
    EXPECT_EQ(AnimatorWarnings(log), "");
}

TEST_F(SessionTest, AStepThatCannotBeDoneFailsTheScriptThere)
{
    struct Case {
        const char* step;
        const char* reason;
    };
    const Case cases[] = {
        {"tap Canvas/LoginPage(Clone)/Image_Panel/Button_Nowhere", "Button_Nowhere"},
        // The code field takes the keypad's digits only.
        {"type Canvas/LoginPage(Clone)/Image_Panel/InputField_Password 1234", "read-only"},
        {"tap-text \"Irrik Ozor\"", "no shown text is exactly that"},
        {"wait-popup InfoPopup within 0.5", "the popup did not appear"},
        {"wait-no-popup GameInfoPopup within 0.5", "the popup did not go"},
        {"expect-page SceneLobbyPage", "the page is not shown"},
        {"expect-no-text \"CONNECTED TO SERVER\"", "the text is shown"},
    };
    StartSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        auto ran = Run(std::string("wait-page LoginPage\nkey escape\n") + c.step + "\nsay unreached\n");
        ASSERT_FALSE(ran.Ok());
        EXPECT_EQ(ran.ErrorMessage().rfind("line 3: ", 0), 0u) << ran.ErrorMessage();
        EXPECT_NE(ran.ErrorMessage().find(c.reason), std::string::npos) << ran.ErrorMessage();
    }
    EXPECT_EQ(TraceText().find("unreached"), std::string::npos);
}

TEST_F(SessionTest, AGameOpensFromItsTileOverTheLobby)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + OPEN_IRRIK_OZOR +
                   "wait-popup JackpotPopup within 10\n"
                   "expect-no-page SceneLobbyPage\n"
                   "expect-no-popup LoadingPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string traced = TraceText();
    const std::size_t loaded = traced.find("game reports GameLoaded");
    EXPECT_NE(traced.find("scene IrrikOzor"), std::string::npos) << traced;
    ASSERT_NE(loaded, std::string::npos) << traced;
    EXPECT_NE(traced.find("state GAME", loaded), std::string::npos) << traced;
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

TEST_F(SessionTest, ALostServerWhileAGameLoadsEndsTheLogin)
{
    StartSession();
    // The game has started but waits for its data bundle's manifest: it is still being
    // prepared (no GameLoaded yet).
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/krelvanti/bundles/android/irrikozor/databundle.manifest"));
    auto ran = Run(EnterLobbySteps(ADA) + OPEN_IRRIK_OZOR + "wait 1\nexpect-popup LoadingPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_NE(TraceText().find("scene IrrikOzor"), std::string::npos) << TraceText();
    ASSERT_EQ(TraceText().find("GameLoaded"), std::string::npos) << TraceText();

    LoseTheServer();
    ran = Run("wait-page LoginPage within 3\n"
              "wait-text \"RECONNECT IN 10\" within 1\n"
              "expect-no-page SceneLobbyPage\n"
              "expect-no-popup LoadingPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    // The game heard that it must go before it went.
    EXPECT_NE(TraceText().find("lobby tells the game ForceDispose"), std::string::npos) << TraceText();

    // Back again: the countdown goes, the sign-in page's status line says so, and the player
    // signs in anew.
    Faults().Clear();
    Faults().ReleaseDelays();
    ran = Run("wait-text \"CONNECTED TO SERVER\" within 12\n"
              "expect-no-text \"RECONNECT IN\"\n"
              "expect-text-at CanvasPopupsFront/GameInfoPopup(Clone)/Panel_GameInfo/Text_CurrentAction "
              "\"CONNECTED TO SERVER\"\n" +
              EnterLobbySteps(ADA) + LobbyShowsAda());
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

TEST_F(SessionTest, AGameStillLoadingIsCancelledByThePlayerAndOneWhoseBundleCannotComeIsTold)
{
    StartSession();
    // The game's data bundle is held: the game waits behind the loading popup until the player
    // cancels.
    Standin::Fault held = MakeFault(Standin::FaultKind::Delay, "/krelvanti/bundles/android/irrikozor/databundle");
    held.method = "GET";
    held.wholePath = true;
    Faults().Add(held);
    auto ran = Run(EnterLobbySteps(ADA) + OPEN_IRRIK_OZOR + CANCEL_THE_HIDDEN_GAME + "expect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    std::string traced = TraceText();
    EXPECT_EQ(traced.find("GameLoaded"), std::string::npos) << traced;
    EXPECT_NE(traced.find("lobby tells the game ForceDispose"), std::string::npos) << traced;
    Faults().ReleaseDelays();

    // Not to be had at all: the game tells the lobby, which drops it and says so.
    Standin::Fault missing =
        MakeFault(Standin::FaultKind::HttpStatus, "/krelvanti/bundles/android/irrikozor/databundle", 1'000'000);
    missing.status = 404;
    Faults().Add(missing);
    ran = Run("tap-text \"Irrik Ozor\"\n"
              "wait-popup InfoPopup within 10\n"
              "expect-no-popup LoadingPopup\n"
              "expect-text-at CanvasPopupsFront/InfoPopup(Clone)/Text_Info \"Client has disconnected from server\"\n"
              "tap CanvasPopupsFront/InfoPopup(Clone)/Button_Ok\n"
              "wait-no-popup InfoPopup within 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    traced = TraceText();
    EXPECT_EQ(traced.find("GameLoaded"), std::string::npos) << traced;
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);

    // The lobby is usable again: the same game can be asked for once more.
    Faults().Clear();
    ran = Run("tap-text \"Irrik Ozor\"\nwait-popup JackpotPopup within 20\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
}

// A games list that cannot be read (nested past the reader's bound, cut off) leaves no lobby
// without games and without a word: the player is told, and the notice's key asks again.
TEST_F(SessionTest, AnUnreadableGamesListIsToldAndItsKeyAsksForItAgain)
{
    StartSession();
    Standin::Fault nested = MakeFault(Standin::FaultKind::ReplaceAnswer, "/mobile/v1/games");
    nested.body = R"({"result":)" + std::string(1000, '[') + std::string(1000, ']') + "}";
    Faults().Add(nested);
    // Cut every time it goes: the read and each of its sends again on a new connection.
    Standin::Fault cut =
        MakeFault(Standin::FaultKind::CutAnswer, "/mobile/v1/games", 1 + Engine::HttpRequest::MAX_RESENDS);
    cut.length = 100;
    Faults().Add(cut);
    auto& games = Tarvolim::Ondrith::GameClient::Get<Tarvolim::Ondrith::IGamesManager>();
    for (const char* answer : {"nested too deep", "cut off"}) {
        SCOPED_TRACE(answer);
        auto ran = Run(std::string(std::string_view(answer) == "cut off" ? "" : EnterLobbySteps(ADA)) +
                       "wait-popup InfoPopup within 5\n"
                       "expect-text-at CanvasPopupsFront/InfoPopup(Clone)/Text_Info \"Client has disconnected from "
                       "server\"\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        EXPECT_TRUE(games.GamesList().empty());
        ran = Run("tap CanvasPopupsFront/InfoPopup(Clone)/Button_Ok\nwait 2\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    // The third request is answered: the list is there, and no notice.
    auto ran = Run("expect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(games.GamesList().size(), 41u);
    EXPECT_EQ(TraceText().find("(HTTP 200)"), std::string::npos) << TraceText();
}

constexpr const char* LOGOUT_KEY = "Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Button_Logout";

// A games list the server fails every time: the notice's key closes it and asks again a bounded
// number of times (the login's request and two more); the last failure says so and its key signs
// the player out, and the next sign-in asks anew, as boundedly.
TEST_F(SessionTest, AGamesListFailingEveryTimeEndsInANoticeWhoseKeySignsOut)
{
    StartSession();
    FailTheGamesListEveryTime();
    const std::string info = "CanvasPopupsFront/InfoPopup(Clone)/";
    auto notices = [&info] {
        std::string steps;
        for (int notice = 0; notice < 2; ++notice) {
            steps += "wait-popup InfoPopup within 5\n"
                     "expect-text-at " +
                     info + "Text_Info \"Client has disconnected from server\"\ntap " + info +
                     "Button_Ok\nwait-no-popup InfoPopup within 1\n";
        }
        return steps + "wait-popup InfoPopup within 5\nexpect-text-at " + info +
               "Text_Info \"The games could not be loaded.\\nPlease sign in again.\"\n"
               "expect-page SceneLobbyPage\ntap " +
               info +
               "Button_Ok\nwait-page LoginPage within 5\nwait-text \"LOGGED OFF\" within 1\nwait 3\n"
               "expect-no-popup InfoPopup\n";
    };
    auto ran = Run(EnterLobbySteps(ADA) + notices() + EnterLobbySteps(ADA) + notices());
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string traced = TraceText();
    std::size_t signedOut = 0;
    for (std::size_t at = traced.find("signed out"); at != std::string::npos; at = traced.find("signed out", at + 1))
        ++signedOut;
    EXPECT_EQ(signedOut, 2u) << traced;
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

// A games list that fails while the sign-out is on its way (its answer too slow, given up as the
// player waits on "LOGGING OFF..."): nothing of it is told, over the banner or over the sign-in
// page that follows.
TEST_F(SessionTest, AGamesListFailingWhileTheSignOutIsOnItsWayIsNotTold)
{
    StartSession();
    Standin::Fault slow = MakeFault(Standin::FaultKind::TrickleAnswer, "/mobile/v1/games");
    slow.length = 10;
    Faults().Add(slow);
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    // The offline status is held: the sign-out waits for it.
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/users/set-status"));
    ran = Run(std::string("tap ") + LOGOUT_KEY +
              "\nwait-text \"LOGGING OFF...\" within 1\n"
              // Past the list's time-out (it went out at the sign-in), within the held status's.
              "wait 10\nexpect-no-popup InfoPopup\nexpect-text \"LOGGING OFF...\"\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().ReleaseDelays();
    ran = Run("wait-page LoginPage within 5\nwait-text \"LOGGED OFF\" within 1\nwait 3\nexpect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_NE(TraceText().find("signed out"), std::string::npos) << TraceText();
}

// What one login read is not the next one's: a player whose record was still on its way at the
// sign-out (so never read) and whose next login's record is slow is offered no phone bonus he has
// had, and is shown no balance before his own.
TEST_F(SessionTest, TheNextLoginOffersNoPhoneBonusBeforeItsOwnRecordSaysSo)
{
    constexpr const char* BO = "11000002"; // balance 3.75, has had the phone bonus
    StartSession();
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/users/find"));
    auto ran = Run(SignInSteps(BO) + "wait-page PrivacyPolicyPage\n"
                                     "tap Canvas/PrivacyPolicyPage(Clone)/Panel_Bottom/Button_Back\n"
                                     "wait-page LoginPage within 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().ReleaseDelays();
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/users/find"));
    ran = Run(SignInSteps(BO) +
              "wait-page PrivacyPolicyPage\nwait 2\n"
              "tap Canvas/PrivacyPolicyPage(Clone)/Panel_Bottom/Button_Ok\n"
              "wait-page SceneLobbyPage\nwait 1\nexpect-no-popup PhoneBonusPopup\nexpect-text-at " +
              ENTRIES + " -\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().ReleaseDelays();
    ran = Run(std::string("wait 2\nexpect-text-at ") + ENTRIES + " 375\nexpect-no-popup PhoneBonusPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
}

// A games list still on its way as the player signs out: its answer, a refusal of the ended
// token, is not told over the sign-in page.
TEST_F(SessionTest, AGamesListAnsweredAfterTheSignOutIsNotToldOverTheSignInPage)
{
    StartSession();
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/games"));
    auto ran = Run(EnterLobbySteps(ADA) + "tap " + LOGOUT_KEY + "\nwait-page LoginPage within 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().ReleaseDelays();
    ran = Run("wait 3\nexpect-page LoginPage\nexpect-no-popup InfoPopup\n" + SignInSteps(ADA) +
              "wait-page PrivacyPolicyPage within 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
}

// The token check due while the sign-out is on its way (the server ends the token as it takes the
// sign-out) does not go: no refusal of the ended token signs the player out with an error.
TEST_F(SessionTest, ATokenCheckAcrossTheSignOutShowsNoError)
{
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/logout"));
    ran = Run(std::string("tap ") + LOGOUT_KEY + "\nwait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().Add(MakeFault(Standin::FaultKind::RejectToken, "/mobile/v1/access", 1'000'000));
    // Past the check's 3 s, while the sign-out is held.
    ran = Run("wait 5\nexpect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().ReleaseDelays();
    ran = Run("wait-page LoginPage within 3\nwait 2\nexpect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_NE(TraceText().find("signed out"), std::string::npos) << TraceText();
    EXPECT_EQ(TraceText().find("refused the login token"), std::string::npos) << TraceText();
}

// A logout the server fails, from the lobby's key and from the privacy page's decline key: the
// player, still signed in, is told and stays where he was, with no "LOGGING OFF..." and no
// please-wait notice left standing; he tries again, as often as it fails, and once the server
// takes it he is signed out.
TEST_F(SessionTest, AFailedLogoutIsToldAndThePlayerSignsOutWhenHeTriesAgain)
{
    StartSession();
    const std::string info = "CanvasPopupsFront/InfoPopup(Clone)/";
    const std::string told = "wait-popup InfoPopup within 5\nexpect-text-at " + info +
                             "Text_Info \"You could not be signed out.\\nPlease try again.\"\n"
                             "expect-no-text \"LOGGING OFF...\"\nexpect-no-popup LoadingPopup\n";
    const std::string closed = "tap " + info + "Button_Ok\nwait-no-popup InfoPopup within 1\n";
    const std::string decline = "tap Canvas/PrivacyPolicyPage(Clone)/Panel_Bottom/Button_Back\n";
    struct Refusal {
        const char* name;
        Standin::FaultKind kind;
        int status;
    };
    for (const Refusal& refusal : {Refusal{"an error status", Standin::FaultKind::HttpStatus, 500},
                                   Refusal{"a refusal", Standin::FaultKind::HttpStatus, 400},
                                   Refusal{"a dropped connection", Standin::FaultKind::DropConnection, 0}}) {
        SCOPED_TRACE(refusal.name);
        Standin::Fault failing = MakeFault(refusal.kind, "/mobile/v1/logout", 2);
        failing.status = refusal.status;
        auto ran = Run(EnterLobbySteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        // Twice from the lobby.
        Faults().Add(failing);
        ran = Run(std::string("tap ") + LOGOUT_KEY + "\n" + told + "expect-page SceneLobbyPage\n" + closed + "tap " +
                  LOGOUT_KEY + "\n" + told + closed + LobbyShowsAda() + "tap " + LOGOUT_KEY +
                  "\nwait-page LoginPage within 5\nwait-text \"LOGGED OFF\" within 1\n" + SignInSteps(ADA) +
                  "wait-page PrivacyPolicyPage within 5\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        // Once from the privacy page.
        failing.count = 1;
        Faults().Add(failing);
        ran = Run(decline + told + "expect-page PrivacyPolicyPage\n" + closed + decline +
                  "wait-page LoginPage within 5\nwait-text \"LOGGED OFF\" within 1\n"
                  "expect-no-popup InfoPopup\nexpect-no-popup LoadingPopup\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}

// A notice of one login is not the next one's: a login that ends with the last games-list notice
// open (its key signs out) and then draws the notice without words of its own (a refused token)
// shows the notice's own words, and its key does nothing of the login that ended.
TEST_F(SessionTest, ANoticeDrawnAfterTheLoginEndedKeepsNothingOfIt)
{
    StartSession();
    FailTheGamesListEveryTime();
    const std::string info = "CanvasPopupsFront/InfoPopup(Clone)/";
    std::string steps = EnterLobbySteps(ADA);
    for (int notice = 0; notice < 2; ++notice) {
        steps += "wait-popup InfoPopup within 5\ntap " + info + "Button_Ok\nwait-no-popup InfoPopup within 1\n";
    }
    steps += "wait-popup InfoPopup within 5\nexpect-text-at " + info +
             "Text_Info \"The games could not be loaded.\\nPlease sign in again.\"\n";
    auto ran = Run(steps);
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Faults().Add(MakeFault(Standin::FaultKind::RejectToken, "/mobile/v1/access"));
    ran = Run("wait-page LoginPage within 5\nwait-popup InfoPopup within 1\nexpect-text-at " + info +
              "Text_Info \"Something went wrong. Please sign in again.\"\nexpect-text-at " + info +
              "Button_Ok/Text OK\ntap " + info +
              "Button_Ok\nwait 3\nexpect-page LoginPage\nexpect-no-text \"LOGGING OFF...\"\n"
              "expect-no-popup LoadingPopup\nexpect-no-popup InfoPopup\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string traced = TraceText();
    EXPECT_EQ(traced.find("signed out"), std::string::npos) << traced;
}

// Behind a front that resets every connection a request comes over: a request safe to repeat goes
// again on new connections up to its bound, and then the log says which request was given up,
// after how many sends, and why.
TEST_F(SessionTest, ARequestSafeToRepeatResetEveryTimeIsLoggedAsGivenUpAfterItsBound)
{
    const std::string certs = SourceCertificates();
    ResettingProxy front(certs + "/server.pem", certs + "/server.key", standin.server->TlsPort(),
                         std::chrono::milliseconds(300));
    SendThroughFront(standin.clientSettings, front.Port());
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    WatchTheLog();
    front.ResetEveryRequest(true);
    // The connectivity probe, a read of the server's root, goes within a second.
    ran = Run("wait-text \"THE CONNECTION TO THE SERVER HAS BEEN LOST\" within 6\n");
    front.ResetEveryRequest(false);
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string problems = LoggedProblems();
    EXPECT_NE(problems.find("GET https://127.0.0.1:" + std::to_string(front.Port()) + ": given up after it went " +
                            std::to_string(1 + Engine::HttpRequest::MAX_RESENDS) +
                            " times, the last on a new connection: "),
              std::string::npos)
        << problems;
    EXPECT_GT(front.Resets(), 1);
}

TEST_F(SessionTest, ABuiltInViewTemplateThatCannotBeReadIsALoggedErrorAndNothingCrashes)
{
    // A page made at start, a popup the sign-in draws, and a tile made from the games list.
    const char* const templates[] = {
        "Prefabs/UI/LoginPage.json",
        "Prefabs/UI/Popups/LoadingPopup.json",
        "Prefabs/UI/Elements/Element_LobbyGame.json",
    };
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    for (const char* file : templates) {
        SCOPED_TRACE(file);
        TempDirectory resources{"casino-e2e-resources"};
        std::filesystem::copy(std::filesystem::path(source ? source : ".") / "resources", resources.Path(),
                              std::filesystem::copy_options::recursive);
        std::ofstream(resources.Path() / file, std::ios::trunc) << R"({"name":"Broken","position":[1e999, 0]})";
        Casino::SessionOptions options;
        options.settings = standin.clientSettings;
        options.dataDirectory = data.Path().string();
        options.resources = resources.Path().string();
        options.headless = true;
        std::ostringstream out;
        {
            Casino::Session broken(std::move(options), out);
            ASSERT_TRUE(broken.Start().Ok());
            auto steps = Casino::ParseScript(EnterLobbySteps(ADA) + "wait 2\n", "t");
            ASSERT_TRUE(steps.Ok());
            // The steps that need the broken view fail; the session goes on and ends.
            (void)Casino::ScriptRunner(broken).Run(steps.Value());
        }
        EXPECT_NE(out.str().find("error: Loading resource"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("malformed JSON"), std::string::npos) << out.str();
    }
}

TEST_F(SessionTest, AnUnreadablePreferencesStoreKeepsTheDownloadedGamesAndCachedFiles)
{
    // A downloaded game and a cached file of an earlier run, beside a store that cannot be opened.
    const std::filesystem::path bundle = data.Path() / "files/Games/Bundles/Irrik Ozor/mainbundle_irrik-ozor";
    std::filesystem::create_directories(bundle.parent_path());
    std::ofstream(bundle) << "bundle";
    std::filesystem::create_directories(data.Path() / "files/Games/Cache");
    std::ofstream(data.Path() / "files/Games/Cache/kept") << "cached";
    std::filesystem::create_directories(data.Path() / "preferences.db");
    StartSession();
    auto ran = Run("wait-page LoginPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_TRUE(std::filesystem::exists(bundle));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "files/Games/Cache/kept"));
    EXPECT_NE(TraceText().find("error: MainApp: the preferences could not be read (cannot open "), std::string::npos)
        << TraceText();
}

TEST_F(SessionTest, AMalformedLoginAnswerFailsTheSignIn)
{
    StartSession();
    Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/mobile/v1/login"));
    auto ran = Run(SignInSteps(ADA) + "wait-text \"Client has disconnected from server\" within 3\n"
                                      "expect-page LoginPage\n"
                                      "expect-no-popup LoadingPopup\n"
                                      "wait 2\n"
                                      "expect-no-page PrivacyPolicyPage\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    // The unreadable answer is logged, and the trace shows it.
    EXPECT_NE(TraceText().find("error: /login"), std::string::npos) << TraceText();
    EXPECT_EQ(StoredBalances(ADA), ADA_STORED);
}
