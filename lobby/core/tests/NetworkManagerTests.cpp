/*
 * Runs the lobby's NetworkManager against HTTP and TLS servers inside the test process: polled
 * requests, downloads, the end of a login, and the connectivity probe with its reconnect
 * countdown. Server handlers run on threads of their own, while callbacks are checked as the test
 * steps frames, so a test first waits for an answer on the wire and then steps the engine to have
 * it handled. Three clocks are kept apart: frame time drives polls and countdown, a manual wall
 * clock measures a probe, and real time passes only while waiting on sockets. Probe settings must
 * be in place before StartNetwork, because the first probe follows from it.
 */
#include "lobby/core/Constants.h"
#include "lobby/core/games/BundleDownloader.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/network/testing/NetworkManagerTestAccess.h"
#include "lobby/core/services/IAppStateManager.h"

#include "LobbyTestSupport.h"

#include "bridge/GameHolderTool.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/core/tests/ManualWallClock.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/net/NetSettle.h"
#include "engine/net/testing/NetTestAccess.h"
#include "engine/net/tests/RawServer.h"
#include "engine/net/tests/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <unistd.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

// One frame of this length is one poll of the 0.5 s timer (its count goes below zero every frame).
constexpr float POLL_FRAME = 0.6f;

// Gives each test a server with one route for each kind of answer: good, refused, held back, cut
// off or oversized. The gates let a test decide when a held request is answered, and the atomics
// let it change the probe's behaviour while the server is running.
class Network : public LobbyFixture {
protected:
    Network()
    {
        settled.AddSource(Engine::Testing::HeldBy({&slowGate, &probeGate}));
        auto& s = server.server;
        // One request per connection, so that stopping the server never waits on a kept-alive one.
        s.set_keep_alive_max_count(1);
        // Zero seconds and 200000 microseconds: the server gives up on a silent connection after
        // 0.2 s.
        s.set_read_timeout(0, 200000);
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("{\"status\":true}", "application/json"); });
        s.Get("/bad", [](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            res.set_content("bad body", "text/plain");
        });
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads, so both lists are written, and later read,
            // under the mutex.
            std::lock_guard lock(mutex);
            methods.push_back(req.method);
            bodies.push_back(req.body);
            res.set_content("echo", "text/plain");
        };
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            slowGate.Hold(req);
            res.set_content("late", "text/plain");
        });
        s.Get("/probe", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the gate, so a test can tell that a probe has arrived even when it is
            // never answered.
            ++probes;
            if (probeHangs) probeGate.Hold(req);
            // Read after the gate: a held probe gets the status that is set at the time of its
            // release.
            res.status = probeStatus;
        });
        s.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'z'), "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Announces 300000 bytes, sends 100000, then drops the connection.
            res.set_content_provider(300000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         const std::string part(100000, 'c');
                                         // The second call comes with offset 100000 and returns
                                         // false, which makes the server drop the connection with
                                         // 200000 bytes still owed.
                                         return offset == 0 && sink.write(part.data(), part.size());
                                     });
        });
        s.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            // One byte more than the limit for small answers, so it gets through only where the
            // download limit applies instead.
            res.set_content(std::string(Engine::HttpRequest::SMALL_ANSWER_LIMIT + 1, 'l'), "application/octet-stream");
        });
        server.Start();

        // Two spellings of the same host give two distinct domains that lead to one server.
        environment.server.server11Domain = "http://127.0.0.1:" + std::to_string(server.Port());
        environment.server.server22Domain = "http://localhost:" + std::to_string(server.Port());
        environment.server.probeUrl = server.Url("/probe");
        auto clock = std::make_unique<Engine::ManualWallClock>();
        // The engine takes ownership in the next line; this raw pointer is kept so that the tests
        // can move the clock.
        wallClock = clock.get();
        engine.SetWallClock(std::move(clock));
        // The event is shared by all tests of the process, so handlers left by an earlier test
        // would be called in this one.
        Tarvolim::Ondrith::Common::GameHolderTool::GameActionEvent().Clear();
    }
    ~Network() override
    {
        // Ends the probe and the downloads first, so that the server is not left waiting on them.
        GameClient::DisposeInstance();
        // A handler still waiting at a gate would hold its server thread, so both gates open
        // before the members are destroyed.
        slowGate.Open();
        probeGate.Open();
        // Handlers added by a test capture its local variables, which no longer exist at this
        // point.
        Tarvolim::Ondrith::Common::GameHolderTool::GameActionEvent().Clear();
    }

    // Waits for the probe in flight to end on the wire; no frame runs.
    void WaitForProbeAnswer(NetworkManager& network, int count)
    {
        // At most 400 waits of 25 ms, about ten seconds. The count rises when a probe arrives, not
        // when it is answered.
        for (int i = 0; i < 400 && probes.load() < count; ++i) {
            engine.Net().WaitForActivity(25);
            engine.Net().Pump();
        }
        ASSERT_GE(probes.load(), count);
        // Up to 200 ms more for the answer to travel back. A probe held at the gate simply stays
        // unanswered here.
        for (int i = 0; i < 40; ++i) {
            engine.Net().WaitForActivity(5);
            engine.Net().Pump();
        }
        (void)network;
    }
    // Builds a request that records each of its callbacks as one line, such as "ok 200 echo", or
    // "failed 0 " with nothing after the space when no answer came. Lines go to `answers` unless a
    // log is given, and that log must outlive the request.
    std::shared_ptr<SelfRequest> Make(const std::string& path, std::vector<std::string>* log = nullptr)
    {
        return std::make_shared<SelfRequest>(server.Url(path), [this, log](IRequest& r, bool failed) {
            const int status = GameClient::Get<INetworkManager>().GetResponseStatusCode(r);
            (log ? *log : answers).push_back(fmt::format("{} {} {}", failed ? "failed" : "ok", status, r.WWW().Text()));
        });
    }

    // Declared before the server: they outlive its threads, which may still be waking from them.
    Engine::Testing::Gate slowGate;
    Engine::Testing::Gate probeGate;
    Engine::Testing::TestServer server;
    // Atomic because the test's thread and the server's threads both use these three.
    std::atomic<int> probes{0};
    std::atomic<int> probeStatus{200};
    std::atomic<bool> probeHangs{false};
    std::mutex mutex;
    std::vector<std::string> methods;
    std::vector<std::string> bodies;
    std::vector<std::string> answers;
    // Not owned: the engine holds the clock.
    Engine::ManualWallClock* wallClock = nullptr;
};

} // namespace

