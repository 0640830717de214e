#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/BundleIndex.h"
#include "engine/core/Result.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/templates/Fwd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

namespace Detail {
struct ZipArchive;
}

// A loaded asset bundle: a zip archive with an index (see BundleIndex.h), its assets and its
// scenes. Assets load on first use and stay owned by the bundle; a corrupt entry is an error
// of that load. Destroying the bundle unloads it with everything loaded from it.
class AssetBundle {
public:
    // `templates` reads template assets and scenes; it must outlive the bundle.
    static Result<std::unique_ptr<AssetBundle>> LoadFromFile(const std::filesystem::path& path,
                                                             const TemplateLoader& templates);
    static Result<std::unique_ptr<AssetBundle>> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                               const TemplateLoader& templates);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Every asset name in the bundle's order (empty once unloaded).
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool IsLoaded() const { return _archive != nullptr; }

    // An asset is found by its full name, then (ignoring case) by its full name, its full
    // name without extension, or its short name (file name without folders and extension);
    // the first in the bundle's order wins.
    Result<const Asset*> LoadAsset(std::string_view name);
    // The asset as T; nullptr when absent, unreadable (logged) or of another kind.
    template <class T>
    const T* LoadAsset(std::string_view name)
    {
        auto asset = LoadAsset(name);
        return asset.Ok() ? AssetAs<T>(asset.Value()) : nullptr;
    }
    Result<std::string> LoadText(std::string_view name);
    // The template's prototype (Instantiate copies of it), or nullptr.
    const SceneObject* LoadTemplate(std::string_view name);

    // Makes the bundle's scenes loadable by path or name through `scenes`. Unload (or the
    // bundle's end) unregisters them.
    void RegisterScenes(SceneManager& scenes);

    // Makes the bundle's sprite assets findable by name through `render` (by the names
    // LoadAsset takes, looking at sprites only), over those of bundles registered earlier.
    // Unload (or the bundle's end) takes them away again; `render` must outlive that.
    void RegisterSprites(RenderSystem& render);

    // Called once, the first time the archive's data of an asset or scene cannot be read, or
    // read but not parsed as its kind (a damaged file); a cached copy is dropped through it,
    // so that it is fetched again.
    void SetDamageHandler(std::function<void(const std::string& error)> handler) { _onDamaged = std::move(handler); }

    // Closes the archive and unregisters its scenes. With `unloadAllLoadedObjects` the
    // assets loaded from it are destroyed too; without, they stay valid while this object
    // lives. Further loads fail. A second call only drops what the first kept.
    void Unload(bool unloadAllLoadedObjects);

private:
    AssetBundle(std::unique_ptr<Detail::ZipArchive> archive, BundleIndex index, const TemplateLoader& templates);
    static Result<std::unique_ptr<AssetBundle>> Open(std::unique_ptr<Detail::ZipArchive> archive,
                                                     const TemplateLoader& templates);
    const BundleIndexEntry* Resolve(std::string_view name) const;
    const BundleIndexEntry* ResolveSprite(std::string_view name) const;
    Result<std::vector<std::uint8_t>> ReadFile(const std::string& file, AssetType type);
    void ReportDamage(const std::string& error);

    std::unique_ptr<Detail::ZipArchive> _archive;
    BundleIndex _index;
    // Lower-cased lookup keys to the first asset (in the bundle's order) that has them.
    std::map<std::string, std::size_t, std::less<>> _byName;
    std::map<std::string, std::size_t, std::less<>> _byLowerName;
    std::map<std::string, std::size_t, std::less<>> _byLowerStem;
    std::map<std::string, std::size_t, std::less<>> _byLowerShortName;
    // The same keys (and the exact name) of the sprite assets only.
    std::map<std::string, std::size_t, std::less<>> _spriteByKey;
    const TemplateLoader* _templates;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> _loaded;
    // The decoded sound its clips may hold together.
    std::shared_ptr<SoundBudget> _sounds = std::make_shared<SoundBudget>();
    // The decoded pictures its sprites may hold together.
    std::shared_ptr<PictureBudget> _pictures = std::make_shared<PictureBudget>();
    SceneManager* _sceneManager = nullptr;
    RenderSystem* _render = nullptr;
    int _spriteSource = 0;
    std::function<void(const std::string&)> _onDamaged;
};

// Checks that bytes are a readable bundle: the archive opens, its index reads and every file
// the index names is in it.
Result<void> ValidateBundleFile(const std::filesystem::path& path);

} // namespace Engine
