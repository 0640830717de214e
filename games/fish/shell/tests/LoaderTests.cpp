// The fish game's data-bundle lookups and its cashier client, against servers on loopback.

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/net/NetManager.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/net/tests/TestServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/Storage.h"
#include "games/fish/shell/app/FishGame.h"
#include "games/fish/shell/app/Services.h"
#include "games/shell/tests/BundleHost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Quastrodel::Tuzmerel {
namespace {

namespace Common = Tarvolim::Ondrith::Common;

std::string MakeBundle()
{
    Engine::AssetBundleWriter writer;
    writer.AddAsset("assets/data/gameplaydata.json", Engine::AssetType::Text, std::string_view("{}"));
    writer.AddAsset("assets/sprites/fish/fish_01.txt", Engine::AssetType::Text, std::string_view("one"));
    writer.AddAsset("assets/sprites/fish/fish_02.txt", Engine::AssetType::Text, std::string_view("two"));
    writer.AddAsset("assets/sprites/coin.png", Engine::AssetType::Sprite, std::string_view("picture"));
    auto bytes = writer.Build();
    return std::string(bytes.Value().begin(), bytes.Value().end());
}

TEST(LoadObjectsManager, GetObjectsByPathIsNothingBeforeTheLoadThenEveryMatchInBundleOrder)
{
    FishGame game;
    Engine::Testing::TestServer server;
    ShellTesting::ServeBundle(server, game.DataBundlePath(), MakeBundle());
    server.Start();
    Common::FakeGameHost host;
    host.answers[Common::DataType::ServerData] = Common::Payload{server.Url(""), std::string("ZORLITH_QUOLT")};
    Engine::Runtime engine;
    Engine::Testing::SettledFrames settled(engine);
    const std::filesystem::path dir = ShellTesting::FreshCacheDir("fish-loader");
    engine.GetStorage().SetDataDirectory(dir);
    LoadObjectsManager loader(ServiceContext{&engine, nullptr, &game});
    int loaded = 0;
    loader.BundlesDataLoadedEvent.Add([&] { ++loaded; });
    loader.Init();
    EXPECT_EQ(loader.GetObjectsByPath<Engine::TextAsset>("Sprites/Fish"), std::nullopt);
    for (int i = 0; i < 400 && loaded == 0; ++i) {
        engine.Step(1.0f / 30.0f);
        loader.Update();
    }
    ASSERT_EQ(loaded, 1);

    const auto fish = loader.GetObjectsByPath<Engine::TextAsset>("Sprites/Fish/");
    ASSERT_TRUE(fish.has_value());
    ASSERT_EQ(fish->size(), 2u);
    EXPECT_EQ((*fish)[0]->Text(), "one");
    EXPECT_EQ((*fish)[1]->Text(), "two");
    const auto none = loader.GetObjectsByPath<Engine::TextAsset>("Prefabs/Missing");
    ASSERT_TRUE(none.has_value()) << "a loaded bundle answers an empty list, not nothing";
    EXPECT_TRUE(none->empty());
    const auto templates = loader.GetObjectsByPath<Engine::TemplateAsset>("sprites/fish");
    ASSERT_EQ(templates->size(), 2u);
    EXPECT_EQ((*templates)[0], nullptr) << "an asset of another kind is an empty entry";
    // Its sprites are found by name, as the views' templates name them, until it is disposed.
    EXPECT_NE(engine.Render().FindSprite("coin"), nullptr);
    loader.Dispose();
    EXPECT_EQ(engine.Render().FindSprite("coin"), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(LoadObjectsManager, ParsePathUpperCasesTheFirstCharacterOfEachSegment)
{
    struct Case {
        const char* path;
        const char* parsed;
    };
    const Case cases[] = {
        {"data/gameplaydata", "Data/Gameplaydata"},
        {"prefabs/UI/popups", "Prefabs/UI/Popups"},
        {"/lead//double/", "/Lead//Double/"},
        {"", ""},
        {"1st/_x", "1st/_x"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadObjectsManager::ParsePath(c.path), c.parsed) << c.path;
}

struct Cashier {
    explicit Cashier(const std::string& edition = "ZORLITH_QUOLT")
    {
        server.server.Get(R"(/mobile/v1/users/find/(\w+))",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              seen.push_back("GET " + req.path + " auth=" + req.get_header_value("Authorization") +
                                             " type=" + req.get_header_value("Content-Type"));
                              res.set_content(R"({"user":")" + std::string(req.matches[1]) + "\"}", "application/json");
                          });
        server.server.Post("/mobile/v1/access", [this](const httplib::Request& req, httplib::Response& res) {
            seen.push_back("POST " + req.path + " " + req.body);
            res.set_content("granted", "text/plain");
        });
        server.server.Delete("/mobile/v1/logout", [this](const httplib::Request& req, httplib::Response& res) {
            seen.push_back("DELETE " + req.path + " body=" + req.body);
            res.status = 500;
        });
        server.Start();
        host.answers[Common::DataType::AccountData] =
            Common::Payload{std::string("tok"), std::string("1001"), 95, 50.0, 12.5};
        host.answers[Common::DataType::ServerData] = Common::Payload{std::string("https://root:446"), edition};
        environment.cashierDomain = server.Url("");
        environment.cashierNubrelDomain = "http://127.0.0.1:1"; // nothing listens there
        if (edition == "ZORLITH_NUBREL") std::swap(environment.cashierDomain, environment.cashierNubrelDomain);
        engine.Modules().Set<FishEnvironment>(&environment);
        network.Init();
    }
    // Frames until every request has answered, at most 400 (each waits for the answers first).
    void RunUntil(const std::size_t answers)
    {
        for (int i = 0; i < 400 && results.size() < answers; ++i) {
            engine.Step(1.0f / 30.0f);
            network.Update();
        }
    }
    NetworkManager::RequestCallback Record()
    {
        return [this](bool ok, const std::string& text) { results.push_back((ok ? "ok " : "failed ") + text); };
    }

    Engine::Testing::TestServer server;
    Common::FakeGameHost host;
    Engine::Runtime engine;
    Engine::Testing::SettledFrames settled{engine};
    FishEnvironment environment;
    NetworkManager network{ServiceContext{&engine, nullptr, nullptr}};
    std::vector<std::string> seen;
    std::vector<std::string> results;
};

TEST(NetworkManager, SendRequestGoesToTheEditionsCashierWithTheToken)
{
    for (const char* edition : {"ZORLITH_QUOLT", "ZORLITH_NUBREL"}) {
        SCOPED_TRACE(edition);
        Cashier c(edition);
        using Api = NetworkManager::APIRequest;
        c.network.SendRequest(Api::GetUserInfo, "GET", "", c.Record());
        c.RunUntil(1);
        c.network.SendRequest(Api::Access, "POST", R"({"code":"x"})", c.Record());
        c.RunUntil(2);
        c.network.SendRequest(Api::SignOut, "DELETE", R"({"ignored":true})", c.Record());
        c.RunUntil(3);
        EXPECT_EQ(c.seen, (std::vector<std::string>{"GET /mobile/v1/users/find/1001 auth=tok type=application/json",
                                                    R"(POST /mobile/v1/access {"code":"x"})",
                                                    "DELETE /mobile/v1/logout body="}));
        EXPECT_EQ(c.results, (std::vector<std::string>{R"(ok {"user":"1001"})", "ok granted",
                                                       "failed HTTP/1.1 500 Internal Server Error"}));
    }
}

TEST(NetworkManager, AnUnreachableCashierFailsAndADisposedRequestNeverAnswers)
{
    Cashier c;
    c.environment.cashierDomain = "http://127.0.0.1:1";
    c.network.Init();
    c.network.SendRequest(NetworkManager::APIRequest::GetUserInfo, "users", "GET", "", c.Record());
    c.RunUntil(1);
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_TRUE(c.results[0].starts_with("failed ")) << c.results[0];

    c.network.SendRequest(NetworkManager::APIRequest::Unknown, "GET", "", c.Record());
    EXPECT_EQ(c.results.back(), "failed no such request");
    c.network.SendRequest(NetworkManager::APIRequest::Access, "GET\r\nX", "", c.Record());
    EXPECT_EQ(c.results.back(), "failed no such request") << "only a plain verb goes out";

    Cashier d;
    d.network.SendRequest(NetworkManager::APIRequest::Access, "POST", "{}", d.Record());
    d.network.Dispose();
    d.RunUntil(1);
    EXPECT_TRUE(d.results.empty());
}

} // namespace
} // namespace Quastrodel::Tuzmerel
