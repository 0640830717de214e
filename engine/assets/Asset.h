#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Fwd.h"
#include "engine/templates/Fwd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// What an asset is. Text and Binary both load as TextAsset (text and bytes).
enum class AssetType { Text, Binary, Template, Sprite, SpriteAtlas, AudioClip };

std::string_view AssetTypeName(AssetType type);

// The most bytes one asset may unpack to, well above any game's largest picture or sound; a
// template's (and a scene's) text is held to TemplateLoader::MAX_TEXT_BYTES. A larger one is
// refused before it is unpacked.
constexpr std::size_t MAX_ASSET_BYTES = 32 * 1024 * 1024;
std::size_t AssetByteLimit(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

// Descriptive values an asset may carry beside its bytes (from a bundle's index or a
// resource's ".meta" file). Zero means "not given".
struct AssetMeta {
    int width = 0;
    int height = 0;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    float length = 0.0f;  // seconds, for clips
    // Sprites: the slicing border in pixels (left, bottom, right, top) and, in an atlas, the
    // sprite's rectangle of the atlas image.
    SpriteBorder border{};
    std::optional<PixelRect> rect{};
};

// A loaded asset. Owned by the bundle or the resources it came from.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return _name; }
    AssetType Type() const { return _type; }

protected:
    Asset(std::string name, AssetType type) : _name(std::move(name)), _type(type) {}

private:
    std::string _name;
    AssetType _type;
};

class TextAsset : public Asset {
public:
    static constexpr AssetType PREFERRED = AssetType::Text;
    static bool Accepts(AssetType t) { return t == AssetType::Text || t == AssetType::Binary; }
    TextAsset(std::string name, AssetType type, std::vector<std::uint8_t> bytes)
        : Asset(std::move(name), type), _bytes(std::move(bytes)) {}
    std::string_view Text() const { return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()}; }

private:
    std::vector<std::uint8_t> _bytes;
};

// A scene-object template: an inactive prototype that callers Instantiate.
class TemplateAsset : public Asset {
public:
    static constexpr AssetType PREFERRED = AssetType::Template;
    static bool Accepts(AssetType t) { return t == AssetType::Template; }
    TemplateAsset(std::string name, std::unique_ptr<SceneObject> root);
    ~TemplateAsset() override;
    const SceneObject& Root() const { return *_root; }

private:
    std::unique_ptr<SceneObject> _root;
};

// A sprite named by its short name, with its image bytes. Its pixel size comes from the
// meta, else from a PNG header. The asset owns the image: its sprite is drawn from it while
// the asset lives. Its decoded picture counts against `pictures`, the budget of the bundle it
// came from.
class SpriteAsset : public Asset {
public:
    static constexpr AssetType PREFERRED = AssetType::Sprite;
    static bool Accepts(AssetType t) { return t == AssetType::Sprite; }
    SpriteAsset(std::string name, std::vector<std::uint8_t> bytes, const AssetMeta& meta,
                std::shared_ptr<PictureBudget> pictures = {});
    const SpritePtr& GetSprite() const { return _sprite; }
    const std::shared_ptr<const SpriteImage>& Image() const { return _image; }

private:
    std::shared_ptr<const SpriteImage> _image;
    SpritePtr _sprite;
};

// A named set of sprites, described by JSON:
//   { "image": "images/icons/icons_sheet.png",
//     "sprites": [ { "name": "icon_0", "width": 128, "height": 128, "pivot": [0.5, 0.5],
//                    "pixelsPerUnit": 100, "rect": [0, 0, 128, 128], "border": [8, 8, 8, 8] } ] }
// (only "name" is required). The atlas is named by the asset's short name. Its sprites are
// drawn from the sprite asset "image" names (kept while the atlas lives): each its "rect" of
// it (x, y from the image's top left), or the whole image without one.
class SpriteAtlasAsset : public Asset {
public:
    static constexpr AssetType PREFERRED = AssetType::SpriteAtlas;
    static bool Accepts(AssetType t) { return t == AssetType::SpriteAtlas; }
    SpriteAtlasAsset(std::string name, std::shared_ptr<SpriteAtlas> atlas,
                     std::shared_ptr<const SpriteImage> image = {});
    const std::shared_ptr<SpriteAtlas>& Atlas() const { return _atlas; }

private:
    std::shared_ptr<SpriteAtlas> _atlas;
    std::shared_ptr<const SpriteImage> _image;
};

// Finds the image an atlas names ("image"): nullptr when there is none of that name.
using SpriteImageSource = std::function<std::shared_ptr<const SpriteImage>(std::string_view name)>;

// Reads an atlas descriptor (see SpriteAtlasAsset); errors name `where`. With `images`, the
// image it names is looked up there and its sprites point at it (and `image`, when given,
// receives it); a name not found is logged and its sprites have no pixels.
Result<std::shared_ptr<SpriteAtlas>> ReadSpriteAtlas(std::string_view json, const std::string& where,
                                                     const SpriteImageSource& images = {},
                                                     std::shared_ptr<const SpriteImage>* image = nullptr);

// An audio clip for the mixer; its length comes from the meta or else the file's headers,
// and is never longer than the file holds (a longer meta is said once). Its decoded sound counts against `sounds`, the budget
// of the bundle it came from.
class AudioClipAsset : public Asset {
public:
    static constexpr AssetType PREFERRED = AssetType::AudioClip;
    static bool Accepts(AssetType t) { return t == AssetType::AudioClip; }
    AudioClipAsset(std::string name, std::vector<std::uint8_t> bytes, const AssetMeta& meta,
                   std::shared_ptr<SoundBudget> sounds = {});
    const AudioClipPtr& Clip() const { return _clip; }

private:
    AudioClipPtr _clip;
};

// Makes the asset of `type` from its bytes. Templates need `templates`; `sourceName` names
// the source in errors; an atlas finds the image it names through `images`; a clip's decoded
// sound counts against `sounds`, a sprite's decoded picture against `pictures`.
Result<std::unique_ptr<Asset>> MakeAsset(const std::string& name, AssetType type, std::vector<std::uint8_t> bytes,
                                         const AssetMeta& meta, const TemplateLoader* templates,
                                         std::string_view sourceName, const SpriteImageSource& images = {},
                                         const std::shared_ptr<SoundBudget>& sounds = {},
                                         const std::shared_ptr<PictureBudget>& pictures = {});

// The asset as T, or nullptr when it is absent or of another kind.
template <class T>
const T* AssetAs(const Asset* asset)
{
    return asset && T::Accepts(asset->Type()) ? static_cast<const T*>(asset) : nullptr;
}

// Reads a ".meta" JSON object (width, height, pivot [x, y], pixelsPerUnit, length, border
// [left, bottom, right, top]); errors name `where`.
Result<AssetMeta> ReadAssetMeta(std::string_view json, const std::string& where);

// A relative path without empty, "." or ".." segments and without backslashes.
bool IsPlainRelativePath(std::string_view path);

// The file name without folders and extension: "assets/sounds/check1.wav" -> "check1".
std::string_view AssetShortName(std::string_view name);

} // namespace Engine
