// The fish game's data-bundle lookups, against a bundle served on loopback.

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/net/NetManager.h"
#include "engine/net/tests/TestServer.h"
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
    Engine::Engine engine;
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
        engine.Net().WaitForActivity(10);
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
    loader.Dispose();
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

} // namespace
} // namespace Quastrodel::Tuzmerel
