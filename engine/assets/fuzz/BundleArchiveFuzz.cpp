// Feeds arbitrary bytes to the asset-bundle reader as a downloaded or cached bundle archive,
// and reads every asset it lists (text, template, sprite, atlas, clip, by its name in every
// accepted spelling) and loads every scene it lists. Whatever the input: no sanitizer report;
// the check a download gets agrees with opening the bundle; an asset either loads or is an
// error of that asset; an unloaded bundle loads nothing.
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/fuzz/FuzzInput.h"
#include "engine/scene/SceneManager.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once: the engine's registry knows every engine component a template may name.
    static ::Engine::Runtime* engine = new ::Engine::Runtime();
    const std::vector<std::uint8_t> bytes(data, data + size);

    // The check a download gets is of the file it was written to.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bundle-archive-fuzz-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const bool valid = Engine::ValidateBundleFile(file).Ok();
    std::error_code removed;
    std::filesystem::remove(file, removed);
    auto opened = Engine::AssetBundle::LoadFromMemory(bytes, engine->Templates());
    if (opened.Ok() != valid) std::abort();
    if (!opened) return 0;
    Engine::AssetBundle& bundle = *opened.Value();

    for (const std::string& name : bundle.GetAllAssetNames()) {
        auto asset = bundle.LoadAsset(name);
        if (asset && asset.Value() == nullptr) std::abort();
        // A listed name is always found, whether or not its data reads.
        if (!asset && asset.ErrorMessage().starts_with("no asset")) std::abort();
        (void)bundle.LoadAsset(std::string(Engine::AssetShortName(name)));
        (void)bundle.LoadText(name);
        (void)bundle.LoadTemplate(name);
    }

    Engine::SceneManager& scenes = engine->Scenes();
    bundle.RegisterScenes(scenes);
    std::vector<std::string> loaded;
    for (const std::string& path : bundle.GetAllScenePaths()) {
        scenes.LoadSceneAsync(path, Engine::LoadSceneMode::Additive);
        loaded.push_back(path);
    }
    engine->Step(1.0f / 30.0f);
    for (const std::string& path : loaded) {
        if (scenes.GetSceneByPath(path)) scenes.UnloadSceneAsync(path);
    }
    engine->Step(1.0f / 30.0f);

    bundle.Unload(true);
    if (!bundle.GetAllAssetNames().empty() || bundle.LoadAsset("anything").Ok()) std::abort();
    return 0;
}
