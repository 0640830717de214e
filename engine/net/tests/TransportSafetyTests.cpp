// What the transport never does whatever the server does: send a request twice, leave
// https on a redirect, re-send a POST elsewhere, or hold an answer past its bound.

#include "engine/net/NetManager.h"
#include "engine/net/tests/RawServer.h"
#include "engine/net/tests/TestServer.h"
#include "engine/assets/tests/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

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
        // A first exchange leaves an open connection behind, which the server then drops at the
        // next request it carries.
        WebRequest warm = net.Get(server.Url("/warm"));
        PumpUntilDone(net, warm);
        ASSERT_EQ(warm.Text(), "ok");

        HttpRequest bet;
        bet.url = server.Url("/bet");
        bet.method = c.method;
        bet.customMethod = c.customMethod;
        if (c.method != HttpMethod::Get) bet.body = "stake=1";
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
    struct Case { const char* name; HttpMethod method; std::string url; bool followed; };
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
            res.set_chunked_content_provider("application/octet-stream", [size](size_t offset, httplib::DataSink& sink) {
                const std::string chunk(std::min<std::size_t>(64 * 1024, size - offset), 'c');
                if (!sink.write(chunk.data(), chunk.size())) return false;
                if (offset + chunk.size() == size) sink.done();
                return true;
            });
        });
        server.Start();
    }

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

    TestServer server;
    NetManager net;
    Testing::TempDir dir;
};

} // namespace

TEST_F(AnswerLimitTest, AnAnswerPastItsBoundFailsWithAClearError)
{
    struct Case { const char* name; std::string path; std::uint64_t limit; bool ok; };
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

    struct Case { const char* name; std::string path; std::uint64_t limit; };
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

    HttpRequest r;
    r.url = server.Url("/chunked/300000");
    r.bodyFile = file;
    WebRequest aborted = net.Send(r);
    net.Pump();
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
    EXPECT_EQ(clientPorts.size(), 1u) << "every request after the first reuses its connection";
}
