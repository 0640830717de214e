#pragma once

#include "lobby/core/services/IService.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Fwd.h"
#include "engine/audio/Fwd.h"
#include "engine/scene/Fwd.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tarvolim::Ondrith {

// Loads the lobby's built-in resources by path ("Prefabs/UI/Popups/InfoPopup",
// "supportedGames", "Images/GamesIcons/...").
class ILoadObjectsManager {
public:
    virtual ~ILoadObjectsManager() = default;

    // The resource of that kind at `path`, or nullptr when there is none.
    virtual const Engine::Asset* LoadFromResources(std::string_view path, Engine::AssetType type) = 0;
    // A view template's prototype, or nullptr.
    virtual const Engine::SceneObject* LoadTemplateFromResources(std::string_view path) = 0;
    // Every audio clip in a resource folder ("Sounds/CLICK/"), ordered by file name.
    virtual std::vector<std::shared_ptr<const Engine::AudioClip>> LoadAudioClips(std::string_view folder) = 0;

    // T is an asset class (Engine::TextAsset, Engine::SpriteAsset, ...) or Engine::SceneObject
    // for a template.
    template <class T>
    const T* GetObjectByPath(std::string_view path)
    {
        return LoadFromResources<T>(path);
    }
    template <class T>
    const T* LoadFromResources(std::string_view path)
    {
        if constexpr (std::is_same_v<T, Engine::SceneObject>) {
            return LoadTemplateFromResources(path);
        } else {
            return Engine::AssetAs<T>(LoadFromResources(path, T::PREFERRED));
        }
    }
};

class LoadObjectsManager final : public IService, public ILoadObjectsManager {
public:
    // `resources` may be null (nothing is found then).
    LoadObjectsManager(Engine::Resources* resources, bool loadFromResources)
        : _resources(resources), _loadFromResources(loadFromResources)
    {
    }

    void Init() override {}
    void Update() override {}
    void Dispose() override {}
    void Deinit() {}

    const Engine::Asset* LoadFromResources(std::string_view path, Engine::AssetType type) override;
    const Engine::SceneObject* LoadTemplateFromResources(std::string_view path) override;
    std::vector<std::shared_ptr<const Engine::AudioClip>> LoadAudioClips(std::string_view folder) override;
    using ILoadObjectsManager::LoadFromResources;

private:
    Engine::Resources* _resources;
    // Every load goes to the built-in resources.
    [[maybe_unused]] bool _loadFromResources;
};

} // namespace Tarvolim::Ondrith
