#pragma once

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/testing/RecordingTransport.h"
#include "tools/standin/TestHarness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tarvolim::Shell::Testing {

// The start-up every game kind's session shares: a work folder of its own, the stand-in
// serving the bundles built under it, the engine trusting the stand-in and loading bundles
// into `work`/cache, and the game environment whose transport records each request. A
// session derives from it, builds its bundles, calls Start and registers its game.
struct SessionRig {
    // The stand-in's test player.
    static constexpr const char* PLAYER_CODE = "11000001";

    // `kind` names the folder ("<kind>-session-<pid>-<name>" in the temporary directory).
    SessionRig(const std::string& kind, const std::string& name)
        : work(std::filesystem::temp_directory_path() / (kind + "-session-" + std::to_string(::getpid()) + "-" + name))
    {
        std::filesystem::remove_all(work);
    }
    // The engine goes before the stand-in (members in reverse order), so no kept-alive
    // connection holds the server's stop.
    ~SessionRig() { std::filesystem::remove_all(work); }
    SessionRig(const SessionRig&) = delete;
    SessionRig& operator=(const SessionRig&) = delete;

    // Starts the stand-in on `work`/bundles with `token` given to the test player, points the
    // engine and the game environment at it, and has the host answer the server and sound
    // questions. False, with `error` set, when the stand-in does not start.
    bool Start(const std::string& token)
    {
        Standin::StandinSetup standinSetup;
        standinSetup.bundleDir = (work / "bundles").string();
        auto started = Standin::StartStandin(standinSetup);
        if (!started) {
            error = started.ErrorMessage();
            return false;
        }
        standin = std::move(started).Value();
        settled.AddSource(Standin::HeldAnswers(standin));
        standin.server->State().With(
            [&](Standin::StateData& d) { d.FindByCode(PLAYER_CODE)->tokens.push_back(token); });

        engine.Net().SetCaFile(standin.clientSettings.caFile);
        // As the program has it: its screens are laid out in pixels.
        engine.Physics().Configure(Engine::PixelPhysicsSettings());
        engine.Modules().Set<Engine::AssetBundleLoader>(&bundles);
        environment.swap = {standin.clientSettings.bodySwapHead, standin.clientSettings.bodySwapTail};
        environment.makeTransport = [this](Engine::NetManager& net) {
            auto made = std::make_unique<RecordingTransport>(net, environment.swap, timeline, bodies);
            transport = made.get();
            return made;
        };
        engine.Modules().Set<GameEnvironment>(&environment);

        using namespace Ondrith::Common;
        host.answers[DataType::ServerData] = Payload{standin.server->TlsBaseUrl(), "ZORLITH_QUOLT"};
        host.answers[DataType::Sound] = Payload{1.0f};
        return true;
    }

    // The test player's record at the stand-in.
    Standin::Player StandinPlayer() const
    {
        Standin::Player player;
        standin.server->State().With([&](Standin::StateData& d) { player = *d.FindByCode(PLAYER_CODE); });
        return player;
    }

    // The bodies whose `typeKey` is `requestType`, in send order.
    std::vector<Engine::JsonValue> BodiesOf(const std::string& requestType,
                                            const std::string& typeKey = "requestType") const
    {
        std::vector<Engine::JsonValue> out;
        for (const Engine::JsonValue& body : bodies) {
            const Engine::JsonValue* type = body.Find(typeKey);
            if (type && type->IsString() && type->AsString() == requestType) out.push_back(body);
        }
        return out;
    }

    std::filesystem::path work;
    std::string error;
    Standin::RunningStandin standin;
    Ondrith::Common::FakeGameHost host;
    Engine::Runtime engine;
    // Every frame waits for what is in flight to the stand-in.
    Engine::Testing::SettledFrames settled{engine};
    Engine::AssetBundleLoader bundles{engine.Net(), engine.Templates(), work / "cache"};
    GameEnvironment environment;
    // What the transport saw: "sent <type>" and "answer <type>" in order, and every body.
    std::vector<std::string> timeline;
    std::vector<Engine::JsonValue> bodies;
    RecordingTransport* transport = nullptr;
};

} // namespace Tarvolim::Shell::Testing
