// What the transport never does whatever the server does: send a request twice, leave
// https on a redirect, re-send a POST elsewhere, or hold an answer past its bound.

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/net/NetManager.h"
#include "engine/net/testing/NetTestAccess.h"
#include "engine/net/tests/CurlClock.h"
#include "engine/net/tests/RawServer.h"
#include "engine/net/tests/TestServer.h"
#include "engine/assets/tests/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace Engine;
using Engine::Testing::DroppingServer;

namespace {

// Frames until the request ends; bounded so that a hang fails instead of blocking.
void PumpUntilDone(NetManager& net, const WebRequest& request)
{
    for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    ASSERT_TRUE(request.IsDone()) << "request did not end";
}

} // namespace

TEST(TransportSafety, ARequestNotSafeToRepeatIsSentOnceWhenAReusedConnectionDies)
{
    struct Case {
        const char* name;
        HttpMethod method;
        std::string customMethod;
        int sent;      // copies that reached the server
        bool answered; // on a connection made again
    };
    const Case cases[] = {
        {"GET", HttpMethod::Get, "", 2, true},
        {"POST", HttpMethod::Post, "", 1, false},
        {"PUT", HttpMethod::Put, "", 1, false},
        {"UPDATE", HttpMethod::Get, "UPDATE", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DroppingServer server;
        NetManager net;
        // A first exchange of the same kind leaves an open connection behind, which the server
        // then drops at the next request it carries.
        HttpRequest bet;
        bet.url = server.Url("/warm");
        bet.method = c.method;
        bet.customMethod = c.customMethod;
        if (c.method != HttpMethod::Get) bet.body = "stake=1";
        WebRequest warm = net.Send(bet);
        PumpUntilDone(net, warm);
        ASSERT_EQ(warm.Text(), "ok");

        bet.url = server.Url("/bet");
        WebRequest request = net.Send(bet);
        PumpUntilDone(net, request);
        EXPECT_EQ(server.Count(std::string(c.name) + " /bet"), c.sent);
        if (c.answered) {
            EXPECT_EQ(request.Text(), "ok");
            EXPECT_EQ(server.Accepted(), 2) << "made again once";
        } else {
            EXPECT_TRUE(request.IsNetworkError());
            EXPECT_EQ(request.Error(),
                      std::string("The connection closed before any answer; a ") + c.name + " is not sent twice");
        }
    }
}

TEST(TransportSafety, AConnectionTheServerClosedIsMadeAgainOnce)
{
    // The server closes every connection after its answer, announcing nothing: the next request
    // finds the kept connection dead and makes one new connection.
    DroppingServer server(DroppingServer::Drop::AfterEachAnswer);
    NetManager net;
    const HttpMethod methods[] = {HttpMethod::Get, HttpMethod::Post, HttpMethod::Get, HttpMethod::Post};
    int closed = 0;
    for (HttpMethod method : methods) {
        HttpRequest r;
        r.url = server.Url("/info");
        r.method = method;
        if (method == HttpMethod::Post) r.body = "{}";
        WebRequest request = net.Send(r);
        PumpUntilDone(net, request);
        EXPECT_EQ(request.Error(), "");
        EXPECT_EQ(request.Text(), "ok");
        ASSERT_TRUE(server.WaitUntilClosed(++closed));
    }
    EXPECT_EQ(server.Count("GET /info"), 2);
    EXPECT_EQ(server.Count("POST /info"), 2);
    EXPECT_EQ(server.Accepted(), 4);
}

namespace {

using Engine::Testing::TestCertificates;
using Engine::Testing::TestServer;

// An https server whose routes redirect, an https server on another port (another host to
// the client) and a plain http server; the two targets count what reaches them.
class RedirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (TestServer* s : {&secure, &elsewhere, &plain}) {
            s->server.set_keep_alive_max_count(1);
            s->server.Get("/landing", [this](const httplib::Request&, httplib::Response& res) {
                ++landed;
                res.set_content("landed", "text/plain");
            });
            s->server.Post("/landing", [this](const httplib::Request& req, httplib::Response& res) {
                ++landed;
                res.set_content("posted " + req.body, "text/plain");
            });
        }
        auto redirect = [](int status, std::string to) {
            return [status, to](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_header("Location", to);
            };
        };
        secure.server.Get("/to-http", redirect(302, plain.Url("/landing")));
        secure.server.Get("/to-other-https", redirect(302, elsewhere.Url("/landing")));
        secure.server.Get("/to-same-host", redirect(301, secure.Url("/landing")));
        secure.server.Post("/post-to-http", redirect(307, plain.Url("/landing")));
        secure.server.Post("/post-to-other-https", redirect(308, elsewhere.Url("/landing")));
        plain.server.Get("/to-https", redirect(302, secure.Url("/landing")));
        for (TestServer* s : {&secure, &elsewhere, &plain}) s->Start();
    }

    WebRequest Fetch(HttpMethod method, const std::string& url)
    {
        HttpRequest r;
        r.url = url;
        r.method = method;
        if (method == HttpMethod::Post) r.body = "access=1234";
        WebRequest request = net.Send(r);
        PumpUntilDone(net, request);
        return request;
    }

    const std::string certs = TestCertificates();
    TestServer secure{certs + "/server.pem", certs + "/server.key"};
    TestServer elsewhere{certs + "/server.pem", certs + "/server.key"};
    TestServer plain;
    NetManager net{NetSettings{certs + "/ca.pem"}};
    std::atomic<int> landed{0};
};

} // namespace

TEST_F(RedirectTest, ARedirectNeverLeavesHttpsAndAPostIsNeverSentOn)
{
    struct Case {
        const char* name;
        HttpMethod method;
        std::string url;
        bool followed;
    };
    const Case cases[] = {
        {"https to http", HttpMethod::Get, secure.Url("/to-http"), false},
        {"a POST to http", HttpMethod::Post, secure.Url("/post-to-http"), false},
        {"a POST to another host", HttpMethod::Post, secure.Url("/post-to-other-https"), false},
        {"https to another https host", HttpMethod::Get, secure.Url("/to-other-https"), true},
        {"https on the same host", HttpMethod::Get, secure.Url("/to-same-host"), true},
        {"http up to https", HttpMethod::Get, plain.Url("/to-https"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        landed = 0;
        WebRequest request = Fetch(c.method, c.url);
        if (c.followed) {
            EXPECT_EQ(request.Error(), "");
            EXPECT_EQ(request.Text(), "landed");
            EXPECT_EQ(landed, 1);
        } else {
            EXPECT_EQ(landed, 0) << "the redirect was followed";
            EXPECT_TRUE(request.IsNetworkError());
            EXPECT_NE(request.Error().find("Redirect to"), std::string::npos) << request.Error();
            EXPECT_TRUE(request.Text().empty() || request.Text().find("posted") == std::string::npos);
        }
    }
}

namespace {

// Answers of chosen sizes, with their length announced or sent in chunks.
class AnswerLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.server.set_keep_alive_max_count(1);
        server.server.Get(R"(/announced/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'a'), "application/octet-stream");
        });
        server.server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t size = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "application/octet-stream", [size](size_t offset, httplib::DataSink& sink) {
                    const std::string chunk(std::min<std::size_t>(64 * 1024, size - offset), 'c');
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    if (offset + chunk.size() == size) sink.done();
                    return true;
                });
        });
        // The start of an answer, and the rest once the gate opens.
        server.server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 if (offset > 0) gate.Wait();
                                                 const std::string chunk(1024, 'h');
                                                 if (!sink.write(chunk.data(), chunk.size())) return false;
                                                 if (offset > 0) sink.done();
                                                 return true;
                                             });
        });
        server.Start();
    }
    void TearDown() override { gate.Open(); }

    WebRequest Fetch(const std::string& path, std::uint64_t limit, std::filesystem::path file = {})
    {
        HttpRequest r;
        r.url = server.Url(path);
        r.maxResponseBytes = limit;
        r.bodyFile = std::move(file);
        WebRequest request = net.Send(r);
        PumpUntilDone(net, request);
        return request;
    }

    Testing::Gate gate;
    TestServer server;
    NetManager net;
    Testing::TempDir dir;
};

} // namespace

