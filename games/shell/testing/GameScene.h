#pragma once

#include "engine/app/Engine.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/assets/AssetBundle.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Tarvolim::Shell::Testing {

// A game's scene as the lobby loads it from the game's main bundle: loaded, made active and
// its first frame run. The bundle and the scene's path are kept in the two fields.
struct GameScene {
    std::unique_ptr<Engine::AssetBundle> mainBundle;
    std::string scenePath;

    bool Load(Engine::Runtime& engine, const std::filesystem::path& mainBundleFile)
    {
        auto bundle = Engine::AssetBundle::LoadFromFile(mainBundleFile, engine.Templates());
        if (!bundle) return false;
        mainBundle = std::move(bundle).Value();
        const auto scenes = mainBundle->GetAllScenePaths();
        if (scenes.empty()) return false;
        scenePath = scenes.front();
        mainBundle->RegisterScenes(engine.Scenes());
        auto operation = engine.Scenes().LoadSceneAsync(scenePath);
        for (int i = 0; i < 10 && !operation->IsDone(); ++i) engine.Step(1.0f / 60.0f);
        if (!operation->Succeeded()) return false;
        engine.Scenes().SetActiveScene(*engine.Scenes().GetSceneByPath(scenePath));
        engine.Step(1.0f / 60.0f);
        return true;
    }
    // The lobby unloads the game's scene.
    bool Unload(Engine::Runtime& engine) const
    {
        auto unload = engine.Scenes().UnloadSceneAsync(scenePath);
        engine.StepFrames(3);
        return unload->Succeeded();
    }
};

// Frames until `done` holds, at most `frames` (a rig's SettledFrames waits for the network
// before each).
template <class F>
bool RunUntil(Engine::Runtime& engine, F done, int frames = 600)
{
    return Engine::Testing::RunUntil(engine, done, frames);
}

} // namespace Tarvolim::Shell::Testing
