// What the transport never does whatever the server does: send a request twice, leave
// https on a redirect, re-send a POST elsewhere, or hold an answer past its bound.

#include "engine/net/NetManager.h"
#include "engine/net/tests/RawServer.h"
#include "engine/net/tests/TestServer.h"

#include <gtest/gtest.h>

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
