#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Fwd.h"
#include "engine/assets/Hash128.h"
#include "engine/core/Event.h"
#include "engine/net/Fwd.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Shell {

// Fetches the game's data bundle from the server the lobby is signed in to (its manifest
// first, for the version hash that keys the bundle cache), reports the download to the
// lobby as GameLoadingProgress and serves the game's asset lookups by path. While the bundle
// is loaded its sprites are found by name through the render system given (so that a
// template naming one draws its picture); Dispose takes them away. Driven once per frame by
// Update.
// `name` is `path`, or `path` followed by one file extension (a dot and no further '/' or '.').
bool IsAssetNamed(std::string_view name, std::string_view path);

class LoadObjectsController {
public:
    // `bundlePath` is the bundle's path under the server root (GameIdentity::DataBundlePath);
    // `render`, when given, must outlive the loaded bundle.
    LoadObjectsController(std::string bundlePath, Engine::NetManager& net, Engine::AssetBundleLoader& bundles,
                          Engine::RenderSystem* render);
    ~LoadObjectsController();
    LoadObjectsController(const LoadObjectsController&) = delete;
    LoadObjectsController& operator=(const LoadObjectsController&) = delete;

    // Reads the server root from the lobby and starts the download.
    void Init();
    void Update();
    // Stops both phases, aborts what is in flight and unloads the bundle with everything
    // loaded from it. A second call does nothing.
    void Dispose();

    bool IsLoaded() const { return _mainBundle != nullptr; }
    const std::string& BaseUrl() const { return _baseURL; }
    // The bundle's asset names in its own order.
    const std::vector<std::string>& AllAssetNames() const { return _allAssetNames; }

    // The first asset whose name contains `path` (case-sensitive), loaded as T; nullptr
    // before the bundle is loaded or when nothing matches.
    template <class T>
    const T* GetObjectByPath(std::string_view path)
    {
        const std::string* name = FirstMatch(path);
        return name && _mainBundle ? _mainBundle->template LoadAsset<T>(*name) : nullptr;
    }
    // The first asset named exactly `path`, with or without a file extension, loaded as T
    // ("sounds/win" finds "sounds/win.wav", never "sounds/winframe/..."); nullptr otherwise.
    template <class T>
    const T* GetObjectByExactPath(std::string_view path)
    {
        const std::string* name = ExactMatch(path);
        return name && _mainBundle ? _mainBundle->template LoadAsset<T>(*name) : nullptr;
    }
    // Every match in bundle order; an entry is nullptr when it cannot be loaded as T.
    template <class T>
    std::vector<const T*> GetObjectsByPath(std::string_view path)
    {
        std::vector<const T*> out;
        if (!_mainBundle) return out;
        for (const std::string& name : _allAssetNames) {
            if (name.find(path) != std::string::npos) out.push_back(_mainBundle->template LoadAsset<T>(name));
        }
        return out;
    }
    // The text of the first matching text asset, or nothing.
    std::optional<std::string> GetTextByPath(std::string_view path);
    // The first matching view template, or nullptr.
    const Engine::SceneObject* GetTemplateByPath(std::string_view path);
    // The first template named exactly `path`, with or without a file extension; nullptr otherwise.
    const Engine::SceneObject* GetTemplateByExactPath(std::string_view path);

    // The bundle is loaded and its asset names are known.
    Engine::Event<> BundlesDataLoadedEvent;
    // No bundle will come: its download failed, or the manifest names none (no version
    // marker, or no valid hash). Raised once; the loader stays stopped.
    Engine::Event<> BundlesDataLoadedFailedEvent;
    // The download's progress as a fraction, 0 to 1, each time the lobby is told it.
    Engine::Event<float> BundlesDataLoadingEvent;

private:
    enum class Phase { Idle, Manifest, Bundle, Loaded, Stopped };
    const std::string* FirstMatch(std::string_view path) const;
    const std::string* ExactMatch(std::string_view path) const;
    // `size`: the bundle's length as its manifest announces it, the bound of the download.
    void StartBundle(const Engine::Hash128& hash, std::optional<std::uint64_t> size);
    void UpdateBundle();
    // Stops for good and raises BundlesDataLoadedFailedEvent.
    void Fail();
    void RaiseProgress(float percent);

    Engine::NetManager* _net;
    Engine::AssetBundleLoader* _bundles;
    Engine::RenderSystem* _render;
    std::string _rootUrl;
    std::string _bundleUrl;
    std::string _baseURL;
    Phase _phase = Phase::Idle;
    Engine::WebRequest _manifestRequest;
    std::unique_ptr<Engine::AssetBundleRequest> _bundleRequest;
    std::unique_ptr<Engine::AssetBundle> _mainBundle;
    std::vector<std::string> _allAssetNames;
};

} // namespace Tarvolim::Shell