TEST_F(Network, AnAnswerReachesItsCallbackAtTheFirstPollAfterIt)
{
    NetworkManager& network = StartNetwork();
    auto request = Make("/ok");
    network.SendWWWRequest(request, {});
    WaitUntilDone(*request);
    // The answer is complete on the wire, yet no callback has run; that is left to the poll in the
    // next frame.
    EXPECT_TRUE(answers.empty());
    engine.Step(POLL_FRAME);
    EXPECT_EQ(answers, std::vector<std::string>{"ok 200 {\"status\":true}"});
    EXPECT_EQ(NetworkManagerTestAccess::PendingRequestCount(network), 0u);
}

TEST_F(Network, ARequestWithNoAnswerFailsAtItsTwentyThirdPoll)
{
    NetworkManager& network = StartNetwork();
    network.SendWWWRequest(Make("/slow"), {});
    // Each frame of 0.6 s is longer than the 0.5 s timer, so 22 frames are exactly 22 polls.
    for (int poll = 1; poll <= 22; ++poll) engine.Step(POLL_FRAME);
    EXPECT_TRUE(answers.empty());
    engine.Step(POLL_FRAME);
    // Status 0 and an empty text: the request ended without any answer.
    EXPECT_EQ(answers, std::vector<std::string>{"failed 0 "});
    slowGate.Open();
    // The late answer arrives now, and further polls must not call the request back a second time.
    for (int i = 0; i < 5; ++i) engine.Step(POLL_FRAME);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Network, AnAnswerThatArrivesJustBeforeTheTwentyThirdPollStillCountsAsTimedOut)
{
    NetworkManager& network = StartNetwork();
    auto request = Make("/slow");
    network.SendWWWRequest(request, {});
    for (int poll = 1; poll <= 22; ++poll) engine.Step(POLL_FRAME);
    slowGate.Open();
    WaitUntilDone(*request);
    // The answer is already there, but at the twenty-third poll the count of polls decides before
    // the answer is looked at.
    engine.Step(POLL_FRAME);
    ASSERT_EQ(answers.size(), 1u);
    // Only the verdict is compared, since the late answer's status and text are not what is being
    // tested.
    EXPECT_EQ(answers[0].substr(0, 6), "failed");
}

TEST_F(Network, AnHttpErrorFailsWithItsBodyReadable)
{
    NetworkManager& network = StartNetwork();
    auto request = Make("/bad");
    network.SendWWWRequest(request, {});
    WaitUntilDone(*request);
    engine.Step(POLL_FRAME);
    // The error status makes it a failure, but the callback can still read the server's
    // explanation.
    EXPECT_EQ(answers, std::vector<std::string>{"failed 400 bad body"});
}

