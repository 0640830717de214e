// The lobby's transport against the stand-in servers over TLS, as the program runs it.

#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/network/testing/NetworkManagerTestAccess.h"

#include "LobbyTestSupport.h"
#include "StandinLobbySupport.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/net/NetManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

// The tests treat one engine step of this length as one poll: 22 such steps leave a held login
// pending and the 23rd fails it.
constexpr float POLL_FRAME = 0.6f;
const Engine::HttpHeaders JSON_HEADERS = {{"Content-Type", "application/json"}};
const std::string LOGIN_BODY =
    R"({"username":"11000001","password":"1234567","login_ip":"","platform":"android","uuid":"","created_at":0})";

// StandinHolder is the first base, so it is constructed before LobbyFixture and destroyed after
// it. UseStandin runs in the constructor, which sets up the environment before a test body can
// call StartNetwork.
class StandinTransport : public StandinHolder, public LobbyFixture {
protected:
    StandinTransport() { UseStandin(environment, engine, settled); }
    ~StandinTransport() override
    {
        standin->Faults().ReleaseDelays();
    }

    // A login as the sign-in sends it; the callback reads the answer as JSON.
    std::shared_ptr<Request> Login()
    {
        // The callback writes into the fixture's list. The failure branch returns before the
        // parse, since a failed request need not carry JSON.
        return std::make_shared<Request>("/login", [this](IRequest& r, bool failed) {
            const int status = GameClient::Get<INetworkManager>().GetResponseStatusCode(r);
            if (failed) {
                answers.push_back("failed " + std::to_string(status));
                return;
            }
            // Both the parse and at() throw on a body without result.JWT, and they do so before
            // the push, so a malformed answer leaves no "ok" entry.
            const auto body = nlohmann::json::parse(r.WWW().Text());
            // Two characters are enough to recognise a token: a JWT starts with base64url-encoded
            // JSON, and the opening {" encodes to "ey".
            answers.push_back("ok " + std::to_string(status) + " " + body.at("result").at("JWT").get<std::string>().substr(0, 2));
        });
    }

    std::vector<std::string> answers;
};

} // namespace

TEST_F(StandinTransport, ALoginTravelsOverTlsToTheRestBase)
{
    NetworkManager& network = StartNetwork();
    auto login = Login();
    network.SendWWWRequest(login, LOGIN_BODY, false, JSON_HEADERS);
    WaitUntilDone(*login);
    // The transfer is finished by now; this one poll frame is enough for the callback to have
    // filled the list.
    engine.Step(POLL_FRAME);
    EXPECT_EQ(answers, std::vector<std::string>{"ok 200 ey"});
}

TEST_F(StandinTransport, AHeldAnswerFailsAtTheTwentyThirdPoll)
{
    standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/mobile/v1/login"));
    NetworkManager& network = StartNetwork();
    network.SendWWWRequest(Login(), LOGIN_BODY, false, JSON_HEADERS);
    // Only the net is pumped here and no engine frame is stepped, so none of the 23 polls is used
    // up before the server holds the answer. The round limit keeps a request that never arrives
    // from hanging the test.
    for (int i = 0; i < 400 && standin->Faults().Held() == 0; ++i) {
        engine.Net().WaitForActivity(25);
        engine.Net().Pump();
    }
    ASSERT_EQ(standin->Faults().Held(), 1u);
    // 22 steps of 0.6 s make 13.2 s with the request still pending. The next step, at 13.8 s,
    // fails it, with status 0 because no response ever came.
    engine.StepFrames(22, POLL_FRAME);
    EXPECT_TRUE(answers.empty());
    engine.Step(POLL_FRAME);
    EXPECT_EQ(answers, std::vector<std::string>{"failed 0"});
    standin->Faults().ReleaseDelays();
}

