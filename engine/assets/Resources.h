#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/templates/Fwd.h"

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

// The built-in resources: files under one folder (resources/ beside the program), loaded by
// a path without extension ("Prefabs/UI/Popups/ExitGamePopup", "supportedGames"). The kind
// asked for picks the extension:
//   TextAsset      .txt .json .csv .xml .html .htm .yaml .md .bytes
//   TemplateAsset  .json .prefab (the template format)
//   SpriteAsset    .png .jpg .jpeg
//   SpriteAtlasAsset .atlas (the atlas JSON)
//   AudioClipAsset .wav .ogg .mp3
// A path may also name the file with its extension. An optional "<file>.meta" JSON object
// gives an asset's meta values (width, height, pivot, length). Each asset loads once and
// lives as long as the Resources.
class Resources {
public:
    Resources(std::filesystem::path root, const TemplateLoader& templates);

    // $CASINO_RESOURCES when set, else resources/ beside the running program, else
    // ./resources.
    static std::filesystem::path DefaultRoot();
    const std::filesystem::path& Root() const { return _root; }

    Result<const Asset*> Load(std::string_view path, AssetType type);
    // The asset as T, or nullptr when there is none (a file that fails to load is logged).
    template <class T>
    const T* Load(std::string_view path)
    {
        auto asset = Load(path, T::PREFERRED);
        return asset.Ok() ? AssetAs<T>(asset.Value()) : nullptr;
    }
    const TextAsset* LoadText(std::string_view path) { return Load<TextAsset>(path); }
    // A template's prototype, or nullptr.
    const SceneObject* LoadTemplate(std::string_view path);
    // The sprite of the picture at `path` ("Images/FortuneWheel/wheel_disc"), or nullptr when
    // there is none (asked again, a missing path is not looked for twice).
    SpritePtr FindSprite(std::string_view path);

private:
    Result<std::filesystem::path> Find(std::string_view path, AssetType type) const;

    std::filesystem::path _root;
    const TemplateLoader* _templates;
    std::map<std::pair<std::string, AssetType>, std::unique_ptr<Asset>> _loaded;
    std::set<std::string, std::less<>> _missingSprites;
    // The decoded sound its clips may hold together.
    std::shared_ptr<SoundBudget> _sounds = std::make_shared<SoundBudget>();
    // The decoded pictures its sprites may hold together.
    std::shared_ptr<PictureBudget> _pictures = std::make_shared<PictureBudget>();
};

} // namespace Engine
