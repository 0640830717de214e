// What the transport never does whatever the server does: send a request twice, leave
// https on a redirect, re-send a POST elsewhere, or hold an answer past its bound.

#include "engine/net/NetManager.h"
#include "engine/net/tests/RawServer.h"
#include "engine/net/tests/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>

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
    DroppingServer server;
    NetManager net;
    // A first exchange leaves an open connection behind, which the server then drops at the
    // next request it carries.
    WebRequest warm = net.Get(server.Url("/warm"));
    PumpUntilDone(net, warm);
    ASSERT_EQ(warm.Text(), "ok");

    for (HttpMethod method : {HttpMethod::Post, HttpMethod::Put}) {
        const std::string name = method == HttpMethod::Post ? "POST" : "PUT";
        SCOPED_TRACE(name);
        HttpRequest bet;
        bet.url = server.Url("/bet");
        bet.method = method;
        bet.body = "stake=1";
        WebRequest request = net.Send(bet);
        PumpUntilDone(net, request);
        EXPECT_EQ(server.Count(name + " /bet"), 1) << "the server took the request twice";
        EXPECT_EQ(request.Text(), "ok") << "answered on a connection of its own";
    }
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