TEST_F(AnswerLimitTest, AnAnswerPastItsBoundFailsWithAClearError)
{
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"announced, exactly the bound", "/announced/5000", 5000, true},
        {"announced, one byte more", "/announced/5001", 5000, false},
        {"chunked, exactly the bound", "/chunked/200000", 200000, true},
        {"chunked, one byte more", "/chunked/200001", 200000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebRequest request = Fetch(c.path, c.limit);
        if (c.ok) {
            EXPECT_EQ(request.Error(), "");
            EXPECT_EQ(request.Bytes().size(), c.limit);
        } else {
            EXPECT_TRUE(request.IsNetworkError());
            EXPECT_EQ(request.Error(), "Answer larger than its limit of " + std::to_string(c.limit) + " bytes");
            EXPECT_LE(request.DownloadedBytes(), c.limit);
        }
    }
}

TEST_F(AnswerLimitTest, AnAnswerIsSmallUnlessTheRequestSaysMore)
{
    const std::uint64_t small = HttpRequest::SMALL_ANSWER_LIMIT;
    // A probe or REST answer that would not end: it is cut at the small bound.
    HttpRequest plain;
    plain.url = server.Url("/chunked/" + std::to_string(16 * small));
    WebRequest request = net.Send(plain);
    PumpUntilDone(net, request);
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_NE(request.Error().find("limit of " + std::to_string(small)), std::string::npos) << request.Error();
    EXPECT_LE(request.Bytes().size(), small);
}

TEST_F(AnswerLimitTest, AFileAnswerGoesToDiskAndOnlyASuccessfulOneStays)
{
    const std::filesystem::path file = dir.Path() / "answer.part";
    WebRequest done = Fetch("/chunked/300000", 1u << 20, file);
    EXPECT_EQ(done.Error(), "");
    EXPECT_TRUE(done.Bytes().empty()) << "nothing held in memory";
    EXPECT_EQ(done.DownloadedBytes(), 300000u);
    EXPECT_EQ(std::filesystem::file_size(file), 300000u);

    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
    };
    const Case failures[] = {
        {"past its bound", "/chunked/300000", 100000},
        {"an HTTP error", "/missing", 1u << 20},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        WebRequest failed = Fetch(c.path, c.limit, file);
        EXPECT_FALSE(failed.Error().empty());
        EXPECT_FALSE(std::filesystem::exists(file));
    }

    // Aborted while its answer is still coming: the start of it is in the file, the rest held.
    HttpRequest r;
    r.url = server.Url("/held");
    r.bodyFile = file;
    WebRequest aborted = net.Send(r);
    while (gate.Waiting() == 0) net.WaitForActivity(10);
    net.Pump();
    ASSERT_FALSE(aborted.IsDone());
    aborted.Abort();
    EXPECT_FALSE(std::filesystem::exists(file));

    r.bodyFile = dir.Path() / "no-such-folder" / "answer.part";
    WebRequest unwritable = net.Send(r);
    net.Pump();
    EXPECT_TRUE(unwritable.IsNetworkError());
    EXPECT_NE(unwritable.Error().find("Cannot write"), std::string::npos) << unwritable.Error();
}

TEST(TransportSafety, RequestsToOneServerGoOverOneKeptConnection)
{
    const std::string certs = TestCertificates();
    TestServer server(certs + "/server.pem", certs + "/server.key");
    server.server.set_keep_alive_max_count(100);
    std::mutex mutex;
    std::set<int> clientPorts; // one per connection the client made
    auto note = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        clientPorts.insert(req.remote_port);
        res.set_content("ok", "text/plain");
    };
    server.server.Get("/info", note);
    server.server.Post("/info", note);
    server.Start();
    NetManager net{NetSettings{certs + "/ca.pem"}};
    // Clocks that stand still: no request finds its connection idle.
    Time clock;
    net.SetClock(&clock);
    NetTestAccess::SetSteadyClock(net, [] { return 0.0; });
    // As the lobby asks: REST answers by GET and POST, one after the other.
    for (int i = 0; i < 6; ++i) {
        HttpRequest r;
        r.url = server.Url("/info");
        r.method = i % 2 == 0 ? HttpMethod::Get : HttpMethod::Post;
        if (r.method == HttpMethod::Post) r.body = R"({"n":)" + std::to_string(i) + "}";
        WebRequest request = net.Send(r);
        PumpUntilDone(net, request);
        EXPECT_EQ(request.Text(), "ok") << request.Error();
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(clientPorts.size(), 1u) << "every request after the first reuses its connection, of either kind";
}

namespace {

// A TLS server that keeps an idle connection open `keepAliveSeconds` (and says so in its
// "Keep-Alive: timeout=N, max=1000") and notes the client port of every request (one port per
// connection the client made).
struct KeepingServer {
    explicit KeepingServer(int keepAliveSeconds)
    {
        server.server.set_keep_alive_max_count(1000);
        server.server.set_keep_alive_timeout(keepAliveSeconds);
        auto note = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                clientPorts.push_back(req.remote_port);
            }
            res.set_content("ok", "text/plain");
        };
        server.server.Get("/info", note);
        server.server.Post("/info", note);
        auto held = [this, note](const httplib::Request& req, httplib::Response& res) {
            gate.Wait();
            note(req, res);
        };
        server.server.Get("/held", held);
        server.server.Post("/held", held);
        server.Start();
    }
    ~KeepingServer() { gate.Open(); }
    std::size_t Connections()
    {
        std::lock_guard lock(mutex);
        return std::set<int>(clientPorts.begin(), clientPorts.end()).size();
    }

    const std::string certs = Testing::TestCertificates();
    Testing::Gate gate;
    Testing::TestServer server{certs + "/server.pem", certs + "/server.key"};
    std::mutex mutex;
    std::vector<int> clientPorts;
};

WebRequest SendAndWait(NetManager& net, const std::string& url, HttpMethod method)
{
    HttpRequest r;
    r.url = url;
    r.method = method;
    if (method == HttpMethod::Post) r.body = R"({"seconds":10})";
    WebRequest request = net.Send(r);
    PumpUntilDone(net, request);
    return request;
}

} // namespace

TEST(KeptConnections, ARequestTakesAKeptConnectionOnlyWhileItHasStoodIdleLessThanItsLimit)
{
    // libcurl counts a kept connection's idle time in whole seconds of its own clock; the limit
    // each request gives it. A POST takes one inside half the stated timeout and 2 s short of it;
    // where the server states none, inside half of the longest idle time at which a kept
    // connection to it was seen carrying a request to its answer.
    struct Case {
        const char* name;
        std::optional<double> keepAlive; // the seconds the server says it keeps an idle connection
        bool notSafeToRepeat;
        long seconds;
        std::optional<double> seenKept = std::nullopt;
    };
    const Case cases[] = {
        {"a POST, the server keeping it 5 s", 5.0, true, 2},
        {"a POST, the server keeping it 4 s", 4.0, true, 2},
        {"a POST, the server keeping it 3 s", 3.0, true, 1},
        {"a POST, the server keeping it 2 s: a new connection", 2.0, true, 0},
        {"a POST, the server keeping it 30 s", 30.0, true, 15},
        {"a POST, the server keeping it an hour", 3600.0, true, 59},
        {"a POST, the server stating nothing", std::nullopt, true, 1},
        {"a POST, the server stating nothing, seen keeping one 25 s", std::nullopt, true, 12, 25.0},
        {"a POST, the server stating nothing, seen keeping one 5 s", std::nullopt, true, 2, 5.0},
        {"a POST, the server stating nothing, seen keeping one 2 s", std::nullopt, true, 1, 2.0},
        {"a POST, the server stating nothing, seen keeping one an hour", std::nullopt, true, 59, 3600.0},
        {"a POST, the server keeping it 5 s, seen keeping one 25 s: as stated", 5.0, true, 2, 25.0},
        {"a GET, the server keeping it an hour", 3600.0, false, 118},
        {"a GET, the server keeping it 30 s", 30.0, false, 30},
        {"a GET, the server stating nothing", std::nullopt, false, 118},
        {"a GET, the server stating nothing, seen keeping one 25 s", std::nullopt, false, 118, 25.0},
        {"a GET, the server keeping it 0 s: a new connection", 0.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptConnectionIdleLimit(c.keepAlive, c.notSafeToRepeat, c.seenKept), c.seconds);
    }

    // The limit reaches libcurl: where it is 0 the request takes a new connection, elsewhere the
    // one a request of its kind left (idle a moment).
    struct Sent {
        const char* name;
        int keepAlive;
        HttpMethod method;
        bool reused;
    };
    const Sent sent[] = {
        {"a POST, the server keeping it 60 s", 60, HttpMethod::Post, true},
        {"a POST, the server keeping it 2 s", 2, HttpMethod::Post, false},
        {"a GET, the server keeping it 2 s", 2, HttpMethod::Get, true},
    };
    const std::string certs = Testing::TestCertificates();
    for (const Sent& c : sent) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = c.keepAlive});
        NetManager net{NetSettings{certs + "/ca.pem"}};
        EXPECT_EQ(SendAndWait(net, server.Url("/info"), c.method).Text(), "ok");
        WebRequest then = SendAndWait(net, server.Url("/info"), c.method);
        EXPECT_EQ(then.Text(), "ok") << then.Error();
        EXPECT_EQ(server.Accepted(), c.reused ? 1 : 2);
    }
}

