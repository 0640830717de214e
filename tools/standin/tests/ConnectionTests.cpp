// The stand-in holds a thread for each open connection, kept idle ones too: many kept at once
// must not make a new one wait.

#include "tools/standin/tests/StandinTestSupport.h"

#include <chrono>

using namespace StandinTest;

class Connections : public StandinFixture {
protected:
    // Kept connections outlive the test's steps however slow the machine.
    void SetUp() override
    {
        StandinFixture::SetUp();
        server.reset();
        options.keepAliveSeconds = 600;
        StartServer();
    }

    // A client that keeps its connection; the time limits only end a hang.
    std::unique_ptr<httplib::SSLClient> KeepingClient()
    {
        auto client = Client();
        client->set_keep_alive(true);
        client->set_connection_timeout(std::chrono::seconds(60));
        client->set_read_timeout(std::chrono::seconds(60));
        return client;
    }
};

TEST_F(Connections, SixtyFourKeptConnectionsLeaveANewOneAnsweredAndAreCounted)
{
    constexpr int KEPT = 64;
    std::vector<std::unique_ptr<httplib::SSLClient>> kept;
    for (int i = 0; i < KEPT; ++i) {
        kept.push_back(KeepingClient());
        auto res = kept.back()->Get("/");
        ASSERT_TRUE(res) << "connection " << i << ": " << httplib::to_string(res.error());
        ASSERT_EQ(res->status, 200);
    }
    EXPECT_EQ(server->TlsConnectionsAccepted(), static_cast<std::uint64_t>(KEPT));

    // All 64 stay open and idle; one more is taken in and answered, and the count says so.
    auto res = KeepingClient()->Get("/standin/control/connections");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(Parse(res).value("tls_accepted", -1), KEPT + 1) << res->body;

    // The kept ones were kept: their next requests open no connection.
    for (int i = 0; i < KEPT; ++i) {
        auto again = kept[static_cast<std::size_t>(i)]->Get("/");
        ASSERT_TRUE(again) << "connection " << i << ": " << httplib::to_string(again.error());
        EXPECT_EQ(again->status, 200);
    }
    EXPECT_EQ(server->TlsConnectionsAccepted(), static_cast<std::uint64_t>(KEPT + 1));
}
