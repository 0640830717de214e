// Sessions over a network that is slow to answer, resets connections and cuts answers: no frame
// waits on a request, and a read the server may get twice goes again on a new connection, a
// bounded number of times, before the player is told anything.

#include "ResettingProxy.h"
#include "SlotGameTest.h"

#include "lobby/core/games/GamesManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "tools/standin/Faults.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

using namespace Casino::Testing;

namespace {

constexpr const char* LOST_BANNER = "THE CONNECTION TO THE SERVER HAS BEEN LOST";

std::size_t Occurrences(const std::string& text, const std::string& line)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
    return count;
}

} // namespace

// The size probe of the game's data bundle (a HEAD) is held by the server: the frames go on under
// the loading popup, nothing of the game loads meanwhile, and the game opens once the probe has its
// answer (the popup's size is the bundle's) or once it ends at its time limit (0 MB).
TEST_F(SlotGameTest, AHeldSizeProbeLeavesTheFramesGoingUnderTheLoadingPopup)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    const auto bundleBytes = static_cast<double>(std::filesystem::file_size(bundles.Path() / "irrikozor/databundle"));
    const double bundleMegabytes = std::nearbyint(bundleBytes / 1024.0 / 1024.0 * 100.0) / 100.0;
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the probe is answered" : "the probe ends at its time limit");
        Standin::Fault held;
        held.kind = Standin::FaultKind::Delay;
        held.path = "/krelvanti/bundles/android/irrikozor/databundle";
        held.wholePath = true;
        held.method = "HEAD";
        Faults().Add(held);
        ASSERT_TRUE(TapTile("Irrik Ozor").Ok()) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return Faults().Held() == 1; })) << TraceText();
        const double heldAt = session->GetEngine().GetTime().RealtimeSinceStartup();
        for (int frame = 0; frame < 30; ++frame) session->Frame();
        EXPECT_GT(session->GetEngine().GetTime().RealtimeSinceStartup(), heldAt) << "the frames go on";
        ran = Run("expect-popup LoadingPopup\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        EXPECT_EQ(Faults().Held(), 1u) << "the probe is still held";
        EXPECT_EQ(Game(), nullptr) << "nothing of the game loads before the probe ends";
        EXPECT_NE(states.GetAppState(), Lobby::AppState::GAME);
        if (answered) Faults().ReleaseDelays();
        ASSERT_TRUE(FramesUntilItComes([&] { return states.GetAppState() == Lobby::AppState::GAME && Game(); }))
            << TraceText();
        // The size the loading popup showed beside the game's progress.
        const std::string seen = TraceText();
        const std::size_t line = seen.rfind("game loading ");
        ASSERT_NE(line, std::string::npos) << seen;
        const std::size_t of = seen.find(" of ", line);
        EXPECT_EQ(seen.substr(of + 4, seen.find(" MB", of) - of - 4),
                  fmt::format("{}", answered ? bundleMegabytes : 0.0))
            << seen.substr(line, 80);
        Faults().ReleaseDelays();
        ASSERT_TRUE(LeaveGame("Tarvolim.IrrikOzor.MainApp")) << TraceText();
        (void)ClosePhoneBonusOffer();
    }
}

namespace {

// The lobby's reads, each as the front sees its request line: the connectivity probe, the route
// lookup, the token check, the global configuration, the online status, the user record, the
// jackpots, the wheel, the messages and the games list.
constexpr const char* LOBBY_READS[] = {
    "GET / ",
    "POST /krelvanti/backend/help-backend.php",
    "GET /mobile/v1/access",
    "GET /mobile/v1/global-config",
    "POST /mobile/v1/users/set-status",
    "GET /mobile/v1/users/find/",
    "GET /mobile/v1/users/jackpots",
    "GET /mobile/v1/users/wheel",
    "GET /mobile/v1/messages",
    "GET /mobile/v1/games",
};

struct FrontCase {
    const char* name;
    int lost;       // times in a row each read's request is lost
    int handshakes; // new connections reset in their handshake after each loss
};

void PrintTo(const FrontCase& c, std::ostream* out) { *out << c.name; }

class LobbyReadsThroughALosingFront : public SlotGameTest, public ::testing::WithParamInterface<FrontCase> {};

// The reads made once at the sign-in.
bool MadeAtTheSignIn(std::string_view read)
{
    return read.starts_with("POST") || read.ends_with("/access") || read.ends_with("/global-config") ||
           read.ends_with("/games");
}

} // namespace

