#pragma once

// Shared set-up of the stand-in tests: test certificates, settings, a small fixture, a
// started server and TLS clients that verify its certificate.

#include "tools/standin/BodyCodec.h"
#include "tools/standin/StandinServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace StandinTest {

// Without the variable, paths are relative to the working directory, so the tests then have to be
// run from the source root.
inline std::string SourceDir()
{
    const char* dir = std::getenv("CASINO_SOURCE_DIR");
    return dir ? dir : ".";
}

// The certificates made at set-up; made here when a fresh checkout has none yet.
inline std::string CertDir()
{
    // The presence of server.pem stands for the whole set: while it exists the script is not run.
    const std::string dir = SourceDir() + "/.cache/certs";
    if (!std::filesystem::exists(dir + "/server.pem")) {
        // The single quotes keep a path with spaces together as one shell word.
        const std::string command = "'" + SourceDir() + "/tools/standin/make-certs.sh' '" + dir + "' >/dev/null";
        // An EXPECT, because ASSERT macros need a function that returns void; the path is returned
        // even after a failure.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return dir;
}

inline Config::Settings TestSettings()
{
    Config::Settings s;
    // Both domains point at the local machine but are spelled differently, so the two editions can
    // be told apart by their text.
    s.server11Domain = "http://127.0.0.1:9";
    s.server22Domain = "http://localhost:9";
    // The two swap lengths reach the server through its options and the test bodies through
    // Scrambled; a value changed here changes for both.
    s.bodySwapHead = 7;
    s.bodySwapTail = 4;
    s.cacheFilePassphrase = "test passphrase";
    // Login writes this password literally into its body, so the two have to be changed together.
    s.loginPassword = "1234567";
    s.registrationUrl = "https://127.0.0.1/app/register/registerFromApp.php";
    s.registrationValidationKey = "ABCDEFGHIJ0123456789";
    s.pushApplicationId = "00000000-0000-4000-8000-000000000000";
    s.fishServerHost = "https://127.0.0.1";
    return s;
}

// Two players of the first edition, one of the second; two games and the "wheel" entry.
inline const char* SMALL_FIXTURE = R"({
  "global_config": {"PhoneBonus": 12.5, "GameTimeEnabled": true, "PhoneBonusEnabled": true},
  "backend_routes": {"11": "server11", "22": "server22", "33": "https://elsewhere.example"},
  "wheel": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24],
  "jackpots": {"global_fee": 0.02, "levels": [{"level": 1, "current_value": 100.5}, {"level": 2, "current_value": 200}]},
  "messages": [{"id": 1, "created_by": 3, "created_by_name": "Op", "created_at": 1700000000, "message": "Hello", "type": 1}],
  "players": [
    {"access_code": "11000001", "user_id": 1001, "login": "ada", "first_name": "Ada", "created_at": 1690000000,
     "balance": 50.25, "win_balance": 12.5, "got_phone_bonus": false, "last_wheel_bet_hours_ago": 30,
     "messages": [{"id": 7, "created_by": 3, "created_by_name": "Op", "created_at": 1700000100, "message": "<b>Hi</b>", "type": 0}]},
    {"access_code": "11000002", "user_id": 1002, "balance": 1, "win_balance": 0, "got_phone_bonus": true,
     "last_wheel_bet_hours_ago": 23},
    {"access_code": "22000001", "user_id": 2001, "balance": 0, "win_balance": 0,
     "jackpots": [{"level": 1, "current_value": 5}]}
  ],
  "games": [
    {"id": 1, "unique_code": "irrik-ozor", "provider_name": "Tarvolim", "provider_id": 1, "name": "Irrik Ozor", "rtp": 95,
     "rtp_available": [90, 95], "category": "slots", "icon": "", "enabled": true, "age_range": "18+",
     "gender_preference": 0, "background_color": "#112233", "version": "1.0", "folder": "irrikozor"},
    {"id": 5, "unique_code": "keno", "name": "Keno", "category": "keno", "enabled": false,
     "files": [{"code": 9, "type": "ios-main-bundle", "url": "{root}/other/keno"}]},
    {"id": 100, "unique_code": "wheel", "name": "Wheel", "category": "slots"}
  ]
})";

// A fixed time, later than every created_at in the small fixture, so results do not depend on the
// day the tests run.
constexpr std::int64_t NOW = 1'750'000'000;

