/*
 * Answers lookups of assets, templates and audio clips from one Engine::Resources, turning a
 * failed lookup into nullptr or a shorter list.
 */
#include "lobby/core/services/ILoadObjectsManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>

namespace Tarvolim::Ondrith {

const Engine::Asset* LoadObjectsManager::LoadFromResources(std::string_view path, Engine::AssetType type)
{
    if (!_resources) {
        return nullptr;
    }
    auto asset = _resources->Load(path, type);
    // The error of a failed load is dropped here; the caller sees only nullptr.
    return asset.Ok() ? asset.Value() : nullptr;
}

const Engine::SceneObject* LoadObjectsManager::LoadTemplateFromResources(std::string_view path)
{
    return _resources ? _resources->LoadTemplate(path) : nullptr;
}

std::vector<std::shared_ptr<const Engine::AudioClip>> LoadObjectsManager::LoadAudioClips(std::string_view folder)
{
    std::vector<std::shared_ptr<const Engine::AudioClip>> clips;
    // Trailing slashes are cut for the check alone: "Sounds/CLICK/" is tested as its first 12
    // characters, "Sounds/CLICK". For a folder made only of slashes npos + 1 wraps to 0, so an
    // empty path is tested.
    if (!_resources || !Engine::IsPlainRelativePath(folder.substr(0, folder.find_last_not_of('/') + 1))) {
        return clips;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    // With the error_code overloads a folder that can't be opened gives an empty list instead of
    // an exception. Subfolders are not entered, and ".WAV" doesn't match.
    for (fs::directory_iterator it(_resources->Root() / folder, error), end; !error && it != end; it.increment(error)) {
        const std::string extension = it->path().extension().string();
        if (it->is_regular_file(error) && (extension == ".wav" || extension == ".ogg" || extension == ".mp3")) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory order is unspecified. The sort is by character, so "10.wav" comes before "2.wav".
    std::sort(names.begin(), names.end());
    std::string base(folder);
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    for (const std::string& name : names) {
        // A file that doesn't load as a clip is left out, without a gap.
        if (const auto* clip = _resources->Load<Engine::AudioClipAsset>(base + name)) {
            clips.push_back(clip->Clip());
        }
    }
    return clips;
}

} // namespace Tarvolim::Ondrith
