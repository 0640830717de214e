// Requests answered in process: no socket is opened, and the answer reaches the caller the
// way a server's would.
#include "engine/net/NetManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

// Drives a NetManager whose responder is asked about a request inside Send and either supplies the
// answer or returns nullopt to leave the request to the transport. Both outcomes reach the caller
// through Pump, so a test sends, pumps and then reads the WebRequest.
TEST(NetResponder, AnAnsweredRequestEndsAtTheNextPumpWithTheAnswer)
{
    struct Case {
        const char* name;
        long status;
        bool httpError;
        const char* error;
    };
    const Case cases[] = {
        {"success", 200, false, ""},
        {"client error", 400, true, "HTTP/1.1 400"},
        {"server error", 503, true, "HTTP/1.1 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetManager net;
        std::string seenUrl;
        std::string seenBody;
        net.SetResponder([&](const HttpRequest& r) -> std::optional<CannedAnswer> {
            seenUrl = r.url;
            seenBody = r.body;
            return CannedAnswer{c.status, "{\"ok\":1}", {{"X-Version", "7"}}};
        });
        HttpRequest post;
        post.url = "https://cashier.invalid/mobile/v1/login";
        post.method = HttpMethod::Post;
        post.body = "code";
        post.timeoutSeconds = 5.0f;
        WebRequest request = net.Send(post);
        int completed = 0;
        // Adding the handler after Send is early enough because completion waits for Pump; raised
        // inside Send, it would be missed and the count would stay 0.
        request.Completed().Add([&] { ++completed; });
        EXPECT_EQ(net.RunningCount(), 0u);
        EXPECT_EQ(completed, 0);

        net.Pump();
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(request.IsDone());
        EXPECT_EQ(seenUrl, "https://cashier.invalid/mobile/v1/login");
        EXPECT_EQ(seenBody, "code");
        EXPECT_EQ(request.ResponseCode(), c.status);
        EXPECT_EQ(request.Text(), "{\"ok\":1}");
        // The answer names the header "X-Version", so this lookup passes only if case is ignored.
        EXPECT_EQ(request.GetResponseHeader("x-version"), std::optional<std::string>("7"));
        // A 400 or 503 is still a delivered answer: it sets the HTTP error and leaves the network
        // error clear.
        EXPECT_FALSE(request.IsNetworkError());
        EXPECT_EQ(request.IsHttpError(), c.httpError);
        EXPECT_EQ(request.Error(), c.error);
        EXPECT_FLOAT_EQ(request.DownloadProgress(), 1.0f);
        // A further pump must not raise completion again.
        net.Pump();
        EXPECT_EQ(completed, 1);
    }
}

TEST(NetResponder, ARequestTheResponderDeclinesGoesOutAsUsual)
{
    NetManager net;
    int asked = 0;
    net.SetResponder([&](const HttpRequest&) -> std::optional<CannedAnswer> {
        ++asked;
        return std::nullopt;
    });
    // The transport refuses a scheme it may not use: the request reached it.
    HttpRequest get;
    get.url = "nosuchscheme://x";
    get.timeoutSeconds = 1.0f;
    WebRequest request = net.Send(get);
    EXPECT_EQ(asked, 1);
    // The bound turns a request that never ends into a failed check below instead of a hang.
    for (int i = 0; i < 100 && !request.IsDone(); ++i) net.Pump();
    EXPECT_TRUE(request.IsDone());
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_NE(request.Error(), "");
}