// A HEAD (the size probe) takes the kept connection a read left and leaves its own kept for the
// next request.
TEST(KeptConnections, AHeadGoesOverAKeptConnectionAndLeavesItKept)
{
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {});
    NetManager net{NetSettings{certs + "/ca.pem"}};
    EXPECT_EQ(SendAndWait(net, server.Url("/info"), HttpMethod::Get).Text(), "ok");
    const WebRequest head = SendAndWait(net, server.Url("/info"), HttpMethod::Head);
    EXPECT_EQ(head.ResponseCode(), 200) << head.Error();
    EXPECT_EQ(server.Accepted(), 1) << "over the kept connection";
    EXPECT_EQ(SendAndWait(net, server.Url("/info"), HttpMethod::Get).Text(), "ok");
    EXPECT_EQ(server.Accepted(), 1) << "which stays kept after it";
}

TEST(KeptConnections, APostTakesAYoungConnectionWhateverOlderOnesStandBesideIt)
{
    // Two connections of POSTs to one server: the one that carried the slow answer ends last, so
    // it is the younger. A POST then goes over a kept connection, never a new one.
    const std::string certs = Testing::TestCertificates();
    KeepingServer server(3600);
    NetManager net{NetSettings{certs + "/ca.pem"}};
    Time clock;
    net.SetClock(&clock);
    std::atomic<double> steady{0.0};
    NetTestAccess::SetSteadyClock(net, [&steady] { return steady.load(); });
    HttpRequest slowPost;
    slowPost.url = server.server.Url("/held");
    slowPost.method = HttpMethod::Post;
    slowPost.body = "{}";
    WebRequest slow = net.Send(slowPost);
    while (server.gate.Waiting() == 0) std::this_thread::yield();
    EXPECT_EQ(SendAndWait(net, server.server.Url("/info"), HttpMethod::Post).Text(), "ok");
    steady = 50.0;
    server.gate.Open();
    PumpUntilDone(net, slow);
    ASSERT_EQ(server.Connections(), 2u);
    steady = 70.0; // one connection idle 70 s, too old for a POST; the slow answer's 20 s
    clock.Advance(70.0f);
    EXPECT_EQ(SendAndWait(net, server.server.Url("/info"), HttpMethod::Post).Text(), "ok");
    EXPECT_EQ(server.Connections(), 2u) << "the POST took the younger connection";
}

TEST(KeptConnections, AConnectionTheServerEndedWithACloseNotifyCarriesNoRequest)
{
    // The server ends each connection after its answer, with a close_notify and no
    // "Connection: close", and says it keeps them a minute; requests of every kind follow at
    // once, a hundred times.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.closeAfterAnswer = true});
    NetManager net{NetSettings{certs + "/ca.pem"}};
    std::atomic<double> steady{0.0};
    NetTestAccess::SetSteadyClock(net, [&steady] { return steady.load(); });
    constexpr int ROUNDS = 100;
    int answered = 0;
    for (int i = 0; i < ROUNDS; ++i) {
        const HttpMethod method = i % 2 == 0 ? HttpMethod::Post : HttpMethod::Get;
        WebRequest request = SendAndWait(net, server.Url("/bet"), method);
        if (request.Text() == "ok") {
            ASSERT_TRUE(server.WaitUntilClosed(++answered));
        }
        steady = steady + 0.25; // well inside any limit
    }
    EXPECT_EQ(answered, ROUNDS);
    EXPECT_EQ(server.Count("POST /bet"), ROUNDS / 2) << "none sent twice";
    EXPECT_EQ(server.Count("GET /bet"), ROUNDS / 2);
    EXPECT_EQ(server.Accepted(), ROUNDS);
}

TEST(KeptConnections, AConnectionCarryingAnAnswerIsNeverTakenForAnIdleOne)
{
    for (const HttpMethod method : {HttpMethod::Get, HttpMethod::Post}) {
        SCOPED_TRACE(method == HttpMethod::Get ? "GETs" : "POSTs");
        KeepingServer server(3600);
        NetManager net{NetSettings{server.certs + "/ca.pem"}};
        std::atomic<double> steady{0.0};
        NetTestAccess::SetSteadyClock(net, [&steady] { return steady.load(); });
        EXPECT_EQ(SendAndWait(net, server.server.Url("/info"), method).Text(), "ok");
        // The slow answer goes over the kept connection, and is still coming long after.
        HttpRequest slowRequest;
        slowRequest.url = server.server.Url("/held");
        slowRequest.method = method;
        if (method == HttpMethod::Post) slowRequest.body = "{}";
        WebRequest slow = net.Send(slowRequest);
        while (server.gate.Waiting() == 0) std::this_thread::yield();
        steady = 200.0;
        EXPECT_EQ(SendAndWait(net, server.server.Url("/info"), method).Text(), "ok");
        EXPECT_EQ(SendAndWait(net, server.server.Url("/info"), method).Text(), "ok");
        server.gate.Open();
        PumpUntilDone(net, slow);
        EXPECT_EQ(slow.Text(), "ok") << slow.Error();
        EXPECT_EQ(server.Connections(), 2u) << "the slow answer's and one more";
    }
}

TEST(KeptConnections, TheLobbysPeriodicRequestsKeepTheirConnections)
{
    // Four GETs every 25 s and a POST every 10 s for five minutes, on a server that keeps
    // connections 60 s: they all share the first one.
    KeepingServer server(60);
    NetManager net{NetSettings{server.certs + "/ca.pem"}};
    // Real time keeps with the frames, as in a program that draws them on time.
    Time clock;
    net.SetClock(&clock);
    std::atomic<double> steady{0.0};
    NetTestAccess::SetSteadyClock(net, [&steady] { return steady.load(); });
    const std::string url = server.server.Url("/info");
    std::size_t getsOnNewConnections = 0;
    std::size_t postsOnNewConnections = 0;
    for (int second = 0; second < 300; ++second) {
        if (second % 25 == 0) {
            for (int i = 0; i < 4; ++i) {
                const std::size_t before = server.Connections();
                EXPECT_EQ(SendAndWait(net, url, HttpMethod::Get).Text(), "ok");
                getsOnNewConnections += server.Connections() - before;
            }
        }
        if (second % 10 == 0) {
            const std::size_t before = server.Connections();
            EXPECT_EQ(SendAndWait(net, url, HttpMethod::Post).Text(), "ok");
            postsOnNewConnections += server.Connections() - before;
        }
        steady = steady + 1.0;
        clock.Advance(1.0f);
    }
    EXPECT_EQ(getsOnNewConnections, 1u) << "only the first";
    EXPECT_EQ(postsOnNewConnections, 0u) << "each within 29 s of the last request";
}

namespace {

// A manager trusting the test CA, on a steady clock the test moves.
struct ClockedManager {
    explicit ClockedManager(const std::string& certs) : net(NetSettings{certs + "/ca.pem"})
    {
        NetTestAccess::SetSteadyClock(net, [this] { return steady.load(); });
    }
    std::atomic<double> steady{0.0};
    NetManager net;
};

WebRequest Post(NetManager& net, const std::string& url, bool safeToRepeat = false)
{
    HttpRequest r;
    r.url = url;
    r.method = HttpMethod::Post;
    r.body = R"({"stake":1})";
    r.safeToRepeat = safeToRepeat;
    r.timeoutSeconds = 20.0f;
    return net.Send(r);
}

} // namespace