// GoogleTest makes a new fixture object for each test, so each one starts with its own server and
// the fixture's balances, and nothing carries over from another test.
class StandinFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string certs = CertDir();
        options.settings = TestSettings();
        options.certFile = certs + "/server.pem";
        options.keyFile = certs + "/server.key";
        options.plainPort = 0;
        // Has to come last: the server is constructed from the options as they stand at this
        // point.
        StartServer();
    }

    void StartServer()
    {
        server = std::make_unique<Standin::StandinServer>(options);
        // Set before the fixture loads, because the fixture gives some times as ages, such as
        // last_wheel_bet_hours_ago 30, which name a moment only in relation to a clock.
        server->State().SetNow(NOW);
        auto loaded = server->State().LoadFixture(SMALL_FIXTURE, "small fixture");
        // A failed load returns from here, so a server without its players is never started.
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        auto started = server->Start();
        ASSERT_TRUE(started.Ok()) << started.ErrorMessage();
    }

    std::unique_ptr<httplib::SSLClient> Client()
    {
        // The port is asked of the running server, not fixed in the tests. Each call makes a new
        // client, so requests do not share a connection.
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server->TlsPort());
        // The test certificates come from their own authority; without its file the verification
        // switched on below would reject the server.
        client->set_ca_cert_path((CertDir() + "/ca.pem").c_str());
        client->enable_server_certificate_verification(true);
        client->set_read_timeout(std::chrono::seconds(30));
        return client;
    }

    // The cashier headers after login ("Content-Type" goes with each body).
    static httplib::Headers Auth(const std::string& token)
    {
        httplib::Headers h;
        // An empty token sends no Authorization header at all, which differs from sending one with
        // an empty value.
        if (!token.empty()) h.emplace("Authorization", token);
        return h;
    }

    // Signs in as the client does and answers the token.
    std::string Login(const std::string& code = "11000001")
    {
        // The code is pasted into the JSON unescaped, so it has to be plain text such as the
        // fixture's digits.
        const std::string body = R"({"username":")" + code +
                                 R"(","password":"1234567","login_ip":"","platform":"android","uuid":"","created_at":0})";
        auto res = Client()->Post("/mobile/v1/login", body, "application/json");
        EXPECT_TRUE(res);
        // The check above only records the failure; without this return the next line would
        // dereference a missing response.
        if (!res) return "";
        EXPECT_EQ(res->status, 200) << res->body;
        auto j = nlohmann::json::parse(res->body, nullptr, false);
        return j.is_discarded() ? "" : j["result"].value("JWT", "");
    }

    // A backend-script body as the client scrambles it.
    std::string Scrambled(const nlohmann::ordered_json& body) const
    {
        // dump writes the keys in the order they were inserted, which routes that check a key's
        // position depend on.
        return Standin::EncodeBackendBody(body.dump(), options.settings.bodySwapHead, options.settings.bodySwapTail);
    }

    static nlohmann::json Parse(const httplib::Result& res)
    {
        // No response gives null, while a body that is not JSON gives a discarded value. Calling
        // value() on either throws, so a caller that reads keys fails there.
        if (!res) return nlohmann::json();
        return nlohmann::json::parse(res->body, nullptr, false);
    }

    // The next outcome of `route` stops at these indices.
    void ScriptStops(const std::string& route, std::vector<int> stops)
    {
        server->State().With([&](Standin::StateData& d) {
            Standin::ScriptedSpin spin;
            spin.stops = std::move(stops);
            d.scriptedSpins[route].push_back(std::move(spin));
        });
    }

    // A server-trigger game's bet with the keys its client sends, posted to `route`; the answer
    // as its bet outcome and its spin result (null when it has none).
    std::pair<nlohmann::json, nlohmann::json> ServerTriggerBet(const std::string& route, const std::string& code,
                                                               const std::string& token, bool freeSpin, int multiplier,
                                                               int betIndex = 0)
    {
        // The code names the game here, not a player's access code as in Login. The user id is
        // fixed at 1001, so the token should come from Login's default player.
        nlohmann::ordered_json j;
        j["uuid"] = "0";
        j["user_id"] = "1001";
        j["game_id"] = 1;
        j["game_unique_code"] = code;
        j["bet"] = betIndex;
        j["token"] = token;
        j["api"] = "Tarvolim";
        j["requestType"] = "bet";
        j["linesCount"] = 20;
        j["multiplier"] = multiplier;
        j["bonusGameEnabled"] = true;
        j["resultLine"] = nullptr;
        j["freeSpin"] = freeSpin;
        j["rtp"] = 95;
        j["jackpotStatus"] = false;
        auto res = Client()->Post("/krelvanti/backend/" + route + "/api-backend.php", Scrambled(j),
                                  "application/x-www-form-urlencoded");
        const nlohmann::json answer = Parse(res);
        const nlohmann::json bet = nlohmann::json::parse(answer.value("betJson", std::string()), nullptr, false);
        const std::string matrix = answer.value("matrixJson", std::string());
        // The first part can be a discarded value if betJson is absent or malformed; the second is
        // null when matrixJson is empty.
        return {bet, matrix.empty() ? nlohmann::json() : nlohmann::json::parse(matrix, nullptr, false)};
    }

    // Kept after start because Scrambled still reads the swap lengths from it.
    Standin::ServerOptions options;
    std::unique_ptr<Standin::StandinServer> server;
};

} // namespace StandinTest
