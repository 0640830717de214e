#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "engine/scene/SceneManager.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/testing/GameScene.h"
#include "games/shell/testing/RecordingTransport.h"
#include "games/shell/testing/SessionRig.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/PaylineGame.h"
#include "games/slots/payline/TarvolimApiController.h"
#include "tools/standin/PaylineBackend.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace SlotsMachineTesting {

namespace fs = std::filesystem;
using Tarvolim::Shell::Testing::RecordingTransport;

inline constexpr const char* SESSION_TOKEN = "slot-test-token";

// The first stops of a fixed walk over the game's strips whose win lines at bet index 0
// satisfy `wanted(stops, lines)`; empty when none does.
template <class F>
std::vector<int> FindPaylineStops(const Standin::PaylineGameData& game, F wanted)
{
    for (int i = 0; i < 200000; ++i) {
        std::vector<int> stops;
        for (std::size_t s = 0; s < game.strips.size(); ++s) {
            stops.push_back((i * (7 + 3 * static_cast<int>(s)) + i / (5 + static_cast<int>(s))) %
                            static_cast<int>(game.strips[s].size()));
        }
        if (wanted(stops, Standin::ComputeWinLines(game, stops, 0, 1))) return stops;
    }
    return {};
}

// What a session plays.
struct GameSessionSetup {
    Tarvolim::Slots::PaylineDef def;
    // The game's registration; empty: the framework's own with `def` alone.
    std::function<void(Engine::ComponentRegistry&)> registerGame;
    // The folder under tools/standin/bundles whose sources make the game's bundles; they are
    // built under def.identity.bundleFolder with the main scene naming def's MainApp.
    std::string bundleSources;
    // Changes a copy of the data-bundle sources before they are built.
    std::function<void(const fs::path& data)> alterData;
    // Served on def.identity.backendRoute ahead of the stand-in's own games.
    std::optional<Standin::PaylineGameData> backend;
};

// One payline game run against a stand-in with its built bundles, loaded as the lobby loads
// it. Set-up faults are kept in `error`, and LoadGameScene then fails.
struct GameSession : Tarvolim::Shell::Testing::SessionRig {
    GameSession(const std::string& name, GameSessionSetup s) : SessionRig("payline", name), setup(std::move(s))
    {
        if (auto built = BuildBundles(); !built) {
            error = built.ErrorMessage();
            return;
        }
        if (!Start(SESSION_TOKEN)) return;
        if (setup.backend) {
            standin.server->AddBackendHandler(setup.def.identity.backendRoute,
                                              Standin::MakePaylineBackendHandler(standin.server->State(), *setup.backend));
        }
        if (setup.registerGame) {
            setup.registerGame(engine.Components());
        } else {
            Tarvolim::Slots::RegisterPaylineGame(engine.Components(), {setup.def});
        }

        using namespace Tarvolim::Ondrith::Common;
        host.answers[DataType::AccountData] = Payload{SESSION_TOKEN, "1001", std::int32_t{95}, 50.0, 12.5};
        host.answers[DataType::ConnectStatus] = Payload{true};
        host.answers[DataType::JackpotStatusData] = Payload{false, 0.0};
    }

    // Loads the game's scene from its main bundle as the lobby does and runs its first frame.
    bool LoadGameScene()
    {
        return error.empty() && scene.Load(engine, work / "bundles" / Folder() / "mainbundle") && App() != nullptr;
    }
    // The lobby unloads the game's scene.
    bool UnloadGameScene() { return scene.Unload(engine); }
    // Loads the scene and runs until the game shows with its bet list.
    bool StartGame()
    {
        if (!LoadGameScene()) return false;
        if (!RunUntil([&] { return Game().IsStarted() && IndexOf("answer getAvailableBets") >= 0; })) return false;
        engine.StepFrames(2);
        return Game().GetSlotsMachineController() != nullptr;
    }

    const std::string& MainAppType() const { return setup.def.identity.mainAppTypeName; }
    const std::string& Folder() const { return setup.def.identity.bundleFolder; }
    // "/krelvanti/bundles/android/<folder>/databundle"
    std::string DataBundlePath() const { return setup.def.identity.DataBundlePath(); }
    Tarvolim::Shell::MainApp* App() const { return Tarvolim::Shell::MainApp::Instance(engine.Scenes(), MainAppType()); }
    Tarvolim::Slots::GameController& Game() const
    {
        return *App()->GetGameControllerAs<Tarvolim::Slots::GameController>();
    }
    // The playing field as the scene has it (shown or hidden), or nullptr.
    Engine::SceneObject* Field() const { return engine.Scenes().FindObjectIncludingInactive("Slots(Clone)"); }
    // The stand-in's next outcome on the game's route.
    void Script(Standin::ScriptedSpin spin)
    {
        const std::string route = setup.def.identity.backendRoute;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[route].push_back(spin); });
    }

    // Frames until `done` holds, waiting on the network between them (bounded).
    template <class F>
    bool RunUntil(F done, int frames = 600)
    {
        return Tarvolim::Shell::Testing::RunUntil(engine, done, frames);
    }

    std::ptrdiff_t IndexOf(const std::string& entry) const
    {
        auto it = std::find(timeline.begin(), timeline.end(), entry);
        return it == timeline.end() ? -1 : it - timeline.begin();
    }

    GameSessionSetup setup;
    Tarvolim::Shell::Testing::GameScene scene;

private:
    static std::string SourceDir()
    {
        const char* dir = std::getenv("CASINO_SOURCE_DIR");
        return dir ? dir : ".";
    }

    // The sources copied, the main scene naming the game's MainApp, then built.
    Engine::Result<void> BuildBundles()
    {
        const fs::path sources = fs::path(SourceDir()) / "tools/standin/bundles";
        const fs::path copy = work / "sources" / setup.bundleSources;
        std::error_code failed;
        fs::create_directories(copy.parent_path(), failed);
        fs::copy(sources / setup.bundleSources, copy, fs::copy_options::recursive, failed);
        if (!failed) fs::copy(sources / "shared", work / "sources" / "shared", fs::copy_options::recursive, failed);
        if (failed) return Engine::MakeError("copying the bundle sources: " + failed.message());
        for (const auto& entry : fs::directory_iterator(copy / "main" / "scenes")) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string named = std::regex_replace(text.str(), std::regex(R"("type": "[^"]*\.MainApp")"),
                                                         "\"type\": \"" + MainAppType() + "\"");
            std::ofstream(entry.path()) << named;
        }
        if (setup.alterData) {
            // The game's own folder then holds every file of its data bundle, its base's too,
            // for the change to reach.
            if (auto flat = Standin::FlattenBundleSource(copy / "data", work / "sources" / "shared"); !flat) return flat;
            setup.alterData(copy / "data");
        }
        return Standin::BuildGameBundles(copy, work / "bundles", Folder());
    }
};

} // namespace SlotsMachineTesting