TEST(KeptConnections, AConnectionThatHadBytesNoRequestAskedForCarriesNoRequest)
{
    // After each answer the server sends bytes no request asked for over the kept connection:
    // 100 KB, 1 MB, or without end. The next POST, a hundred times, goes over a new one.
    struct Case {
        const char* name;
        std::size_t bytes;
    };
    const Case cases[] = {{"100 KB", 100 * 1024}, {"1 MB", 1024 * 1024}, {"without end", 0}};
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = 60});
        ClockedManager client(certs);
        constexpr int ROUNDS = 100;
        const std::string path = "/unasked/" + std::to_string(c.bytes);
        for (int round = 0; round < ROUNDS; ++round) {
            WebRequest bet = Post(client.net, server.Url(path));
            PumpUntilDone(client.net, bet);
            EXPECT_EQ(bet.Text(), "ok") << bet.Error();
            ASSERT_TRUE(server.WaitUntilUnaskedArrived(round + 1));
            client.steady = client.steady + 0.25; // well inside the POST's limit
        }
        EXPECT_EQ(server.Count("POST " + path), ROUNDS) << "none sent twice";
        EXPECT_EQ(server.RequestsAfterUnaskedBytes(), 0);
        EXPECT_EQ(server.Accepted(), ROUNDS);
    }
}

// A request over a connection that dies before any byte of its answer: how many copies reach
// the server, and whether it is answered (on a new connection).
struct RepeatCase {
    const char* name;
    HttpMethod method;
    bool safeToRepeat;
    int sent;
    bool answered;
};
constexpr RepeatCase REPEAT_CASES[] = {
    {"a GET", HttpMethod::Get, false, 2, true},
    {"a POST safe to repeat", HttpMethod::Post, true, 2, true},
    {"a POST", HttpMethod::Post, false, 1, false},
};

// The case's request to `url`.
HttpRequest RequestOf(const RepeatCase& c, std::string url)
{
    HttpRequest r;
    r.url = std::move(url);
    r.method = c.method;
    r.safeToRepeat = c.safeToRepeat;
    if (c.method == HttpMethod::Post) r.body = "{}";
    return r;
}

TEST(KeptConnections, ARequestSafeToRepeatGoesOnceMoreOnANewConnectionWhenItsKeptOneDies)
{
    // Two kept connections of the request's kind, each of which the server drops at the next
    // request it carries: libcurl would send the request again over the other, which dies too.
    const std::string certs = Testing::TestCertificates();
    for (const RepeatCase& c : REPEAT_CASES) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key",
                                      {.statedKeepAlive = 60, .dropAtSecondRequest = true});
        ClockedManager client(certs);
        NetManager& net = client.net;
        HttpRequest r = RequestOf(c, server.Url("/held/first"));
        WebRequest first = net.Send(r);
        ASSERT_TRUE(server.WaitUntilHeld(1));
        r.url = server.Url("/held/second");
        WebRequest second = net.Send(r);
        ASSERT_TRUE(server.WaitUntilHeld(2));
        server.Release("first");
        server.Release("second");
        PumpUntilDone(net, first);
        PumpUntilDone(net, second);
        ASSERT_EQ(server.Accepted(), 2);

        r.url = server.Url("/info");
        WebRequest request = net.Send(r);
        PumpUntilDone(net, request);
        EXPECT_EQ(server.Count(std::string(c.method == HttpMethod::Get ? "GET" : "POST") + " /info"), c.sent);
        if (c.answered) {
            EXPECT_EQ(request.Text(), "ok") << request.Error();
            EXPECT_EQ(server.Accepted(), 3) << "once more, on a new connection";
        } else {
            EXPECT_TRUE(request.IsNetworkError());
            EXPECT_EQ(request.Error(), "The connection closed before any answer; a POST is not sent twice");
        }
    }
}

// A busy server may reset a new connection it took in and read the request of, unanswered: a
// request safe to repeat goes once more, on another new connection; one that is not, never.
TEST(KeptConnections, ARequestSafeToRepeatGoesOnceMoreWhenANewConnectionIsResetUnderIt)
{
    const std::string certs = Testing::TestCertificates();
    for (const RepeatCase& c : REPEAT_CASES) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key",
                                      {.statedKeepAlive = 60, .resetFirstConnection = true});
        ClockedManager client(certs);
        HttpRequest r = RequestOf(c, server.Url("/info"));
        WebRequest request = client.net.Send(r);
        PumpUntilDone(client.net, request);
        EXPECT_EQ(server.Count(std::string(c.method == HttpMethod::Get ? "GET" : "POST") + " /info"), c.sent);
        if (c.answered) {
            EXPECT_EQ(request.Text(), "ok") << request.Error();
            EXPECT_EQ(server.Accepted(), 2) << "once more, on a new connection";
        } else {
            EXPECT_TRUE(request.IsNetworkError());
            EXPECT_EQ(server.Accepted(), 1);
        }
    }
}

// A front may reset a new connection before its TLS handshake ends: nothing of the request went
// over it, and it goes once more, on another new connection: any request that had not gone at
// all, and a read whose kept connection was reset under it just before (libcurl's own second
// send is the one whose handshake is reset).
TEST(KeptConnections, ARequestWhoseNewConnectionIsResetInItsHandshakeGoesOnceMore)
{
    const std::string certs = Testing::TestCertificates();
    for (const RepeatCase& c : REPEAT_CASES) {
        for (const bool keptResetFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keptResetFirst ? ", after a reset of its kept connection" : ""));
            Testing::TlsTestServer server(
                certs + "/server.pem", certs + "/server.key",
                {.statedKeepAlive = 60, .resetFirstKeptConnection = keptResetFirst, .resetFirstHandshake = true});
            ClockedManager client(certs);
            HttpRequest r = RequestOf(c, server.Url("/info"));
            if (keptResetFirst) {
                WebRequest first = client.net.Send(r);
                PumpUntilDone(client.net, first);
                ASSERT_EQ(first.Text(), "ok") << first.Error();
            }
            WebRequest request = client.net.Send(r);
            PumpUntilDone(client.net, request);
            const std::string line = std::string(c.method == HttpMethod::Get ? "GET" : "POST") + " /info";
            if (keptResetFirst && !c.answered) {
                // Sent once, over whichever connection it took.
                EXPECT_LE(server.Count(line), 2);
                continue;
            }
            EXPECT_EQ(request.Text(), "ok") << request.Error();
            EXPECT_EQ(server.Accepted(), keptResetFirst ? 3 : 2);
            EXPECT_EQ(server.Count(line), keptResetFirst ? 3 : 1);
        }
    }
}

TEST(KeptConnections, RequestsAskForHttp11)
{
    // The kept-connection rule counts one request at a time on a connection.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {});
    ClockedManager client(certs);
    WebRequest get = client.net.Get(server.Url("/info"));
    PumpUntilDone(client.net, get);
    WebRequest post = Post(client.net, server.Url("/info"));
    PumpUntilDone(client.net, post);
    EXPECT_EQ(post.Text(), "ok") << post.Error();
    EXPECT_EQ(server.OfferedHttp2(), 0);
}

namespace {

int CountLines(const LogCapture& log, LogLevel level, std::string_view text)
{
    const auto& entries = log.Entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

} // namespace

// A front may reset a kept connection as a request goes over it (a mobile network's): a read goes
// again on a new connection, and again when that one is reset too.
TEST(KeptConnections, AReadOverAKeptConnectionResetUnderItGoesAgainOnNewConnections)
{
    const std::string certs = Testing::TestCertificates();
    for (const RepeatCase& c : REPEAT_CASES) {
        for (const bool newOneResetToo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (newOneResetToo ? ", the new connection reset too" : ""));
            LogCapture log;
            Testing::TlsTestServer server(
                certs + "/server.pem", certs + "/server.key",
                {.statedKeepAlive = 60, .resetFirstKeptConnection = true, .resetTheNextConnectionToo = newOneResetToo});
            ClockedManager client(certs);
            HttpRequest r = RequestOf(c, server.Url("/info"));
            WebRequest first = client.net.Send(r);
            PumpUntilDone(client.net, first);
            ASSERT_EQ(first.Text(), "ok") << first.Error();
            WebRequest request = client.net.Send(r);
            PumpUntilDone(client.net, request);
            EXPECT_EQ(CountLines(log, LogLevel::Warning, "given up"), 0);
            if (!c.answered) continue;
            EXPECT_EQ(request.Text(), "ok") << request.Error();
            EXPECT_EQ(server.Accepted(), newOneResetToo ? 3 : 2) << "again, each time on a new connection";
        }
    }
}

