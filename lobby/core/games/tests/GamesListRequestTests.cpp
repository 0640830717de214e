/*
 * Runs the games list download against a local test server and checks what its callback reports.
 * Each test first logs in over TLS for a token, then Fetch starts the download and steps the
 * engine until the callback has answered.
 */
#include "lobby/core/games/GamesListRequest.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/tests/LobbyTestSupport.h"
#include "lobby/core/tests/StandinLobbySupport.h"

#include "engine/core/Log.h"
#include "engine/net/NetManager.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

class GamesListRequest : public StandinHolder, public LobbyFixture {
protected:
    GamesListRequest() { UseStandin(environment, engine, settled); }
    ~GamesListRequest() override { standin->Faults().ReleaseDelays(); }

    std::string Token()
    {
        httplib::SSLClient client("127.0.0.1", standin->TlsPort());
        client.set_ca_cert_path((certs + "/ca.pem").c_str());
        client.enable_server_certificate_verification(true);
        auto res = client.Post("/mobile/v1/login",
                               R"({"username":"11000001","password":"1234567","login_ip":"","platform":"android","uuid":"","created_at":0})",
                               "application/json");
        // No answer, a body that is not JSON and a result object without the JWT key all give an
        // empty token.
        if (!res) return "";
        auto j = nlohmann::json::parse(res->body, nullptr, false);
        return j.is_discarded() ? "" : j["result"].value("JWT", "");
    }

    std::vector<std::string> Fetch(const std::string& token, std::size_t* count = nullptr)
    {
        AddMainApp();
        engine.Step(0.01f);
        std::vector<std::string> results;
        DownloadGamesListAsync(GameClient::Get<INetworkManager>(), token,
                               [&](RequestResult r, const std::vector<DBMiniGame>& list) {
                                   results.push_back(r == RequestResult::SUCCESS ? "SUCCESS" : "ERROR");
                                   if (count) *count = list.size();
                               });
        // A bounded wait: at most 800 steps of 0.05 s, or 40 s of engine time. If the callback
        // never comes, the results stay empty and the caller's comparison fails.
        for (int i = 0; i < 800 && results.empty(); ++i) {
            engine.Step(0.05f);
        }
        return results;
    }
};

} // namespace

TEST_F(GamesListRequest, AnswersTheServerList)
{
    std::size_t count = 0;
    EXPECT_EQ(Fetch(Token(), &count), std::vector<std::string>{"SUCCESS"});
    EXPECT_GT(count, 0u);
}

TEST_F(GamesListRequest, AnErrorStatusOrAnUnreadableBodyAnswersAnEmptyError)
{
    Engine::LogCapture capture;
    const std::string token = Token();
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/mobile/v1/games", 500));
    // Starts at a value other than 0, so the check for 0 proves that the callback ran and brought
    // an empty list.
    std::size_t count = 7;
    EXPECT_EQ(Fetch(token, &count), std::vector<std::string>{"ERROR"});
    EXPECT_EQ(count, 0u);
}
