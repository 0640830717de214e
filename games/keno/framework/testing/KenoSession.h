#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/keno/framework/NetworkManager.h"
#include "games/keno/framework/NumberElement.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"
#include "games/shell/testing/GameScene.h"
#include "games/shell/testing/RecordingTransport.h"
#include "games/shell/testing/SessionRig.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace KenoTesting {

namespace fs = std::filesystem;

inline constexpr const char* SESSION_TOKEN = "keno-test-token";

// One keno game run against the stand-in with its built bundles, loaded as the lobby loads it.
struct KenoSession : Tarvolim::Shell::Testing::SessionRig {
    KenoSession(const std::string& name, Tarvolim::Keno::KenoDef def, std::string bundleSources,
                std::function<void(Engine::ComponentRegistry&)> registerGame)
        : SessionRig("keno", name), def(std::move(def))
    {
        const char* dir = std::getenv("CASINO_SOURCE_DIR");
        const fs::path sources = fs::path(dir ? dir : ".") / "tools/standin/bundles";
        if (auto built = Standin::BuildGameBundles(sources / bundleSources, work / "bundles",
                                                   this->def.identity.bundleFolder, sources / "shared");
            !built) {
            error = built.ErrorMessage();
            return;
        }
        if (!Start(SESSION_TOKEN)) return;
        SetStandinBalance(1000, 0);
        registerGame(engine.Components());
        using namespace Tarvolim::Ondrith::Common;
        host.answers[DataType::AccountData] = Payload{SESSION_TOKEN, UserId(), std::int32_t{95}, 1000.0, 0.0};
    }

    std::string UserId() const { return std::to_string(StandinPlayer().userId); }

    bool LoadGameScene()
    {
        return error.empty() && scene.Load(engine, work / "bundles" / def.identity.bundleFolder / "mainbundle") &&
               App() != nullptr;
    }
    bool UnloadGameScene() { return scene.Unload(engine); }
    // Loads the scene and runs until the round controller exists.
    bool StartGame()
    {
        if (!LoadGameScene()) return false;
        return RunUntil([&] { return Game() && Game()->Controller(); });
    }

    Tarvolim::Shell::MainApp* App() const
    {
        return Tarvolim::Shell::MainApp::Instance(engine.Scenes(), def.identity.mainAppTypeName);
    }
    Tarvolim::Keno::KenoGame* Game() const
    {
        return App() ? App()->GetGameControllerAs<Tarvolim::Keno::KenoGame>() : nullptr;
    }
    Tarvolim::Keno::GamePlayController& Controller() const { return *Game()->Controller(); }
    Tarvolim::Keno::GamePage& Page() const { return *Game()->Page(); }

    template <class F>
    bool RunUntil(F done, int frames = 900)
    {
        return Tarvolim::Shell::Testing::RunUntil(engine, done, frames);
    }
    // Steps `seconds` of game time frame by frame.
    void Advance(float seconds)
    {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
    }
    // Clicks (reads) the widget at `path` under a page or popup.
    bool ClickIn(const Tarvolim::Keno::KenoView& view, const std::string& path)
    {
        return view.Self() && engine.Ui().Click(view.Self()->Path() + "/" + path).Ok();
    }
    std::string TextIn(const Tarvolim::Keno::KenoView& view, const std::string& path)
    {
        auto text = view.Self() ? engine.Ui().ReadText(view.Self()->Path() + "/" + path)
                                : Engine::Result<std::string>(Engine::Error{"no view"});
        return text ? text.Value() : std::string("<missing>");
    }
    // Taps the board's cells of `numbers`; false when one cannot be tapped.
    bool Pick(std::initializer_list<int> numbers)
    {
        for (int n : numbers) {
            if (!ClickIn(Page(), def.paths.board + "/Cell_" + std::to_string(n))) return false;
        }
        return true;
    }
    // Presses `button` of the game page and runs until the answer to its bet is in.
    bool PlayAndAwaitDraw(const std::string& button)
    {
        const std::size_t before = BodiesOf("bet").size();
        if (!ClickIn(Page(), button)) return false;
        return RunUntil([&] { return BodiesOf("bet").size() > before && !Controller().Balls().empty(); });
    }
    // A draw of 20 that starts with `first` and is filled up from 80 downwards.
    static std::vector<int> DrawWith(std::vector<int> first)
    {
        for (int n = 80; first.size() < 20; --n) {
            if (std::find(first.begin(), first.end(), n) == first.end()) first.push_back(n);
        }
        return first;
    }
    void Script(Standin::ScriptedKenoRound round)
    {
        const std::string route = def.identity.backendRoute;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedKenoRounds[route].push_back(round); });
    }
    void SetStandinBalance(Standin::Entries balance, Standin::Entries winBalance = 0)
    {
        standin.server->State().With([&](Standin::StateData& d) {
            Standin::Player* p = d.FindByCode("11000001");
            p->balance = balance;
            p->winBalance = winBalance;
        });
    }
    // Whether a sound of the game (named without its folder) is playing from the bundle's clip.
    bool SoundPlaying(const std::string& name) const
    {
        Tarvolim::Keno::KenoSound* sound = Game() ? Game()->Services().sound : nullptr;
        return sound && sound->Controller().Find(def.soundFolder + name) != nullptr;
    }

    Tarvolim::Keno::KenoDef def;
    Tarvolim::Shell::Testing::GameScene scene;
};

} // namespace KenoTesting