namespace {

// A frame loop on a frame clock of 0.05 s a frame, until the request ends.
// Frames of 50 ms until `request` ends; answers how many of them it spent waiting on the frame
// clock for a resend's backoff (running, but not on the wire).
int PumpFramesUntilDone(NetManager& net, Time& clock, const WebRequest& request)
{
    int waitingForBackoff = 0;
    for (int i = 0; i < 2000 && !request.IsDone(); ++i) {
        clock.Advance(0.05f);
        net.Pump();
        if (!request.IsDone() && net.OnTheWireCount() == 0 && net.RunningCount() == 1) ++waitingForBackoff;
        net.WaitForActivity(10);
    }
    EXPECT_TRUE(request.IsDone()) << "request did not end";
    return waitingForBackoff;
}

} // namespace

// Every read safe to repeat (a GET, a HEAD, a POST marked so) meets connections that die under it:
// reset in their TLS handshake, reset under a kept connection as the request comes, or cut in the
// middle of the answer; once, twice in a row, and every time. It is answered whenever a new
// connection carries it within its bound; else it is given up after 1 + MAX_RESENDS sends, and
// the log says so once, naming it without its query. A POST not safe to repeat is never sent
// twice.
TEST(KeptConnections, AReadSafeToRepeatGoesAgainOnNewConnectionsUpToItsBound)
{
    enum class Fault { Handshake, Kept, Cut };
    struct Case {
        const char* name;
        Fault fault;
        int times; // 1000: every time
    };
    const Case cases[] = {
        {"a reset in the handshake", Fault::Handshake, 1},
        {"two resets in the handshake in a row", Fault::Handshake, 2},
        {"a reset in every handshake", Fault::Handshake, 1000},
        {"a kept connection reset under the request", Fault::Kept, 1},
        {"a kept connection, then a new one, reset under the request", Fault::Kept, 2},
        {"every connection reset under the request", Fault::Kept, 1000},
        {"an answer cut in its middle", Fault::Cut, 1},
        {"two answers cut in a row", Fault::Cut, 2},
        {"every answer cut", Fault::Cut, 1000},
    };
    struct Kind {
        const char* name;
        HttpMethod method;
        bool safeToRepeat;
    };
    const Kind kinds[] = {{"GET", HttpMethod::Get, false},
                          {"HEAD", HttpMethod::Head, false},
                          {"POST safe to repeat", HttpMethod::Post, true},
                          {"POST", HttpMethod::Post, false}};
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        for (const Kind& kind : kinds) {
            // An answer to a HEAD is its head alone: one cut in it reads as whole to libcurl.
            if (c.fault == Fault::Cut && kind.method == HttpMethod::Head) continue;
            SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
            Testing::TlsTestServer::Options options{.statedKeepAlive = 60};
            if (c.fault == Fault::Handshake) options.handshakesToReset = c.times;
            if (c.fault == Fault::Kept) {
                options.requestsToReset = c.times;
                options.fromFirstKept = true;
            }
            if (c.fault == Fault::Cut) options.answersToCut = c.times;
            Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", options);
            LogCapture log;
            ClockedManager client(certs);
            Time clock;
            client.net.SetClock(&clock);
            if (c.fault == Fault::Kept) {
                // A first read leaves the kept connection the request goes over.
                WebRequest keep = client.net.Get(server.Url("/keep"));
                PumpFramesUntilDone(client.net, clock, keep);
                ASSERT_EQ(keep.Text(), "ok") << keep.Error();
            }
            HttpRequest r;
            r.url = server.Url("/info?session=secret");
            r.method = kind.method;
            r.safeToRepeat = kind.safeToRepeat;
            r.timeoutSeconds = 20.0f;
            if (kind.method == HttpMethod::Post) r.body = "{}";
            const bool once = kind.method == HttpMethod::Post && !kind.safeToRepeat;
            WebRequest request = client.net.Send(r);
            const int waitingForBackoff = PumpFramesUntilDone(client.net, clock, request);
            const std::string name = std::string(kind.method == HttpMethod::Get    ? "GET "
                                                 : kind.method == HttpMethod::Head ? "HEAD "
                                                                                   : "POST ") +
                                     server.Url("/info");
            const int givenUp = CountLines(log, LogLevel::Warning, name + ": given up after it went ");
            EXPECT_EQ(CountLines(log, LogLevel::Warning, "secret"), 0);
            if (once) {
                EXPECT_LE(server.Count("POST /info"), 1) << "never sent twice";
                continue;
            }
            const std::string line = name.substr(0, name.find(' ')) + " /info?session=secret";
            // The second resend waits 0.25 s on the frame clock, off the wire: a headless frame
            // does not wait for it in real time.
            if (c.times >= 2) {
                EXPECT_GE(waitingForBackoff, 4);
            }
            if (c.times <= 2) {
                EXPECT_EQ(request.ResponseCode(), 200) << request.Error();
                EXPECT_FALSE(request.IsNetworkError()) << request.Error();
                EXPECT_EQ(givenUp, 0);
            } else {
                EXPECT_TRUE(request.IsNetworkError());
                EXPECT_EQ(givenUp, 1) << LogText(log);
                const int sends = 1 + HttpRequest::MAX_RESENDS;
                if (c.fault == Fault::Handshake) {
                    EXPECT_EQ(server.Accepted(), sends) << "each on a new connection, and no more";
                } else {
                    EXPECT_EQ(server.Count(line), sends) << "each on a new connection, and no more";
                }
                EXPECT_TRUE(LogContains(
                    log, "given up after it went " + std::to_string(1 + HttpRequest::MAX_RESENDS) + " times",
                    LogLevel::Warning))
                    << LogText(log);
            }
        }
    }
}

TEST(KeptConnections, AKeptConnectionFoundReadableBeforeTheRequestCarriesNothingAndItGoesOverANewOne)
{
    // The kept connection a request of the same kind left has something to read before the
    // request goes: bytes no request asked for, or the server's close_notify and end of stream.
    // The request is not sent on it.
    // (A POST knows a closed one before libcurl offers it, and asks for a new one at once.)
    struct Case {
        const char* name;
        bool closed; // else unasked bytes
        HttpMethod method;
        bool offered; // libcurl offers it, and the check refuses it
    };
    const Case cases[] = {
        {"a POST after unasked bytes", false, HttpMethod::Post, true},
        {"a GET after unasked bytes", false, HttpMethod::Get, true},
        {"a POST after a close_notify", true, HttpMethod::Post, false},
        {"a GET after a close_notify", true, HttpMethod::Get, true},
    };
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key",
                                      {.statedKeepAlive = 60, .closeAfterAnswer = c.closed});
        ClockedManager client(certs);
        LogCapture log;
        const std::string firstPath = c.closed ? "/info" : "/unasked/4096";
        WebRequest first = c.method == HttpMethod::Post ? Post(client.net, server.Url(firstPath))
                                                        : client.net.Get(server.Url(firstPath));
        PumpUntilDone(client.net, first);
        ASSERT_EQ(first.Text(), "ok") << first.Error();
        ASSERT_TRUE(c.closed ? server.WaitUntilClosed(1) : server.WaitUntilUnaskedArrived(1));

        WebRequest then =
            c.method == HttpMethod::Post ? Post(client.net, server.Url("/bet")) : client.net.Get(server.Url("/bet"));
        PumpUntilDone(client.net, then);
        EXPECT_EQ(then.Text(), "ok") << then.Error();
        EXPECT_EQ(server.Count(std::string(c.method == HttpMethod::Post ? "POST" : "GET") + " /bet"), 1);
        EXPECT_EQ(server.RequestsAfterUnaskedBytes(), 0);
        EXPECT_EQ(server.Accepted(), 2) << "on a new connection";
        EXPECT_EQ(LogContains(log, "refused", LogLevel::Debug), c.offered) << LogText(log);
    }
}

