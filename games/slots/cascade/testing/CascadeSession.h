#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/audio/Audio.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/testing/SessionRig.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/TarvolimApiController.h"
#include "games/slots/cascade/testing/ShownCells.h"
#include "tools/standin/CascadeBackend.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CascadeTesting {

namespace fs = std::filesystem;

inline constexpr const char* SESSION_TOKEN = "cascade-test-token";
inline constexpr float FRAME = 1.0f / 60.0f;

// The first stops of a fixed walk over the strips whose spin of `bet` on column sizes `sizes`
// satisfies `wanted`; empty when none does.
template <class F>
std::vector<int> FindCascadeStops(const Standin::CascadeGameData& game, const std::vector<int>& sizes, int bet,
                                  F wanted)
{
    for (int i = 0; i < 200000; ++i) {
        std::vector<int> stops;
        for (std::size_t s = 0; s < game.strips.size(); ++s) {
            stops.push_back((i * (7 + 3 * static_cast<int>(s)) + i / (5 + static_cast<int>(s))) %
                            static_cast<int>(game.strips[s].size()));
        }
        if (wanted(Standin::ComputeCascadeSpin(game, stops, sizes, bet, 1))) return stops;
    }
    return {};
}

// One cascade game run against a stand-in with its built bundles, loaded as the lobby loads it.
struct CascadeSession : Tarvolim::Shell::Testing::SessionRig {
    CascadeSession(const std::string& name, Tarvolim::Cascade::CascadeDef gameDef,
                   std::function<void(const fs::path&)> alterData = {})
        : SessionRig("cascade", name), def(std::move(gameDef))
    {
        const char* dir = std::getenv("CASINO_SOURCE_DIR");
        const fs::path sources = fs::path(dir ? dir : ".") / "tools/standin/bundles";
        const fs::path copy = work / "sources" / def.identity.bundleFolder;
        fs::create_directories(copy.parent_path());
        fs::copy(sources / def.identity.bundleFolder, copy, fs::copy_options::recursive);
        fs::copy(sources / "shared", work / "sources" / "shared", fs::copy_options::recursive);
        if (alterData) {
            if (auto flat = Standin::FlattenBundleSource(copy / "data", work / "sources" / "shared"); !flat) {
                error = flat.ErrorMessage();
                return;
            }
            alterData(copy / "data");
        }
        if (auto built = Standin::BuildGameBundles(copy, work / "bundles", def.identity.bundleFolder); !built) {
            error = built.ErrorMessage();
            return;
        }
        if (!Start(SESSION_TOKEN)) return;
        Tarvolim::Cascade::RegisterCascadeGame(engine.Components(), def);

        using namespace Tarvolim::Ondrith::Common;
        host.answers[DataType::AccountData] =
            Payload{SESSION_TOKEN, std::to_string(UserId()), std::int32_t{95}, 50.0, 12.5};
        host.answers[DataType::ConnectStatus] = Payload{true};
        host.answers[DataType::JackpotStatusData] = Payload{false, 0.0};
    }

    std::int64_t UserId() const { return standin.server ? StandinPlayer().userId : 0; }

    // Loads the game's scene from its main bundle and runs until it shows with its bet list.
    bool StartGame()
    {
        if (!error.empty()) return false;
        auto bundle = Engine::AssetBundle::LoadFromFile(work / "bundles" / def.identity.bundleFolder / "mainbundle",
                                                        engine.Templates());
        if (!bundle) return false;
        mainBundle = std::move(bundle).Value();
        const auto scenes = mainBundle->GetAllScenePaths();
        if (scenes.empty()) return false;
        mainBundle->RegisterScenes(engine.Scenes());
        auto operation = engine.Scenes().LoadSceneAsync(scenes.front());
        for (int i = 0; i < 10 && !operation->IsDone(); ++i) engine.Step(FRAME);
        if (!operation->Succeeded()) return false;
        engine.Scenes().SetActiveScene(*engine.Scenes().GetSceneByPath(scenes.front()));
        return RunUntil([&] { return App() && Game().IsStarted() && Machine() && Machine()->IsBoardBuilt(); });
    }

    Tarvolim::Shell::MainApp* App() const
    {
        return Tarvolim::Shell::MainApp::Instance(engine.Scenes(), def.identity.mainAppTypeName);
    }
    Tarvolim::Cascade::GameController& Game() const
    {
        return *App()->GetGameControllerAs<Tarvolim::Cascade::GameController>();
    }
    Tarvolim::Cascade::SlotsMachineController* Machine() const
    {
        return App() && App()->GetGameController() ? Game().GetSlotsMachineController() : nullptr;
    }
    Tarvolim::Shell::PlayerMoney& Money() const { return Game().GetPlayerMoney(); }

