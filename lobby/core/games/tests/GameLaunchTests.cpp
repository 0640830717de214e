// The games service as the registry builds it: the entry object's bridge host, the
// environment's abort reaching it, and games launched from the stand-in's games list.

#include "lobby/core/games/GamesManager.h"
#include "lobby/core/games/LobbyGameHost.h"

#include "lobby/core/tests/LobbyTestSupport.h"

#include "bridge/GameHolderTool.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;
using Common::EventType;
using Common::GameHolderTool;
namespace fs = std::filesystem;

namespace {

// The lobby with the registry's own games and resources services; the rest are fakes.
class RegistryGames : public LobbyFixture {
protected:
    RegistryGames()
    {
        dataPath = UniqueTempDir("lobby-registry-games-" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataPath);
        fs::create_directories(dataPath);
        environment.persistentDataPath = dataPath.string();
        environment.services.Set<IGamesManager>([](const LobbyContext& c) { return std::make_unique<GamesManager>(c); });
        bridge = GameHolderTool::GameActionEvent().Connect([this](EventType e) { heard.push_back(e); });
    }
    ~RegistryGames() override { fs::remove_all(dataPath); }

    fs::path dataPath;
    std::vector<EventType> heard;
    Engine::ScopedConnection bridge;
};

} // namespace

TEST_F(RegistryGames, TheEntryObjectInstallsTheGamesHostAndTheEnvironmentsAbortReachesIt)
{
    environment.gameLoadingFailed = [this](bool send) { calls.push_back(send ? "abort true" : "abort false"); };
    MainApp& app = AddMainApp();
    engine.Step(0.01f);
    LobbyGameHost* host = MainApp::GameHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(GameHolderTool::Host(), host);
    EXPECT_EQ(static_cast<GamesManager&>(GameClient::Get<IGamesManager>()).GameHost(), host);

    calls.clear();
    environment.gameLoadingFailed(true);
    EXPECT_EQ(heard, std::vector<EventType>{EventType::ForceDispose});
    EXPECT_EQ(calls, CallLog{"abort true"});

    // Gone with the entry object: the abort reaches only what the environment held before.
    engine.Scenes().DestroyImmediate(app.GetSceneObject());
    EXPECT_EQ(GameHolderTool::Host(), nullptr);
    EXPECT_EQ(MainApp::GameHost(), nullptr);
    heard.clear();
    calls.clear();
    environment.gameLoadingFailed(false);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(calls, CallLog{"abort false"});
}