TEST(KeptConnections, AYoungCloseSendsPostsOverNewConnectionsForABoundedTimeThatAnotherOneRenews)
{
    // The server says it keeps connections a minute, and sends bytes no request asked for over
    // one: a POST finds them on the connection it would have taken (a young close).
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = 60});
    ClockedManager client(certs);
    NetManager& net = client.net;
    LogCapture log;
    int bets = 0;
    // Sends a POST; true when it went over a new connection.
    auto postTakesANewConnection = [&](const std::string& path) {
        const int before = server.Accepted();
        WebRequest bet = Post(net, server.Url(path));
        PumpUntilDone(net, bet);
        EXPECT_EQ(bet.Text(), "ok") << bet.Error();
        bets += path == "/bet" ? 1 : 0;
        return server.Accepted() > before;
    };
    auto get = [&](const std::string& path) {
        WebRequest read = net.Get(server.Url(path));
        PumpUntilDone(net, read);
        EXPECT_EQ(read.Text(), "ok") << read.Error();
    };
    const std::string starts = "well before its keep-alive";
    const std::string lifts = "take kept connections again";

    EXPECT_TRUE(postTakesANewConnection("/unasked/4096"));
    ASSERT_TRUE(server.WaitUntilUnaskedArrived(1));
    EXPECT_FALSE(LogContains(log, starts));
    EXPECT_TRUE(postTakesANewConnection("/bet")) << "the kept one was refused";
    EXPECT_EQ(CountLines(log, LogLevel::Info, starts), 1) << LogText(log);

    client.steady = 30.0;
    EXPECT_TRUE(postTakesANewConnection("/bet")) << "a young close holds";

    // At 50 s a GET finds the kept connection with unasked bytes too: the young close is renewed.
    client.steady = 50.0;
    get("/unasked/4096");
    ASSERT_TRUE(server.WaitUntilUnaskedArrived(2));
    get("/info");
    client.steady = 100.0;
    EXPECT_TRUE(postTakesANewConnection("/bet")) << "renewed at 50 s";
    EXPECT_FALSE(LogContains(log, lifts));

    client.steady = 111.0;
    EXPECT_TRUE(postTakesANewConnection("/bet")) << "none of the connections of POSTs was kept";
    EXPECT_FALSE(postTakesANewConnection("/bet")) << "lifted 60 s after the latest young close: it was kept";
    EXPECT_FALSE(postTakesANewConnection("/bet"));
    EXPECT_EQ(CountLines(log, LogLevel::Info, starts), 1) << "logged once, when it started";
    EXPECT_EQ(CountLines(log, LogLevel::Info, lifts), 1) << LogText(log);
    EXPECT_EQ(server.Count("POST /bet"), bets) << "none sent twice";
    EXPECT_EQ(server.RequestsAfterUnaskedBytes(), 0);
    EXPECT_EQ(CountLines(log, LogLevel::Debug, "New connection to "), server.Accepted())
        << "each connection the client opened is logged";
}

namespace {

// A manager on a steady clock the test moves, with libcurl's clock held and moved in step with
// it: a kept connection stands idle, to libcurl and to the young-close rule, exactly as long as
// the test says.
struct HeldClocks {
    explicit HeldClocks(const std::string& certs) : client(certs) {}
    void At(double seconds)
    {
        curl.Advance(seconds - client.steady);
        client.steady = seconds;
    }
    Testing::CurlClock curl;
    ClockedManager client;
};

// Sends a POST to `server` at `at` seconds on `clocks`; true when it went over a new connection.
bool PostTakesANewConnection(HeldClocks& clocks, Testing::TlsTestServer& server, double at)
{
    clocks.At(at);
    const int before = server.Accepted();
    WebRequest bet = Post(clocks.client.net, server.Url("/bet"));
    PumpUntilDone(clocks.client.net, bet);
    EXPECT_EQ(bet.Text(), "ok") << bet.Error();
    return server.Accepted() > before;
}

} // namespace

TEST(KeptConnections, APostsShortIdleLimitClosesNoConnectionAReadWouldTake)
{
    // Two servers that keep connections long and state no Keep-Alive: a POST takes a connection
    // only while it has stood idle less than a second, a read one up to two minutes idle. The
    // reads' connections to both stand idle five seconds when a POST goes to the first; the next
    // reads go over them.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = std::nullopt});
    Testing::TlsTestServer elsewhere(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = std::nullopt});
    HeldClocks clocks(certs);
    NetManager& net = clocks.client.net;
    auto get = [&](Testing::TlsTestServer& at) {
        WebRequest read = net.Get(at.Url("/info"));
        PumpUntilDone(net, read);
        EXPECT_EQ(read.Text(), "ok") << read.Error();
    };
    auto post = [&] {
        WebRequest bet = Post(net, server.Url("/bet"));
        PumpUntilDone(net, bet);
        EXPECT_EQ(bet.Text(), "ok") << bet.Error();
    };
    get(server);
    get(elsewhere);
    clocks.At(5.0);
    post();
    get(server);
    get(elsewhere);
    for (Testing::TlsTestServer* at : {&server, &elsewhere}) {
        const std::vector<int> ports = at->PortsOf("GET /info");
        ASSERT_EQ(ports.size(), 2u);
        EXPECT_EQ(ports[1], ports[0]) << "the read went over the connection the first one left";
    }
    EXPECT_EQ(server.Accepted(), 2) << "the read's and the POST's";
    EXPECT_EQ(elsewhere.Accepted(), 1);

    // The POSTs' own limit holds: a POST goes over the connection the last one left while it is
    // young, and not once it has stood idle two seconds (the reads' connection was seen kept
    // 5 s idle, so a POST may take one idle up to half of that).
    post();
    EXPECT_EQ(server.Accepted(), 2);
    clocks.At(7.0);
    post();
    EXPECT_EQ(server.Accepted(), 3);
    get(server);
    EXPECT_EQ(server.Accepted(), 3) << "the read's connection still kept";
}