    // The playing field: the object holding the two canvases, shown or hidden; null before it
    // is built.
    Engine::SceneObject* Field() const
    {
        Engine::SceneObject* front = engine.Scenes().FindObjectIncludingInactive("Canvas_Front");
        Engine::Transform* root = front ? front->GetTransform().Parent() : nullptr;
        return root ? &root->GetSceneObject() : nullptr;
    }
    // The object at `path` under the playing field's front canvas; null when missing.
    Engine::SceneObject* FrontObject(const std::string& path) const
    {
        Engine::SceneObject* root = Field();
        Engine::Transform* found = root ? root->GetTransform().Find("Canvas_Front/" + path) : nullptr;
        return found ? &found->GetSceneObject() : nullptr;
    }
    // The object at `path` under the slot machine's field ("SlotMachine_Screen_NEW"); null when
    // missing.
    Engine::SceneObject* BoardObject(const std::string& path = {}) const
    {
        Engine::SceneObject* root = Field();
        Engine::Transform* found =
            root ? root->GetTransform().Find(path.empty() ? "SlotMachine_Screen_NEW" : "SlotMachine_Screen_NEW/" + path)
                 : nullptr;
        return found ? &found->GetSceneObject() : nullptr;
    }
    // What the board shows of column `k` at the machine's current sizes (6: the top reel).
    ShownCells ShownColumn(int k) const
    {
        const Engine::SceneObject* slots = BoardObject("SlotsColumn_" + std::to_string(k) + "/Slots");
        if (!slots || !Machine()) return {{}, false};
        const bool top = k == 6;
        const auto& sizes = Machine()->CurrentSizes();
        const int size =
            top ? 4 : (static_cast<std::size_t>(k) < sizes.size() ? sizes[static_cast<std::size_t>(k)] : 0);
        return Shown(def, slots->GetTransform(), size, top);
    }
    // The audio source of the game's newest sound of `kind` under its sound container, as it
    // plays; null when none has started.
    const Engine::AudioSource* Sound(std::string_view kind) const
    {
        Engine::SceneObject* container = engine.Scenes().FindObjectIncludingInactive("[Sound Container]");
        if (!container) return nullptr;
        const std::string prefix = "[Sound] - " + std::string(kind) + " - ";
        const Engine::Transform& t = container->GetTransform();
        for (std::size_t i = t.ChildCount(); i-- > 0;) {
            const Engine::SceneObject& sound = t.GetChild(i)->GetSceneObject();
            if (!sound.IsDestroyed() && sound.Name().rfind(prefix, 0) == 0) {
                return sound.GetComponent<Engine::AudioSource>();
            }
        }
        return nullptr;
    }
    // The message popup's title and text while it is shown.
    struct Message {
        std::string title;
        std::string description;
        bool operator==(const Message&) const = default;
    };
    std::optional<Message> ShownMessage() const
    {
        Engine::SceneObject* popup = FrontObject(def.popups.info);
        if (!popup || !popup->ActiveInHierarchy()) return std::nullopt;
        const auto textOf = [popup](const char* child) {
            Engine::Transform* t = popup->GetTransform().Find(child);
            Engine::Text* text = t ? t->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
            return text ? text->text.str() : std::string("<missing>");
        };
        return Message{textOf("Text_Title"), textOf("Text_Info")};
    }

    void Script(Standin::ScriptedSpin spin)
    {
        standin.server->State().With(
            [&](Standin::StateData& d) { d.scriptedSpins[def.identity.backendRoute].push_back(spin); });
    }

    // Frames until `done` holds, at most `frames` (each waits for the network first).
    template <class F>
    bool RunUntil(F done, int frames = 6000)
    {
        return Engine::Testing::RunUntil(engine, done, frames, FRAME);
    }
    // Spins once and runs until the spin has ended.
    bool SpinToEnd()
    {
        if (!Machine()->Run(true)) return false;
        return RunUntil([&] { return Machine()->EndedSpinning(); });
    }

    // The cascade protocol names a request's type "request_type".
    std::vector<Engine::JsonValue> BodiesOf(const std::string& requestType) const
    {
        return SessionRig::BodiesOf(requestType, "request_type");
    }

    Tarvolim::Cascade::CascadeDef def;
    std::unique_ptr<Engine::AssetBundle> mainBundle;
};

} // namespace CascadeTesting