TEST_F(Network, AnEmptyBodySendsAGetAndAnyOtherAPostInAscii)
{
    NetworkManager& network = StartNetwork();
    struct Case {
        const char* json;
        const char* method;
        const char* body;
    };
    // A body of white space only counts as empty. In the last case each character outside ASCII
    // becomes one question mark, however many bytes it has: the two bytes c3 ab and the three
    // bytes e2 82 ac each give a single "?".
    const Case cases[] = {{"", "GET", ""}, {"  \n", "GET", ""}, {"{\"a\":1}", "POST", "{\"a\":1}"},
                          {"{\"n\":\"Zo\xc3\xab \xe2\x82\xac\"}", "POST", "{\"n\":\"Zo? ?\"}"}};
    for (const Case& c : cases) {
        auto request = Make("/echo");
        network.SendWWWRequest(request, c.json, false, {{"Content-Type", "application/json"}});
        // Waiting for each request keeps the server's lists in the order of the cases, which the
        // comparison by index relies on.
        WaitUntilDone(*request);
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(methods.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(methods[i], cases[i].method);
        EXPECT_EQ(bodies[i], cases[i].body);
    }
}

TEST_F(Network, ARestRequestIsBuiltOnTheDomainsRestBase)
{
    NetworkManager& network = StartNetwork();
    // A port where nothing listens: only the address matters here.
    Server().SetServerDomain("http://127.0.0.1:9");
    auto request = std::make_shared<Request>("/login", [](IRequest&, bool) {});
    network.SendWWWRequest(request, {});
    // Three things happen to the address: http becomes https, the port is kept, and /mobile/v1
    // goes in before the path.
    EXPECT_EQ(Engine::NetTestAccess::Sent(request->WWW()).url, "https://127.0.0.1:9/mobile/v1/login");
}

TEST_F(Network, ARequestSentFromACallbackIsFirstPolledAtTheNextTick)
{
    NetworkManager& network = StartNetwork();
    std::shared_ptr<SelfRequest> inner = Make("/slow");
    auto outer = std::make_shared<SelfRequest>(server.Url("/ok"), [&](IRequest&, bool) {
        // Sent while the manager is going through its pending requests, so adding to them must not
        // disturb that pass.
        GameClient::Get<INetworkManager>().SendWWWRequest(inner, {});
    });
    network.SendWWWRequest(outer, {});
    WaitUntilDone(*outer);
    engine.Step(POLL_FRAME);
    // Unanswered, it fails at its twenty-third poll: the twenty-third tick after the one that sent it.
    for (int poll = 1; poll <= 22; ++poll) engine.Step(POLL_FRAME);
    EXPECT_TRUE(answers.empty());
    engine.Step(POLL_FRAME);
    EXPECT_EQ(answers, std::vector<std::string>{"failed 0 "});
    slowGate.Open();
}

TEST_F(Network, AnAnswerItsCallbackCannotReadLeavesThroughTheFailurePathAndTheOthersGoOn)
{
    NetworkManager& network = StartNetwork();
    std::vector<std::string> seen;
    auto unreadable = std::make_shared<SelfRequest>(server.Url("/ok"), [&](IRequest&, bool failed) {
        seen.push_back(failed ? "failure path" : "answer");
        // Throws on the first call only; the second call, with `failed` set, returns normally and
        // lets the request end.
        if (!failed) throw std::runtime_error("not the expected JSON");
    });
    auto other = Make("/ok");
    network.SendWWWRequest(unreadable, {});
    network.SendWWWRequest(other, {});
    WaitUntilDone(*unreadable);
    WaitUntilDone(*other);
    Engine::LogCapture log;
    engine.Step(POLL_FRAME);
    // The same request is called twice: once with the answer it cannot read, then once as failed.
    EXPECT_EQ(seen, (std::vector<std::string>{"answer", "failure path"}));
    EXPECT_EQ(answers, std::vector<std::string>{"ok 200 {\"status\":true}"});
    EXPECT_TRUE(LogContains(log, "not the expected JSON", Engine::LogLevel::Error));
    // Neither request is left pending, so the one that threw is not tried again at the next poll.
    EXPECT_EQ(NetworkManagerTestAccess::PendingRequestCount(network), 0u);
}

// The end of a login: what each of the network's requests becomes, by the token it goes with
// and where it stands when the login ends.
TEST_F(Network, ALoginThatEndsDropsItsRequestsAndSendsNoneAfterItsLast)
{
    NetworkManager& network = StartNetwork();
    // The Authorization header is what ties a request to a login; the five requests below differ
    // in their token or in how far they have come.
    const Engine::HttpHeaders ended = {{"Authorization", "token-a"}};
    const Engine::HttpHeaders other = {{"Authorization", "token-b"}};
    std::vector<std::string> seen;
    auto request = [&](const std::string& name, const std::string& path) {
        return std::make_shared<SelfRequest>(server.Url(path), [&seen, name](IRequest&, bool failed) {
            seen.push_back(name + (failed ? " failed" : " answered"));
        });
    };
    auto answered = request("answered, not yet polled", "/ok");
    auto held = request("on its way", "/slow");
    auto queued = request("sent since the last poll", "/echo");
    auto another = request("of another login", "/ok");
    auto untokened = request("without a token", "/ok");
    network.SendWWWRequest(answered, ended);
    network.SendWWWRequest(held, ended);
    network.SendWWWRequest(another, other);
    network.SendWWWRequest(untokened, {});
    WaitUntilDone(*answered);
    // Much shorter than the poll timer, so the answered request is still without its callback
    // afterwards, and what is sent next is newer than what this frame has seen.
    engine.Step(0.01f);
    network.SendWWWRequest(queued, "{}", false, ended);
    Engine::LogCapture log;
    // The sign-out, its login's last request: it goes, the others of its login go no further.
    auto last = request("the sign-out", "/echo");
    // The login ends as soon as this request is sent, not when it is answered: the request made
    // right after it is already refused.
    last->SetEndsItsSession(true);
    network.SendWWWRequest(last, "{}", false, ended);
    auto after = request("sent after the end", "/ok");
    network.SendWWWRequest(after, ended);
    EXPECT_FALSE(after->WWW().Valid()) << "not sent";
    EXPECT_TRUE(LogContains(log, server.Url("/ok") + ": not sent, its login has ended", Engine::LogLevel::Warning));
    // Lets the server answer the held request, to show that even then its callback stays silent.
    slowGate.Open();
    // The requests of the ended login are not waited for; only these three still lead to a
    // callback.
    for (const auto* r : {last.get(), another.get(), untokened.get()}) WaitUntilDone(*r);
    engine.StepFrames(3, POLL_FRAME);
    // The order of the callbacks is left open; what counts is that exactly these three came.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"of another login answered", "the sign-out answered",
                                              "without a token answered"}));
    EXPECT_TRUE(held->WWW().IsDone() && held->WWW().IsNetworkError()) << "aborted";
    EXPECT_EQ(NetworkManagerTestAccess::PendingRequestCount(network), 0u);
    // A sign-out that did not go through, or a login with the same token, opens it again.
    network.OpenSession("token-a");
    auto again = request("sent once it opened again", "/ok");
    network.SendWWWRequest(again, ended);
    WaitUntilDone(*again);
    engine.Step(POLL_FRAME);
    EXPECT_EQ(seen.back(), "sent once it opened again answered");
}