TEST(KeptConnections, APostToAServerStatingNoKeepAliveTakesAConnectionInsideHalfOfTheLongestOneWasSeenKept)
{
    // The server keeps idle connections long and says nothing of it. A POST takes a kept
    // connection, of either kind, idle less than half the longest that one to the server was
    // seen standing idle and open (asked of its socket as the POST is made), or carrying a
    // request after standing idle; less than a second before any was seen.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = std::nullopt});
    HeldClocks clocks(certs);
    NetManager& net = clocks.client.net;
    auto send = [&](double at, HttpMethod method) {
        clocks.At(at);
        const int before = server.Accepted();
        WebRequest request = method == HttpMethod::Get ? net.Get(server.Url("/info")) : Post(net, server.Url("/bet"));
        PumpUntilDone(net, request);
        EXPECT_EQ(request.Text(), "ok") << request.Error();
        return server.Accepted() > before;
    };
    struct Step {
        double at;
        HttpMethod method;
        bool newConnection;
        const char* why;
    };
    const Step steps[] = {
        {0.0, HttpMethod::Get, true, "the first read"},
        {0.0, HttpMethod::Post, false, "the read's connection, idle 0 s: inside the second before any was seen"},
        {10.0, HttpMethod::Get, false, "the read's connection idle 10 s"},
        {14.0, HttpMethod::Post, false, "idle 4 s, inside half of the 10 s it was seen kept"},
        {40.0, HttpMethod::Get, false, "the read's connection idle 26 s"},
        {52.0, HttpMethod::Post, false, "idle 12 s, inside half of 26 s"},
        {66.0, HttpMethod::Post, true, "idle 14 s, beyond half of 26 s"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        EXPECT_EQ(send(step.at, step.method), step.newConnection);
    }
    EXPECT_EQ(server.Count("POST /bet"), 4) << "none sent twice";

    // A connection the server has closed shows nothing of how long it keeps one open.
    server.CloseIdle();
    EXPECT_TRUE(send(200.0, HttpMethod::Post)) << "its kept ones closed";
    EXPECT_TRUE(send(222.0, HttpMethod::Post)) << "idle 22 s, beyond half of the longest seen open";
}

TEST(KeptConnections, AYoungCloseLiftsAMinuteAfterTheLastOneWhateverIdleClosesTheReadsMeet)
{
    // The server states no Keep-Alive (a POST takes a connection idle less than a second, a read
    // one up to two minutes idle) and ends idle connections when the test says. A close met at
    // once is young; the server's closes of connections idle 25 s or more, met by the reads as a
    // wallet refresh meets them, are its ordinary idle closes and renew nothing.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = std::nullopt});
    HeldClocks clocks(certs);
    NetManager& net = clocks.client.net;
    LogCapture log;
    const std::string starts = "well before its keep-alive";
    const std::string renews = "closed young again";
    const std::string lifts = "take kept connections again";
    auto read = [&] {
        WebRequest request = net.Get(server.Url("/info"));
        PumpUntilDone(net, request);
        EXPECT_EQ(request.Text(), "ok") << request.Error();
    };
    auto closeAndRead = [&](double at) {
        clocks.At(at);
        server.CloseIdle();
        read();
    };
    auto postTakesANewConnection = [&](double at) { return PostTakesANewConnection(clocks, server, at); };

    read();
    EXPECT_FALSE(postTakesANewConnection(0.0)) << "over the read's connection";
    server.CloseIdle();
    EXPECT_TRUE(postTakesANewConnection(0.0)) << "its kept one was closed at once";
    EXPECT_EQ(CountLines(log, LogLevel::Info, starts), 1) << LogText(log);
    EXPECT_TRUE(postTakesANewConnection(10.0));
    closeAndRead(30.0); // the read's connection closed when idle 30 s
    closeAndRead(30.0); // closed at once: young again, held to 90 s
    EXPECT_EQ(CountLines(log, LogLevel::Debug, renews), 1) << LogText(log);
    closeAndRead(55.0);
    closeAndRead(80.0);
    EXPECT_TRUE(postTakesANewConnection(89.0)) << "held until 60 s after the last young close";
    EXPECT_EQ(CountLines(log, LogLevel::Info, lifts), 0) << LogText(log);
    read();
    EXPECT_FALSE(postTakesANewConnection(91.0)) << "lifted: over the read's connection";
    EXPECT_EQ(CountLines(log, LogLevel::Info, lifts), 1) << LogText(log);
    EXPECT_EQ(CountLines(log, LogLevel::Debug, renews), 1) << "the reads' idle closes renewed nothing";
    EXPECT_EQ(CountLines(log, LogLevel::Info, starts), 1);
    EXPECT_EQ(server.Count("POST /bet"), 5) << "none sent twice";
}

TEST(KeptConnections, AYoungCloseHoldsThePostsForOneKeepAliveOfTheServer)
{
    // The server says it keeps connections 5 s and closes the kept one at once, before a POST
    // comes: the POSTs go over new connections of their own while one keep-alive passes, and
    // over kept ones again after it.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = 5});
    HeldClocks clocks(certs);
    NetManager& net = clocks.client.net;
    LogCapture log;
    const std::string starts = "well before its keep-alive";
    const std::string lifts = "take kept connections again";
    auto read = [&](double at) {
        clocks.At(at);
        WebRequest request = net.Get(server.Url("/info"));
        PumpUntilDone(net, request);
        EXPECT_EQ(request.Text(), "ok") << request.Error();
    };
    auto postTakesANewConnection = [&](double at) { return PostTakesANewConnection(clocks, server, at); };

    read(0.0);
    EXPECT_FALSE(postTakesANewConnection(0.0)) << "over the read's connection";
    server.CloseIdle();
    EXPECT_TRUE(postTakesANewConnection(0.0)) << "its kept one was closed at once";
    EXPECT_EQ(CountLines(log, LogLevel::Info, starts), 1) << LogText(log);
    EXPECT_NE(LogText(log).find("for 5.0 s"), std::string::npos) << LogText(log);
    EXPECT_TRUE(postTakesANewConnection(4.0)) << "held for one keep-alive";
    read(4.0);
    EXPECT_FALSE(postTakesANewConnection(5.5)) << "lifted after one keep-alive: over the read's connection";
    EXPECT_EQ(CountLines(log, LogLevel::Info, lifts), 1) << LogText(log);
    EXPECT_FALSE(postTakesANewConnection(6.0));
    EXPECT_EQ(server.Count("POST /bet"), 5) << "none sent twice";
}

TEST(KeptConnections, ARedirectNotesEachServersKeepAliveUnderItself)
{
    // The first server keeps connections a minute, the one it redirects a read to only 2 s:
    // 20 s later a POST to the first takes the kept connection by its own timeout (half of a
    // minute), POSTs to the second never do.
    const std::string certs = Testing::TestCertificates();
    Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = 60});
    Testing::TlsTestServer elsewhere(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = 2});
    HeldClocks clocks(certs);
    ClockedManager& client = clocks.client;
    auto read = [&](const std::string& url) {
        WebRequest request = client.net.Get(url);
        PumpUntilDone(client.net, request);
        EXPECT_EQ(request.Text(), "ok") << request.Error();
    };
    auto post = [&](Testing::TlsTestServer& to) {
        WebRequest bet = Post(client.net, to.Url("/bet"));
        PumpUntilDone(client.net, bet);
        EXPECT_EQ(bet.Text(), "ok") << bet.Error();
    };
    read(server.Url("/info"));
    const std::string elsewherePort = elsewhere.Url("").substr(elsewhere.Url("").rfind(':') + 1);
    read(server.Url("/redirect/" + elsewherePort));
    ASSERT_EQ(elsewhere.Count("GET /info"), 1);

    clocks.At(20.0);
    post(server);
    EXPECT_EQ(server.Accepted(), 1) << "the POST over the reads' connection, idle 20 s";
    post(elsewhere);
    post(elsewhere);
    EXPECT_EQ(elsewhere.Accepted(), 3) << "each POST to a server keeping connections 2 s on a new one";
}

TEST(KeptConnections, ARequestNotSafeToRepeatTakesAYoungConnectionOfEitherKind)
{
    // A POST takes the connection a read left while it stands inside the POSTs' limit (half the
    // stated keep-alive, and 2 s less at the least), and a read takes the one a POST left.
    struct Case {
        const char* name;
        int keepAlive;
        double idle;
        bool newConnection;
    };
    const Case cases[] = {
        {"keep-alive 5 s, idle 1 s", 5, 1.0, false},
        {"keep-alive 5 s, idle 2 s: beyond the POSTs' 2 s", 5, 2.0, true},
        {"keep-alive 30 s, idle 14 s", 30, 14.0, false},
        {"keep-alive 30 s, idle 15 s", 30, 15.0, true},
        {"keep-alive 120 s, idle 58 s", 120, 58.0, false},
    };
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = c.keepAlive});
        HeldClocks clocks(certs);
        NetManager& net = clocks.client.net;
        WebRequest read = net.Get(server.Url("/info"));
        PumpUntilDone(net, read);
        ASSERT_EQ(read.Text(), "ok") << read.Error();
        clocks.At(c.idle);
        WebRequest bet = Post(net, server.Url("/bet"));
        PumpUntilDone(net, bet);
        EXPECT_EQ(bet.Text(), "ok") << bet.Error();
        EXPECT_EQ(server.Accepted(), c.newConnection ? 2 : 1);
        clocks.At(c.idle + 1.0);
        WebRequest next = net.Get(server.Url("/info"));
        PumpUntilDone(net, next);
        EXPECT_EQ(next.Text(), "ok") << next.Error();
        EXPECT_EQ(server.Accepted(), c.newConnection ? 2 : 1) << "the read took a kept connection";
        EXPECT_EQ(server.Count("POST /bet"), 1);
    }
}

TEST(KeptConnections, ACloseOfAnIdleConnectionHoldsThePostsLimitUnderItsIdleTime)
{
    // The server states no keep-alive and was seen keeping a connection 30 s (a POST may take one
    // idle up to 15 s); then it closes an idle connection after 4 s, by a bare FIN or with a
    // close_notify. That close is young (a POST could have met it): for a minute POSTs take a
    // kept connection only idle under 2 s, well inside the 4 s it tells, whatever connections are
    // seen open meanwhile; after it, under 2 s too, until one is seen open longer than 4 s.
    const std::string certs = Testing::TestCertificates();
    for (const bool bareFin : {true, false}) {
        SCOPED_TRACE(bareFin ? "a bare FIN" : "a close_notify");
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = std::nullopt});
        HeldClocks clocks(certs);
        NetManager& net = clocks.client.net;
        LogCapture log;
        auto send = [&](double at, HttpMethod method) {
            clocks.At(at);
            const int before = server.Accepted();
            WebRequest request =
                method == HttpMethod::Get ? net.Get(server.Url("/info")) : Post(net, server.Url("/bet"));
            PumpUntilDone(net, request);
            EXPECT_EQ(request.Text(), "ok") << request.Error();
            return server.Accepted() > before;
        };
        EXPECT_TRUE(send(0.0, HttpMethod::Get));
        EXPECT_FALSE(send(30.0, HttpMethod::Get)) << "kept 30 s";
        EXPECT_FALSE(send(44.0, HttpMethod::Post)) << "idle 14 s, inside half of 30 s";
        clocks.At(48.0);
        server.CloseIdle(bareFin); // idle 4 s
        EXPECT_TRUE(send(48.0, HttpMethod::Post));
        EXPECT_EQ(CountLines(log, LogLevel::Info, "well before its keep-alive (idle 4.0 s)"), 1) << LogText(log);
        EXPECT_FALSE(send(49.5, HttpMethod::Post)) << "idle 1.5 s, inside the young close's 2 s";
        EXPECT_TRUE(send(52.5, HttpMethod::Post)) << "idle 3 s, beyond the limit under the 4 s close";
        clocks.At(100.0);
        server.CloseIdle(bareFin); // the server's own idle close, 47.5 s
        EXPECT_TRUE(send(110.0, HttpMethod::Post)) << "after the minute: none kept";
        EXPECT_EQ(CountLines(log, LogLevel::Info, "take kept connections again"), 1) << LogText(log);
        EXPECT_FALSE(send(111.5, HttpMethod::Post)) << "idle 1.5 s";
        EXPECT_TRUE(send(114.5, HttpMethod::Post)) << "idle 3 s, beyond the limit under the 4 s close";
        EXPECT_EQ(server.Count("POST /bet"), 7) << "none sent twice";
    }
}