// Every read of the lobby meets a front that loses its request (resets the connection it came
// over, kept or new, as it comes), once or twice in a row, or loses it and then resets the next new
// connections in their TLS handshake: each is answered, on a new connection, with no word to the
// player, and the online status reaches the server. With handshake resets the reads meet the front
// one at a time (the route lookup at the sign-in, then each read of the lobby in turn), so that
// none meets another's resets beside its own.
TEST_P(LobbyReadsThroughALosingFront, EachIsAnsweredWithoutAWord)
{
    const FrontCase& c = GetParam();
    const std::string certs = SourceCertificates();
    ResettingProxy front(certs + "/server.pem", certs + "/server.key", standin.server->TlsPort(),
                         std::chrono::milliseconds(300));
    SendThroughFront(standin.clientSettings, front.Port());
    // The route lookup names the cashier host as the player reaches it: through the front.
    standin.server->State().With([&](Standin::StateData& d) {
        d.backendRoutes["11"] = standin.clientSettings.server11Domain;
        d.backendRoutes["22"] = standin.clientSettings.server22Domain;
    });
    const bool oneAtATime = c.handshakes > 0;
    std::vector<std::string> armed;
    for (const char* read : LOBBY_READS) {
        if (!oneAtATime || std::string_view(read).starts_with("POST /krelvanti")) {
            front.LoseRequestsOf(read, c.lost, c.handshakes);
            armed.emplace_back(read);
        }
    }
    StartSession();
    WatchTheLog();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 3\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    if (oneAtATime) {
        auto& player = Lobby::GameClient::Get<Lobby::IPlayerManager>();
        for (const char* read : LOBBY_READS) {
            if (MadeAtTheSignIn(read)) continue;
            front.LoseRequestsOf(read, c.lost, c.handshakes);
            armed.emplace_back(read);
            // The probe goes every second by itself; the wallet's reads go together.
            if (std::string_view(read) != "GET / ") player.UpdateWalletData();
            ASSERT_TRUE(FramesUntilItComes([&] { return front.Lost(read) == c.lost; })) << read;
            ran = Run("wait 3\n");
            ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
        }
    }
    const std::string traced = TraceText();
    EXPECT_EQ(traced.find(LOST_BANNER), std::string::npos) << traced;
    EXPECT_EQ(traced.find("Client has disconnected from server"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("could not be read"), std::string::npos) << traced;
    ran = Run(std::string("expect-text-at ") + ENTRIES + " 5000\nexpect-no-popup InfoPopup\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << traced;
    EXPECT_FALSE(Lobby::GameClient::Get<Lobby::IGamesManager>().GamesList().empty());
    const bool online = standin.server->State().With([](Standin::StateData& d) {
        for (const Standin::Player& p : d.players) {
            if (p.accessCode == ADA) return p.online;
        }
        return false;
    });
    EXPECT_TRUE(online) << "the online status reached the server";
    for (const std::string& read : armed) {
        EXPECT_EQ(front.Lost(read), c.lost) << read << " met the front's loss";
    }
    if (oneAtATime) {
        EXPECT_GE(front.HandshakesReset(), c.handshakes);
    }
    const std::string problems = LoggedProblems();
    EXPECT_EQ(problems.find("given up"), std::string::npos) << problems;
}

INSTANTIATE_TEST_SUITE_P(Faults, LobbyReadsThroughALosingFront,
                         ::testing::Values(FrontCase{"LostOnce", 1, 0}, FrontCase{"LostTwiceInARow", 2, 0},
                                           FrontCase{"LostThenAHandshakeReset", 1, 1},
                                           FrontCase{"LostThenTwoHandshakesReset", 1, 2}),
                         [](const ::testing::TestParamInfo<FrontCase>& param) {
                             return std::string(param.param.name);
                         });

// A main bundle download cut by a reset in its middle is tried again: the game opens after two
// cuts in a row (one cut every time tells the player, see the start failures).
TEST_F(SlotGameTest, AMainBundleDownloadCutInItsMiddleIsTriedAgain)
{
    ServeIrrikOzorBundles();
    Standin::Fault cut;
    cut.kind = Standin::FaultKind::CutAnswer;
    cut.path = "/krelvanti/bundles/android/irrikozor/mainbundle";
    cut.wholePath = true;
    cut.length = std::filesystem::file_size(bundles.Path() / "irrikozor/mainbundle") / 2;
    cut.count = 2;
    Faults().Add(cut);
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(TapTile("Irrik Ozor").Ok()) << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    ASSERT_TRUE(FramesUntilItComes([&] { return states.GetAppState() == Lobby::AppState::GAME && Game(); }))
        << TraceText();
    EXPECT_EQ(Faults().Pending(), 0u);
    const std::string traced = TraceText();
    EXPECT_EQ(traced.find("could not be loaded"), std::string::npos) << traced;
}

// A user record whose answer is cut in its middle is asked again at once: the lobby shows the
// balance, and the player is told nothing; one cut every time is told, after its bound.
TEST_F(SlotGameTest, AUserRecordCutInItsMiddleIsAskedAgain)
{
    Standin::Fault cut;
    cut.kind = Standin::FaultKind::CutAnswer;
    cut.path = "/mobile/v1/users/find/";
    cut.length = 40;
    cut.count = 2;
    Faults().Add(cut);
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 2\n" + std::string("expect-text-at ") + ENTRIES + " 5000\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(Faults().Pending(), 0u);
    const std::string traced = TraceText();
    EXPECT_EQ(traced.find("The balance could not be read"), std::string::npos) << traced;
    EXPECT_EQ(Occurrences(traced, "popup InfoPopup"), 0u) << traced;
}
