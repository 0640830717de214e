#include "tools/standin/TestHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

// A client configured with the harness's settings reaches the stand-in on both hosts and
// both root ports, with certificate verification on.
TEST(Harness, ClientSettingsPointAtTheRunningStandIn)
{
    auto running = Standin::StartStandin({.now = 1'750'000'000});
    ASSERT_TRUE(running.Ok()) << running.ErrorMessage();
    const Config::Settings& s = running->clientSettings;
    const int port = running->server->TlsPort();
    EXPECT_EQ(s.server11Domain, "http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(s.server22Domain, "http://localhost:" + std::to_string(port));
    EXPECT_EQ(s.sslPort, port);
    EXPECT_EQ(s.basicPort, running->server->PlainPort());
    EXPECT_EQ(s.registrationUrl, "https://127.0.0.1:" + std::to_string(port) + "/app/register/registerFromApp.php");

    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        httplib::SSLClient client(host, s.sslPort);
        client.set_ca_cert_path(s.caFile.c_str());
        client.enable_server_certificate_verification(true);
        const std::string body = R"({"username":"11000001","password":")" + s.loginPassword + R"("})";
        auto res = client.Post("/mobile/v1/login", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << "the shipped login password is the stand-in's";
    }
    httplib::Client plain("127.0.0.1", s.basicPort);
    auto probe = plain.Get("/");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
}

TEST(Harness, RefusesAMissingSettingsFile)
{
    EXPECT_FALSE(Standin::StartStandin({.settingsFile = "/nonexistent.json"}).Ok());
}

} // namespace