TEST(KeptConnections, AYoungCloseHoldsThePostsToTheIdleTimeItTellsOfTheServer)
{
    // A young close found before any request went over the connection, by a bare FIN or with a
    // close_notify, tells when the server ends an idle one: for the minute it holds, a POST
    // takes a kept connection idle well inside it. Unasked bytes tell nothing of it, nor a close
    // a POST met after it was sent: POSTs take new connections for the minute.
    enum class Young { BareFinAt4, CloseNotifyAt4, UnaskedBytes, UnderAPost };
    struct Case {
        const char* name;
        Young young;
        bool keptAfter; // a POST a second later takes the connection a read left
    };
    const Case cases[] = {
        {"a bare FIN at idle 4 s", Young::BareFinAt4, true},
        {"a close_notify at idle 4 s", Young::CloseNotifyAt4, true},
        {"unasked bytes", Young::UnaskedBytes, false},
        {"a close under a POST", Young::UnderAPost, false},
    };
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(
            certs + "/server.pem", certs + "/server.key",
            {.statedKeepAlive = std::nullopt, .dropAtSecondRequest = c.young == Young::UnderAPost});
        HeldClocks clocks(certs);
        NetManager& net = clocks.client.net;
        LogCapture log;
        auto read = [&](double at, const std::string& path) {
            clocks.At(at);
            WebRequest request = net.Get(server.Url(path));
            PumpUntilDone(net, request);
            EXPECT_EQ(request.Text(), "ok") << request.Error();
        };
        auto post = [&](double at) {
            clocks.At(at);
            WebRequest bet = Post(net, server.Url("/bet"));
            PumpUntilDone(net, bet);
            return bet;
        };
        switch (c.young) {
        case Young::BareFinAt4:
        case Young::CloseNotifyAt4:
            read(0.0, "/info");
            read(30.0, "/info"); // kept 30 s: a POST may take one idle up to 15 s
            clocks.At(34.0);
            server.CloseIdle(c.young == Young::BareFinAt4);
            break;
        case Young::UnaskedBytes:
            read(33.5, "/unasked/4096");
            ASSERT_TRUE(server.WaitUntilUnaskedArrived(1));
            EXPECT_EQ(post(34.0).Text(), "ok") << "over a new connection";
            break;
        case Young::UnderAPost:
            read(33.7, "/route");
            EXPECT_TRUE(post(34.0).IsNetworkError()) << "over the read's connection, dropped under it";
            break;
        }
        read(34.0, "/info");
        ASSERT_EQ(CountLines(log, LogLevel::Info, "well before its keep-alive"), 1) << LogText(log);
        const int before = server.Accepted();
        WebRequest bet = post(35.0);
        EXPECT_EQ(bet.Text(), "ok") << bet.Error();
        EXPECT_EQ(server.Accepted(), c.keptAfter ? before : before + 1) << LogText(log);
        EXPECT_EQ(server.RequestsAfterUnaskedBytes(), 0);
    }
}

TEST(KeptConnections, AStrayAnswerInTheLastTlsRecordOfAnAnswerSendsTheNextRequestOverANewConnection)
{
    // The server puts an answer no request asked for into the TLS record that ends its answer:
    // it waits in OpenSSL's buffer, where the socket shows nothing of it. The next request of the
    // kind, the blocking size probe too, goes over a new connection and gets its own answer.
    enum class Then { Get, Post, Head };
    struct Case {
        const char* name;
        HttpMethod first;
        Then then;
    };
    const Case cases[] = {
        {"a GET after a GET", HttpMethod::Get, Then::Get},
        {"a POST after a POST", HttpMethod::Post, Then::Post},
        {"a blocking HEAD after a GET", HttpMethod::Get, Then::Head},
    };
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key", {.statedKeepAlive = 60});
        ClockedManager client(certs);
        LogCapture log;
        WebRequest first =
            c.first == HttpMethod::Post ? Post(client.net, server.Url("/stray")) : client.net.Get(server.Url("/stray"));
        PumpUntilDone(client.net, first);
        ASSERT_EQ(first.Text(), "ok") << first.Error();

        if (c.then == Then::Head) {
            HttpRequest r;
            r.url = server.Url("/info");
            r.method = HttpMethod::Head;
            WebRequest head = client.net.Send(r);
            PumpUntilDone(client.net, head);
            EXPECT_EQ(head.ResponseCode(), 200) << head.Error();
        } else {
            WebRequest then =
                c.then == Then::Post ? Post(client.net, server.Url("/info")) : client.net.Get(server.Url("/info"));
            PumpUntilDone(client.net, then);
            EXPECT_EQ(then.ResponseCode(), 200);
            EXPECT_EQ(then.Text(), "ok") << then.Error();
        }
        EXPECT_EQ(server.RequestsAfterUnaskedBytes(), 0);
        EXPECT_EQ(server.Accepted(), 2) << "on a new connection";
        EXPECT_TRUE(LogContains(log, "refused", LogLevel::Debug)) << LogText(log);
    }
}

TEST(KeptConnections, ASignInAgainstAServerClosingEachConnectionSoonAfterItsAnswerGoesThrough)
{
    // The server states "Keep-Alive: timeout=5" and closes each connection 0.3 s after its
    // answer; the close crosses the next request on it, which the server reads and leaves
    // unanswered. The sign-in is a route lookup (a GET) and then the login, a POST safe to
    // repeat, over the lookup's connection (idle 0.3 s, inside the POSTs' 2 s): the login goes
    // once more on a new connection and is answered. A bet there is never sent twice; the next
    // one goes over a new connection.
    struct Case {
        const char* name;
        bool safeToRepeat;
        int sent;
        bool answered;
    };
    const Case cases[] = {
        {"the login, safe to repeat", true, 2, true},
        {"a bet", false, 1, false},
    };
    const std::string certs = Testing::TestCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TlsTestServer server(certs + "/server.pem", certs + "/server.key",
                                      {.statedKeepAlive = 5, .dropAtSecondRequest = true});
        HeldClocks clocks(certs);
        NetManager& net = clocks.client.net;
        WebRequest lookup = net.Get(server.Url("/route"));
        PumpUntilDone(net, lookup);
        ASSERT_EQ(lookup.Text(), "ok") << lookup.Error();

        clocks.At(0.3);
        WebRequest post = Post(net, server.Url("/login"), c.safeToRepeat);
        PumpUntilDone(net, post);
        EXPECT_EQ(server.PortOf("POST /login"), server.PortOf("GET /route")) << "over the lookup's connection";
        EXPECT_EQ(server.Count("POST /login"), c.sent);
        if (c.answered) {
            EXPECT_EQ(post.Text(), "ok") << post.Error();
            EXPECT_EQ(server.Accepted(), 2) << "once more, on a new connection";
        } else {
            EXPECT_TRUE(post.IsNetworkError());
            EXPECT_EQ(post.Error(), "The connection closed before any answer; a POST is not sent twice");
        }

        // The close met under the POST was young: the next bet takes a connection of its own.
        const int before = server.Accepted();
        clocks.At(0.6);
        WebRequest bet = Post(net, server.Url("/bet"));
        PumpUntilDone(net, bet);
        EXPECT_EQ(bet.Text(), "ok") << bet.Error();
        EXPECT_EQ(server.Accepted(), before + 1);
        EXPECT_EQ(server.Count("POST /bet"), 1);
    }
}