TEST_F(Network, PendingRequestsNeverCallBackAfterDispose)
{
    NetworkManager& network = StartNetwork();
    auto request = Make("/ok");
    network.SendWWWRequest(request, {});
    WaitUntilDone(*request);
    // Disposed between the answer and its poll, the moment at which a callback would otherwise be
    // due.
    GameClient::DisposeInstance();
    engine.StepFrames(3, POLL_FRAME);
    EXPECT_TRUE(answers.empty());
}

TEST_F(Network, ADownloadReportsProgressAndEndsWithItsBytesOrAnError)
{
    NetworkManager& network = StartNetwork();
    std::vector<float> progress;
    std::vector<std::string> results;
    auto record = [&](RequestResult r, const std::vector<std::uint8_t>& bytes) {
        // The byte count is recorded too, because a failed download must hand over an empty
        // buffer.
        results.push_back(fmt::format("{} {}", r == RequestResult::SUCCESS ? "SUCCESS" : "ERROR", bytes.size()));
    };
    network.SendGetRequestAsync(server.Url("/file"), [&](float p) { progress.push_back(p); }, record);
    // A null progress callback is allowed, here on a download that fails.
    network.SendGetRequestAsync(server.Url("/missing"), nullptr, record);
    for (int i = 0; i < 400 && results.size() < 2; ++i) {
        engine.Step(0.01f);
    }
    ASSERT_EQ(results.size(), 2u);
    // Either download may end first, so the results are sorted before they are compared.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"ERROR 0", "SUCCESS 300000"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // Progress never runs backwards, and its last report is the full 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    engine.StepFrames(10, 0.01f);
    EXPECT_EQ(results.size(), 2u) << "each ends once";
}