TEST_F(StandinTransport, AServerErrorAndAMalformedAnswerBothEndInTheFailurePath)
{
    // Each fault serves one login, in the order added. The second login is therefore sent only
    // after the first is done, which pairs the 500 with the first and the malformed body with the
    // second.
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/login", 500));
    standin->Faults().Add(MakeFault(Standin::FaultKind::MalformedBody, "/mobile/v1/login"));
    NetworkManager& network = StartNetwork();
    auto first = Login();
    auto second = Login();
    network.SendWWWRequest(first, LOGIN_BODY, false, JSON_HEADERS);
    WaitUntilDone(*first);
    network.SendWWWRequest(second, LOGIN_BODY, false, JSON_HEADERS);
    WaitUntilDone(*second);
    // The capture starts after both transfers, so it covers the single step in which both answers
    // are handled.
    Engine::LogCapture log;
    engine.Step(POLL_FRAME);
    EXPECT_EQ(answers, (std::vector<std::string>{"failed 500", "failed 200"}));
    EXPECT_TRUE(LogContains(log, "could not be handled", Engine::LogLevel::Error));
    // Failed requests must leave the pending list too, including the one whose body could not be
    // read.
    EXPECT_EQ(NetworkManagerTestAccess::PendingRequestCount(network), 0u);
}

TEST_F(StandinTransport, TheProbeReachesTheServerRootAndALossStartsTheCountdown)
{
    NetworkManager& network = StartNetwork();
    // Small frames give the probe up to 4 s of engine time to be answered.
    for (int i = 0; i < 400 && !network.IsConnected(); ++i) {
        engine.Step(0.01f);
    }
    ASSERT_TRUE(network.IsConnected());
    // The probe asked the server's root.
    EXPECT_TRUE(standin->State().With([](Standin::StateData& d) {
        return std::any_of(d.received.begin(), d.received.end(),
                           [](const Standin::ReceivedRequest& r) { return r.method == "GET" && r.path == "/"; });
    }));

    // The fault is set on the root path, which the probe asks, and not on the login path. The loop
    // then allows 800 x 0.05 = 40 s of engine time for the loss to be noticed.
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/", 503));
    for (int i = 0; i < 800 && network.IsConnected(); ++i) {
        engine.Step(0.05f);
    }
    EXPECT_FALSE(network.IsConnected());
    // The loop stops at the step that loses the connection, so the banner still shows the start of
    // the countdown.
    EXPECT_EQ(ReconnectBanner(), "10");
}

TEST_F(StandinTransport, ABundleDownloadsWithProgressAndAMissingOneEndsInAnError)
{
    const std::string bytes(250000, 'b');
    standin->PutBundleFile("irrikozor", "databundle", bytes);
    NetworkManager& network = StartNetwork();
    const std::string root = Server().GetServerRoot() + "/krelvanti/bundles/android/";
    std::vector<float> progress;
    std::vector<std::string> results;
    std::size_t received = 0;
    // Both callbacks write into locals of this test, so the loop below keeps stepping until a
    // result is in.
    network.SendGetRequestAsync(
        root + "irrikozor/databundle", [&](float p) { progress.push_back(p); },
        [&](RequestResult r, const std::vector<std::uint8_t>& body) {
            results.push_back(r == RequestResult::SUCCESS ? "SUCCESS" : "ERROR");
            received = body.size();
            EXPECT_TRUE(std::equal(body.begin(), body.end(), bytes.begin()));
        });
    for (int i = 0; i < 400 && results.empty(); ++i) {
        engine.Step(0.01f);
    }
    EXPECT_EQ(results, std::vector<std::string>{"SUCCESS"});
    EXPECT_EQ(received, bytes.size());
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // A null progress callback is passed here. The received count still holds 250000 from the
    // first download, so the final 0 shows that the error callback ran with an empty body.
    network.SendGetRequestAsync(root + "nosuchgame/databundle", nullptr,
                                [&](RequestResult r, const std::vector<std::uint8_t>& body) {
                                    results.push_back(r == RequestResult::SUCCESS ? "SUCCESS" : "ERROR");
                                    received = body.size();
                                });
    // The first result is still in the list, so the second request is finished when there are two.
    for (int i = 0; i < 400 && results.size() < 2; ++i) {
        engine.Step(0.01f);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"SUCCESS", "ERROR"}));
    EXPECT_EQ(received, 0u);
}
