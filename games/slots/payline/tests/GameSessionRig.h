#pragma once

// One payline game run against a stand-in with the game's built bundles, its scene loaded from
// its main bundle as the lobby loads it.

#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/TarvolimApiController.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace GameSessionTesting {

using namespace Tarvolim;
using namespace Tarvolim::Ondrith::Common;
namespace fs = std::filesystem;

inline constexpr const char* TOKEN = "slot-test-token";

inline std::string SourceDir()
{
    const char* dir = std::getenv("CASINO_SOURCE_DIR");
    return dir ? dir : ".";
}

// The real transport, noting each request's type as it goes and as it is answered.
class RecordingTransport final : public Shell::IBackendTransport {
public:
    RecordingTransport(Engine::NetManager& net, BodySwap swap, std::vector<std::string>& timeline)
        : _inner(net), _swap(swap), _timeline(&timeline)
    {
    }
    void Post(const std::string& url, std::string body, const Shell::BackendHeaders& headers, float timeout,
              Shell::OnCompleteRequest onComplete, Shell::OnErrorRequest onError) override
    {
        const std::string type = TypeOf(body);
        _timeline->push_back("sent " + type);
        std::vector<std::string>* timeline = _timeline;
        _inner.Post(url, std::move(body), headers, timeout,
                    [timeline, type, onComplete](const std::string& text, const std::vector<std::uint8_t>& bytes) {
                        timeline->push_back("answer " + type);
                        if (onComplete) onComplete(text, bytes);
                    },
                    std::move(onError));
    }

private:
    std::string TypeOf(const std::string& body) const
    {
        auto base64 = DecryptRequestData(body, _swap);
        auto bytes = base64 ? Engine::Crypto::Base64Decode(base64.Value()) : Engine::Result<std::vector<std::uint8_t>>(Engine::MakeError("swap"));
        auto json = bytes ? Engine::JsonValue::Parse(Engine::Crypto::ToString(bytes.Value())) : Engine::Result<Engine::JsonValue>(Engine::MakeError("base64"));
        const Engine::JsonValue* type = json ? json.Value().Find("requestType") : nullptr;
        return type ? type->AsString() : "?";
    }

    Shell::NetBackendTransport _inner;
    BodySwap _swap;
    std::vector<std::string>* _timeline;
};

// The game of `def`, registered by `registerGame`, against a stand-in that serves its bundles
// built from tools/standin/bundles/<bundle folder>. The player is the fixture's 11000001.
struct GameSession {
    // `alter` may change a copy of the game's data-bundle sources before they are built.
    GameSession(const Slots::PaylineDef& def, const std::function<void(Engine::ComponentRegistry&)>& registerGame,
                const std::string& name, const std::function<void(const fs::path& data)>& alter = {})
        : folder(def.identity.bundleFolder), mainAppType(def.identity.mainAppTypeName),
          work(fs::temp_directory_path() / (folder + "-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(work);
        fs::path source = fs::path(SourceDir()) / "tools/standin/bundles" / folder;
        if (alter) {
            fs::create_directories(work);
            fs::copy(source, work / "source", fs::copy_options::recursive);
            fs::copy(source.parent_path() / "shared", work / "shared", fs::copy_options::recursive);
            source = work / "source";
            // The game's own folder then holds every file of its data bundle, for `alter` to change.
            auto flat = Standin::FlattenBundleSource(source / "data", work / "shared");
            EXPECT_TRUE(flat.Ok()) << flat.ErrorMessage();
            alter(source / "data");
        }
        auto built = Standin::BuildGameBundles(source, work / "bundles", folder);
        EXPECT_TRUE(built.Ok()) << built.ErrorMessage();
        Standin::StandinSetup setup;
        setup.bundleDir = (work / "bundles").string();
        auto started = Standin::StartStandin(setup);
        EXPECT_TRUE(started.Ok()) << started.ErrorMessage();
        standin = std::move(started).Value();
        standin.server->State().With([](Standin::StateData& d) { d.FindByCode("11000001")->tokens.push_back(TOKEN); });

        engine.Net().SetCaFile(standin.clientSettings.caFile);
        engine.Modules().Set<Engine::AssetBundleLoader>(&bundles);
        environment.swap = {standin.clientSettings.bodySwapHead, standin.clientSettings.bodySwapTail};
        environment.makeTransport = [this](Engine::NetManager& net) {
            return std::make_unique<RecordingTransport>(net, environment.swap, timeline);
        };
        engine.Modules().Set<Shell::GameEnvironment>(&environment);
        registerGame(engine.Components());

        host.answers[DataType::AccountData] = Payload{TOKEN, "1001", std::int32_t{95}, 50.0, 12.5};
        host.answers[DataType::ServerData] = Payload{standin.server->TlsBaseUrl(), "ZORLITH_QUOLT"};
    }
    // The engine goes before the stand-in (members in reverse order), so no kept-alive
    // connection holds the server's stop.
    ~GameSession() { fs::remove_all(work); }

    // Loads the game's scene from its main bundle as the lobby does and runs its first frame.
    bool LoadGameScene()
    {
        auto bundle = Engine::AssetBundle::LoadFromFile(work / "bundles" / folder / "mainbundle", engine.Templates());
        if (!bundle) return false;
        mainBundle = std::move(bundle).Value();
        const auto scenes = mainBundle->GetAllScenePaths();
        if (scenes.empty()) return false;
        sceneName = scenes.front();
        mainBundle->RegisterScenes(engine.Scenes());
        auto operation = engine.Scenes().LoadSceneAsync(sceneName);
        for (int i = 0; i < 10 && !operation->IsDone(); ++i) engine.Step(1.0f / 60.0f);
        if (!operation->Succeeded()) return false;
        engine.Scenes().SetActiveScene(*engine.Scenes().GetSceneByPath(sceneName));
        engine.Step(1.0f / 60.0f);
        return App() != nullptr;
    }

    Shell::MainApp* App() const { return Shell::MainApp::Instance(mainAppType); }
    Slots::GameController& Game() const { return *App()->GetGameControllerAs<Slots::GameController>(); }
    Slots::TarvolimApiController& Api() const
    {
        return *App()->GetNetworkController()->CurrentApiControllerAs<Slots::TarvolimApiController>();
    }

    // Frames until `done` holds, waiting on the network between them (bounded).
    template <class F>
    bool RunUntil(F done, int frames = 600)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine.Step(1.0f / 60.0f);
            engine.Net().WaitForActivity(5);
        }
        return done();
    }

    std::ptrdiff_t IndexOf(const std::string& entry) const
    {
        auto it = std::find(timeline.begin(), timeline.end(), entry);
        return it == timeline.end() ? -1 : it - timeline.begin();
    }
    std::ptrdiff_t Count(const std::string& entry) const { return std::count(timeline.begin(), timeline.end(), entry); }

    // Holds the game's data bundle on the stand-in until ReleaseDelays(): the field stays unbuilt.
    void HoldTheDataBundle()
    {
        Standin::Fault hold;
        hold.kind = Standin::FaultKind::Delay;
        hold.path = "/krelvanti/bundles/android/" + folder + "/databundle.manifest";
        standin.server->Faults().Add(hold);
    }

    std::string folder;
    std::string mainAppType;
    std::string sceneName;
    fs::path work;
    Standin::RunningStandin standin;
    FakeGameHost host;
    Engine::Engine engine;
    Engine::AssetBundleLoader bundles{engine.Net(), engine.Templates(), work / "cache"};
    std::unique_ptr<Engine::AssetBundle> mainBundle;
    Shell::GameEnvironment environment;
    std::vector<std::string> timeline;
};

} // namespace GameSessionTesting
