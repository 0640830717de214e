#include "tools/standin/TestHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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

// The certificate script, given a folder relative to where it runs, makes the set there.
TEST(Harness, TheCertificateScriptTakesARelativeFolder)
{
    const char* env = std::getenv("CASINO_SOURCE_DIR");
    const std::filesystem::path source = std::filesystem::absolute(env && *env ? env : ".");
    std::string pattern = (std::filesystem::temp_directory_path() / "certs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path scratch = pattern;
    const std::string command = "cd '" + scratch.string() + "' && '" +
                                (source / "tools/standin/make-certs.sh").string() + "' made/certs >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"ca.pem", "server.pem", "server.key"})
        EXPECT_TRUE(std::filesystem::exists(scratch / "made/certs" / file)) << file;
    std::filesystem::remove_all(scratch);
}

TEST(Harness, RefusesAMissingSettingsFile)
{
    EXPECT_FALSE(Standin::StartStandin({.settingsFile = "/nonexistent.json"}).Ok());
}

} // namespace