TEST_F(Network, ADownloadMayBeAsLongAsTheDownloadLimitAndNoLonger)
{
    NetworkManager& network = StartNetwork();
    struct Case { const char* name; const char* path; std::uint64_t limit; const char* result; };
    // The limit is inclusive: 300000 bytes pass under a limit of 300000 and fail under 299999. The
    // first row shows that the limit for small answers does not hold for downloads.
    const Case cases[] = {
        {"longer than any REST answer", "/large", Engine::NetSettings::DEFAULT_DOWNLOAD_LIMIT, "SUCCESS"},
        {"exactly the limit", "/file", 300000, "SUCCESS"},
        {"one byte past the limit", "/file", 299999, "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the request of each case, as every row brings its own limit.
        engine.Net().SetDownloadLimit(c.limit);
        std::string result;
        network.SendGetRequestAsync(server.Url(c.path), nullptr, [&](RequestResult r, const std::vector<std::uint8_t>&) {
            result = r == RequestResult::SUCCESS ? "SUCCESS" : "ERROR";
        });
        for (int i = 0; i < 400 && result.empty(); ++i) {
            engine.Step(0.01f);
        }
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(Network, ADownloadThatGetsNoByteForThirtySecondsFails)
{
    NetworkManager& network = StartNetwork();
    std::string result;
    network.SendGetRequestAsync(server.Url("/slow"), nullptr, [&](RequestResult r, const std::vector<std::uint8_t>&) {
        result = r == RequestResult::SUCCESS ? "SUCCESS" : "ERROR";
    });
    Engine::LogCapture log;
    // The route sends no byte at all. The wait is counted in frame time: 29 steps of one second
    // take hardly any real time, and the manual wall clock is not moved.
    for (int second = 0; second < 29; ++second) engine.Step(1.0f);
    // An empty result means that the callback has not run yet.
    EXPECT_EQ(result, "");
    engine.StepFrames(3, 1.0f);
    EXPECT_EQ(result, "ERROR");
    EXPECT_TRUE(LogContains(log, "Transfer stalled: no data for 30 seconds")) << LogText(log);
}

TEST_F(Network, ADownloadToAFileLeavesTheWholeAnswerThereOrNoFile)
{
    NetworkManager& network = StartNetwork();
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("download-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    struct Case {
        const char* path;
        RequestResult result;
        std::uintmax_t size;
    };
    const Case cases[] = {
        {"/file", RequestResult::SUCCESS, 300000},
        {"/cut", RequestResult::ERROR, 0},
        {"/missing", RequestResult::ERROR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case writes to the same path. The file left by the successful first case must
        // therefore be gone after the cut download, and not remain as if it were the new answer.
        const std::filesystem::path file = dir / "answer.download";
        std::optional<RequestResult> result;
        Engine::LogCapture log;
        network.DownloadFileAsync(server.Url(c.path), file, nullptr, [&](RequestResult r) { result = r; });
        for (int i = 0; i < 400 && !result; ++i) {
            engine.Step(0.01f);
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.result);
        std::error_code ec;
        // After a failure there is no file at all, not even the 100000 bytes that did arrive from
        // the cut answer.
        EXPECT_EQ(std::filesystem::exists(file), c.result == RequestResult::SUCCESS);
        if (c.result == RequestResult::SUCCESS) {
            EXPECT_EQ(std::filesystem::file_size(file, ec), 300000u);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Network, AMainBundleStreamsToItsFileAndAFailedDownloadKeepsTheStoredOne)
{
    const std::string certs = Engine::Testing::TestCertificates();
    // A server of its own, since the fixture's speaks plain HTTP and the downloader asks over TLS.
    Engine::Testing::TestServer tls(certs + "/server.pem", certs + "/server.key");
    tls.server.set_keep_alive_max_count(1);
    tls.server.Get("/bundle/(\\w+)", [](const httplib::Request& req, httplib::Response& res) {
        if (req.matches[1] == "cut") {
            res.set_content_provider(300000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         const std::string part(100000, 'c');
                                         return offset == 0 && sink.write(part.data(), part.size());
                                     });
            return;
        }
        // The bundle is filled with the first letter of its name, so its content tells which
        // download it came from.
        res.set_content(std::string(300000, req.matches[1].str().front()), "application/octet-stream");
    });
    tls.Start();
    // The test authority has to be set before the download, or the handshake with this server
    // would be refused.
    engine.Net().SetCaFile(certs + "/ca.pem");
    NetworkManager& network = StartNetwork();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bundles-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    BundleDownloader downloader(network, root.string() + "/");
    MiniGameInfo info;
    info.gameName = "Irrik Ozor";
    info.gameID = "1";
    info.unique_code = "irrik-ozor";
    // Runs one download to its end and returns the stored game, or nothing on failure. `previous`
    // names the directories of the copies already stored.
    auto download = [&](const std::string& name, std::vector<std::string> previous) {
        // Plain http as the cashier names it; the downloader asks for it over TLS.
        info.androidBundleFileURL = "http://127.0.0.1:" + std::to_string(tls.Port()) + "/bundle/" + name;
        std::optional<RequestResult> result;
        std::optional<Game> stored;
        downloader.DownloadGame(info, std::move(previous), nullptr, [&](RequestResult r, const std::optional<Game>& g) {
            result = r;
            stored = g;
        });
        for (int i = 0; i < 400 && !result; ++i) {
            engine.Step(0.01f);
        }
        EXPECT_TRUE(result);
        return stored;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Lists the files lying directly in the root. Stored bundles sit in directories below it, so
    // any name found here is left over from a download.
    auto leftovers = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        }
        return names;
    };

    const auto first = download("a", {});
    ASSERT_TRUE(first);
    EXPECT_EQ(read(first->gameInfo.assetBundleFileName), std::string(300000, 'a'));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    Engine::LogCapture log;
    // The connection drops after 100000 of 300000 bytes while the first bundle is passed as the
    // previous one, so replacing it too early would show in the next check.
    EXPECT_FALSE(download("cut", {first->pathToGameDirectory}));
    EXPECT_EQ(read(first->gameInfo.assetBundleFileName), std::string(300000, 'a')) << "the stored bundle stays";
    EXPECT_EQ(leftovers(), std::vector<std::string>{}) << "no part of the failed download stays";
    // The device listing agrees with the disk: one game, neither lost nor doubled.
    EXPECT_EQ(ReadGamesOnDevice(root.string() + "/").size(), 1u);

    const auto second = download("b", {first->pathToGameDirectory});
    ASSERT_TRUE(second);
    // A complete download does take effect: the second bundle's path holds the new content.
    EXPECT_EQ(read(second->gameInfo.assetBundleFileName), std::string(300000, 'b'));
    std::filesystem::remove_all(root);
    tls.Stop();
}

// The probe and the reconnect countdown.

TEST_F(Network, AProbeRefusedByTlsSaysWhyOnce)
{
    const std::string certs = Engine::Testing::TestCertificates();
    Engine::Testing::TestServer tls(certs + "/server.pem", certs + "/server.key");
    tls.server.Get("/probe",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    tls.Start();
    environment.server.probeUrl = tls.Url("/probe");
    // The test CA is not trusted: the certificate is refused.
    engine.Net().SetCaFile("");
    Engine::LogCapture log;
    NetworkManager& network = StartNetwork();
    // Runs until the first warning appears, for at most 400 frames; the handshake needs real time,
    // which frames alone do not give.
    for (int i = 0; i < 400 && !LogContains(log, "connectivity probe"); ++i) {
        engine.Step(0.01f);
    }
    EXPECT_FALSE(network.IsConnected());
    EXPECT_TRUE(LogContains(log, "connectivity probe " + tls.Url("/probe") + ": SSL certificate problem",
                            Engine::LogLevel::Warning))
        << LogText(log);
    // The probes that follow fail the same way and say nothing more.
    for (int i = 0; i < 40; ++i) {
        engine.Step(0.01f);
    }
    // Counts the entries by how they begin, so a repeat would be found whatever reason it gives.
    const auto said = std::count_if(log.Entries().begin(), log.Entries().end(), [](const Engine::LogEntry& e) {
        return e.message.starts_with("connectivity probe");
    });
    EXPECT_EQ(said, 1) << LogText(log);
}

TEST_F(Network, AQuickProbeIsFollowedByTheNextOneASecondAfterItStarted)
{
    NetworkManager& network = StartNetwork();
    WaitForProbeAnswer(network, 1);
    // The probe is made to last 0.25 s on the wall clock, and this is taken off the second between
    // two starts.
    wallClock->AdvanceSeconds(0.25);
    engine.Step(0.25f);
    EXPECT_TRUE(network.IsConnected());
    EXPECT_FALSE(NetworkManagerTestAccess::Checker(network).IsProbing());
    // After the frame that reads the answer, two frames of 0.25 s pass without a probe and the
    // third one starts it.
    engine.Step(0.25f);
    engine.Step(0.25f);
    EXPECT_FALSE(NetworkManagerTestAccess::Checker(network).IsProbing());
    engine.Step(0.25f);
    EXPECT_TRUE(NetworkManagerTestAccess::Checker(network).IsProbing());
}

TEST_F(Network, ASlowProbeIsFollowedByTheNextOneAtOnce)
{
    NetworkManager& network = StartNetwork();
    WaitForProbeAnswer(network, 1);
    // Three seconds are more than the interval of one, so nothing is left to wait and the next
    // probe starts in the frame that reads the answer.
    wallClock->AdvanceSeconds(3.0);
    engine.Step(0.01f);
    EXPECT_TRUE(network.IsConnected());
    EXPECT_TRUE(NetworkManagerTestAccess::Checker(network).IsProbing());
}

TEST_F(Network, ASuccessWithoutAnEarlierLossSendsAndDrawsNothing)
{
    int gameEvents = 0;
    Common::GameHolderTool::GameActionEvent().Add([&](Common::EventType) { ++gameEvents; });
    NetworkManager& network = StartNetwork();
    WaitForProbeAnswer(network, 1);
    // Drops the calls made while starting, so the check below sees only what the probe's success
    // causes.
    calls.clear();
    engine.Step(0.01f);
    EXPECT_TRUE(network.IsConnected());
    // A game is told of a reconnection only after a loss, and a first success is not one.
    EXPECT_EQ(gameEvents, 0);
    EXPECT_EQ(calls, CallLog{});
}

TEST_F(Network, ALostConnectionWhileAGameIsPreparedDropsItAndCountsDownOverTheSignInPage)
{
    std::vector<bool> aborts;
    environment.gameLoadingFailed = [&](bool sendGameAction) { aborts.push_back(sendGameAction); };
    // An answer with an error status is a loss just as silence is; set before the start so that
    // the very first probe gets it.
    probeStatus = 503;
    NetworkManager& network = StartNetwork();
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::MAIN_MENU);
    // The game is marked as started while the app is still in MAIN_MENU: it is being prepared and
    // not yet played, which is why a loss drops it.
    games->isGameStarted = true;
    player->loggedIn = true;
    WaitForProbeAnswer(network, 1);
    calls.clear();
    engine.Step(0.01f);

    EXPECT_FALSE(network.IsConnected());
    EXPECT_EQ(aborts, std::vector<bool>{true});
    EXPECT_FALSE(player->loggedIn);
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::LOG_IN);
    // Order matters here: the game ends first, entering LOG_IN loads the cache and sets the page,
    // and the session's popups are hidden before the countdown is drawn, as hiding them afterwards
    // could take it away too.
    EXPECT_EQ(calls, (CallLog{"games.EndOfGame", "data.StartLoadCache", "ui.SetPage AutorizationPage",
                              "ui.HideSessionPopups", "ui.SetPage AutorizationPage", "ui.DrawPopup GameInfoPopup"}));
    const auto& popup = std::any_cast<const GameInformationPopupData&>(ui->lastPopupData);
    EXPECT_EQ(popup.description, "THE CONNECTION TO THE SERVER HAS BEEN LOST\nRECONNECT IN 10");
    // Over the sign-in page the popup blocks input, while over a running game it does not.
    EXPECT_TRUE(popup.raycastBlock);
    // The next probe waits for the countdown's first second instead of starting at once.
    EXPECT_FALSE(NetworkManagerTestAccess::Checker(network).IsProbing());
}

// The countdown over a running game, on the frame clock: 10, 9, ..., 0 a second apart, a probe
// at each second, the banner gone as soon as one is answered and the game told `Reconnected`; a
// probe failed at 0 starts the count again from 10. Frames of 0.25 s: the one-second timer runs
// on the fifth frame after it was set, so its n-th second falls at 1.25 n s.
namespace {

struct CountdownCase {
    const char* name;
    // Seconds after the loss the server answers again (never within the run when negative).
    double backAt;
    // The numbers in the order they are drawn, with "gone" where the banner is hidden.
    std::vector<std::string> banner;
};

class CountdownTest : public Network, public testing::WithParamInterface<CountdownCase> {};

} // namespace

TEST_P(CountdownTest, OverAGameItCountsDownWithoutBlockingAndGoesAsSoonAsTheServerAnswers)
{
    const CountdownCase& c = GetParam();
    constexpr float FRAME = 0.25f;
    // Five frames, 1.25 s, because the one-second timer runs on the fifth frame of 0.25 s.
    constexpr double SECOND = 5.0 * FRAME;
    std::vector<Common::EventType> gameEvents;
    Common::GameHolderTool::GameActionEvent().Add([&](Common::EventType e) { gameEvents.push_back(e); });
    probeStatus = 500;
    NetworkManager& network = StartNetwork();
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::MAIN_MENU);
    games->isGameStarted = true;
    // With the state at GAME a loss leaves the game running, unlike a game still being prepared.
    GameClient::Get<IAppStateManager>().ChangeAppState(AppState::GAME);
    WaitForProbeAnswer(network, 1);
    calls.clear();
    engine.Step(0.01f);
    EXPECT_TRUE(games->isGameStarted);
    EXPECT_EQ(GameClient::Get<IAppStateManager>().GetAppState(), AppState::GAME);
    // Taken right after the loss, so the total at the end can be counted from here.
    const int probesAtLoss = probes.load();

    std::vector<std::string> banner;
    double goneAt = -1.0;
    double drawnAt = 0.0;
    std::size_t seen = 0;
    // Goes through the calls added since its last run and notes what the banner shows. The popup
    // data holds only the last popup, so it has to run after every frame, before another number
    // replaces the one drawn.
    auto readBanner = [&](double now) {
        for (; seen < calls.size(); ++seen) {
            if (calls[seen] == "ui.HidePopup GameInfoPopup") {
                banner.push_back("gone");
                goneAt = now;
            } else if (calls[seen] == "ui.DrawPopup GameInfoPopup") {
                drawnAt = now;
                const auto& popup = std::any_cast<const GameInformationPopupData&>(ui->lastPopupData);
                EXPECT_FALSE(popup.raycastBlock);
                // The number is the text after the last space: "RECONNECT IN 10" gives "10".
                banner.push_back(popup.description.substr(popup.description.rfind(' ') + 1));
            }
        }
    };
    readBanner(0.0);
    // 26 seconds of five frames make 130 frames, enough for two whole counts. The loop ends
    // earlier, at "gone" or once as many entries as expected have been seen.
    const int frames = static_cast<int>(26 * SECOND / FRAME);
    for (int frame = 1; frame <= frames && goneAt < 0.0 && banner.size() < c.banner.size(); ++frame) {
        const double now = static_cast<double>(frame) * FRAME;
        // The server recovers strictly after `backAt`, so a probe sent exactly at that time still
        // fails.
        if (c.backAt >= 0.0 && now > c.backAt) probeStatus = 200;
        engine.Step(FRAME);
        // A probe sent in this frame has its answer on the wire before the next one.
        Engine::NetSettle(engine.Net(), nullptr).Wait(10000);
        readBanner(now);
    }
    EXPECT_EQ(banner, c.banner);
    if (c.backAt >= 0.0) {
        // At the first second of the count after the server came back, one probe's way later.
        EXPECT_GT(drawnAt, c.backAt);
        EXPECT_LE(goneAt - drawnAt, 2 * FRAME);
        // The longest wait is one second of the count until the next probe, and two frames for its
        // answer: 1.25 + 0.5 = 1.75 s.
        EXPECT_LE(goneAt - c.backAt, SECOND + 2 * FRAME);
        EXPECT_TRUE(network.IsConnected());
        EXPECT_EQ(ReconnectBanner(), "");
        // The game hears of it exactly once, and of nothing else.
        EXPECT_EQ(gameEvents, std::vector<Common::EventType>{Common::EventType::Reconnected});
        // The probe cycle goes on as before the loss.
        const int before = probes.load();
        // Twelve frames are 3 s, long enough for at least one more probe at the usual pace.
        for (int frame = 0; frame < 12; ++frame) {
            engine.Step(FRAME);
            Engine::NetSettle(engine.Net(), nullptr).Wait(10000);
        }
        EXPECT_GT(probes.load(), before);
    } else {
        EXPECT_TRUE(gameEvents.empty());
        EXPECT_FALSE(network.IsConnected());
        // One probe a second of the count, never more, against a server that fails every time.
        EXPECT_EQ(probes.load() - probesAtLoss, 20);
    }
}

// Take 4.5 as an example: the numbers 9, 8, 7 and 6 fall at 1.25, 2.5, 3.75 and 5.0 s. The first
// probe after 4.5 s is the one at 5.0, so 6 is the last number before "gone". The row names become
// part of the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Network, CountdownTest,
    testing::Values(CountdownCase{"BackBeforeTheFirstSecond", 0.5, {"10", "9", "gone"}},
                    CountdownCase{"BackInTheFourthSecond", 4.5, {"10", "9", "8", "7", "6", "gone"}},
                    CountdownCase{"BackJustBeforeTheCountEnds",
                                  12.0,
                                  {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "gone"}},
                    CountdownCase{"BackAfterTheCountStartedAgain",
                                  14.0,
                                  {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "10", "9", "gone"}},
                    CountdownCase{"NeverBack", -1.0, {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0", "10",
                                                      "9",  "8", "7", "6", "5", "4", "3", "2", "1", "0", "10"}}),
    [](const testing::TestParamInfo<CountdownCase>& row) { return std::string(row.param.name); });

TEST_F(Network, AProbeThatGetsNoAnswerEndsAtItsTimeLimitOnTheWallClockAsALoss)
{
    probeHangs = true;
    NetworkManager& network = StartNetwork();
    WaitForProbeAnswer(network, 1);
    const double limit = InternetConnectionChecker::PROBE_TIME_LIMIT;
    // Frames alone, however long, are not the time the server has had to answer.
    engine.StepFrames(static_cast<int>(limit / 0.5) * 4, 0.5f);
    EXPECT_TRUE(NetworkManagerTestAccess::Checker(network).IsProbing());
    EXPECT_EQ(ReconnectBanner(), "");
    // Ends 0.1 s short of the limit, so two more frames still leave the probe running.
    wallClock->AdvanceSeconds(limit - 0.1);
    engine.StepFrames(2, 0.01f);
    EXPECT_TRUE(NetworkManagerTestAccess::Checker(network).IsProbing());
    // At the limit the transfer is still pumped once; the next step ends it.
    wallClock->AdvanceSeconds(0.1);
    engine.Step(0.01f);
    EXPECT_TRUE(NetworkManagerTestAccess::Checker(network).IsProbing());
    EXPECT_EQ(ReconnectBanner(), "");
    engine.Step(0.01f);
    EXPECT_FALSE(NetworkManagerTestAccess::Checker(network).IsProbing());
    EXPECT_FALSE(network.IsConnected());
    // From here it is handled as any other loss: the banner opens at the full count.
    EXPECT_EQ(ReconnectBanner(), std::to_string(Constants::RECONNECTION_TIME));
    probeGate.Open();
}

TEST_F(Network, AnAnswerThatCameDuringALongFrameIsNotALoss)
{
    probeHangs = true;
    NetworkManager& network = StartNetwork();
    WaitForProbeAnswer(network, 1);
    // A frame that blocked for longer than the limit; the answer arrives at the pump after it.
    wallClock->AdvanceSeconds(InternetConnectionChecker::PROBE_TIME_LIMIT + 1.0);
    engine.Step(0.01f);
    EXPECT_TRUE(NetworkManagerTestAccess::Checker(network).IsProbing());
    probeGate.Open();
    // Takes the answer off the wire without a frame, so the checker meets a finished transfer and
    // an exceeded limit in the same step.
    for (int i = 0; i < 400 && engine.Net().RunningCount() > 0; ++i) {
        engine.Net().WaitForActivity(25);
        engine.Net().Pump();
    }
    ASSERT_EQ(engine.Net().RunningCount(), 0u);
    engine.Step(0.01f);
    // The finished answer wins over the exceeded limit.
    EXPECT_TRUE(network.IsConnected());
    EXPECT_EQ(ReconnectBanner(), "");
}

// On a mobile network a front may reset the probe's kept connection as a probe goes over it, and
// the new connection the probe then takes in its TLS handshake: the probe, a read, goes once more
// each time, and the lobby sees no lost connection. A probe that gets no answer within its limit
// is one (above).
TEST_F(Network, OneResetOfTheProbesKeptConnectionAndOneOfANewConnectionAreNoLostConnection)
{
    const std::string certs = Engine::Testing::TestCertificates();
    // The keep-alive is stated as 60 s, so the client holds on to the connection and sends the
    // next probe over it, which is where the first reset strikes.
    Engine::Testing::TlsTestServer tls(
        certs + "/server.pem", certs + "/server.key",
        {.statedKeepAlive = 60, .resetFirstKeptConnection = true, .resetFirstHandshake = true});
    environment.server.probeUrl = tls.Url("/probe");
    engine.Net().SetCaFile(certs + "/ca.pem");
    Engine::LogCapture log;
    NetworkManager& network = StartNetwork();
    // Four probes answered: the first, the one whose kept connection is reset (it goes once more,
    // on a new connection reset in its handshake, then on another), and two more.
    // The wall clock moves only once the probe on its way has ended on the wire, so that no
    // probe outlives its limit however slowly the machine runs.
    for (int i = 0; i < 400 && tls.Count("GET /probe") < 5; ++i) {
        Engine::NetSettle(engine.Net(), nullptr).Wait(10000);
        engine.Step(0.01f);
        // The wall clock and frame time move on together, 0.25 s a round, so the probes follow
        // each other at their usual pace.
        wallClock->AdvanceSeconds(0.25);
        engine.Step(0.25f);
        // Checked in every round, because a banner that came and went between two probes would not
        // show at the end.
        ASSERT_EQ(ReconnectBanner(), "") << LogText(log);
    }
    Engine::NetSettle(engine.Net(), nullptr).Wait(2000);
    engine.Step(0.01f);
    EXPECT_GE(tls.Count("GET /probe"), 5);
    EXPECT_EQ(tls.Accepted(), 3) << "the first connection, the one reset in its handshake, and the last";
    EXPECT_TRUE(network.IsConnected());
    EXPECT_EQ(ReconnectBanner(), "");
    // The repeats are silent as well: no warning is written for a probe that gets its answer in
    // the end.
    EXPECT_FALSE(LogContains(log, "connectivity probe")) << LogText(log);
}
