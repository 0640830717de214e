/*
 * Turns raw bytes and their optional meta values into typed assets. MakeAsset picks the class by
 * asset type; sprites and clips fill gaps in the meta from the file's own headers, while atlases
 * and templates go through readers whose errors are handed back to the caller. The finished asset
 * owns or shares what it needs, so the input buffer need not outlive the call. The name helpers
 * translate between types and their text form and derive the short names that sprites and clips
 * carry.
 */
#include "engine/assets/Asset.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"

#include <array>

namespace Engine {

namespace {

// Serves both directions of the name lookup. A new AssetType needs a row here and a larger array
// extent, or its name reads "unknown" and cannot be parsed.
constexpr std::array<std::pair<AssetType, std::string_view>, 6> TYPE_NAMES{{
    {AssetType::Text, "text"},
    {AssetType::Binary, "binary"},
    {AssetType::Template, "template"},
    {AssetType::Sprite, "sprite"},
    {AssetType::SpriteAtlas, "spriteatlas"},
    {AssetType::AudioClip, "audioclip"},
}};

// How much longer than its file a clip's meta may say it is without a word: the rounding of a
// length written in seconds.
constexpr float MAX_META_EXCESS_SECONDS = 0.01f;

// Does not check bounds: the caller must ensure that at + 3 is inside b. Bytes 0, 0, 1, 0 give
// 256. The bytes are widened before shifting, because a plain uint8_t promotes to int and a high
// first byte would reach its sign bit.
std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Width and height from a PNG's IHDR chunk; zeros when the bytes are not a PNG.
std::pair<int, int> PngSize(const std::vector<std::uint8_t>& b)
{
    static constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the signature (8), the chunk length (4), the chunk type (4), then width and
    // height (4 each). The size test comes first, so the reads at 12, 16 and 20 stay inside the
    // buffer.
    if (b.size() < 24 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), b.begin()) ||
        std::string_view(reinterpret_cast<const char*>(b.data()) + 12, 4) != "IHDR") {
        return {0, 0};
    }
    const std::uint32_t w = ReadBigEndian32(b, 16);
    const std::uint32_t h = ReadBigEndian32(b, 20);
    // Sizes up to 16777216 fit an int and are exact in the float that SpriteAsset converts them
    // to. If either side is larger, both are reported as zero.
    if (w > 1u << 24 || h > 1u << 24) {
        return {0, 0};
    }
    return {static_cast<int>(w), static_cast<int>(h)};
}

} // namespace

std::string_view AssetTypeName(AssetType type)
{
    for (const auto& [t, name] : TYPE_NAMES) {
        if (t == type) {
            return name;
        }
    }
    return "unknown";
}

// The match is exact, including case: "sprite" is found, "Sprite" gives nullopt.
std::optional<AssetType> ParseAssetType(std::string_view name)
{
    for (const auto& [t, n] : TYPE_NAMES) {
        if (n == name) {
            return t;
        }
    }
    return std::nullopt;
}

TemplateAsset::TemplateAsset(std::string name, std::unique_ptr<SceneObject> root)
    : Asset(std::move(name), AssetType::Template), _root(std::move(root))
{
}

// Defined here, where SceneObject is a complete type, so that the unique_ptr can delete it.
TemplateAsset::~TemplateAsset() = default;

SpriteAsset::SpriteAsset(std::string name, std::vector<std::uint8_t> bytes, const AssetMeta& meta,
                         std::shared_ptr<PictureBudget> pictures)
    : Asset(std::move(name), AssetType::Sprite)
{
    // Reads Name() because the name parameter has already been moved into the base class.
    const std::string shortName(AssetShortName(Name()));
    _image = std::make_shared<const SpriteImage>(SpriteImage{shortName, std::move(bytes), std::move(pictures)});
    int width = meta.width;
    int height = meta.height;
    // One missing side replaces both: a meta of 64 x 0 on a 128 x 128 PNG gives 128 x 128, not 64
    // x 128. The header is read from _image, since bytes was moved there. Without a readable PNG
    // header the size becomes 0 x 0.
    if (width <= 0 || height <= 0) {
        std::tie(width, height) = PngSize(_image->bytes);
    }
    _sprite =
        std::make_shared<const Sprite>(shortName, Vector2{static_cast<float>(width), static_cast<float>(height)},
                                       meta.pixelsPerUnit, meta.pivot, SpriteArt{_image, std::nullopt, meta.border});
}

SpriteAtlasAsset::SpriteAtlasAsset(std::string name, std::shared_ptr<SpriteAtlas> atlas,
                                   std::shared_ptr<const SpriteImage> image)
    : Asset(std::move(name), AssetType::SpriteAtlas), _atlas(std::move(atlas)), _image(std::move(image))
{
}

AudioClipAsset::AudioClipAsset(std::string name, std::vector<std::uint8_t> bytes, const AssetMeta& meta,
                               std::shared_ptr<SoundBudget> sounds)
    : Asset(std::move(name), AssetType::AudioClip)
{
    std::string shortName(AssetShortName(Name()));
    // Must be measured before bytes is moved into the clip below. Zero here means the length could
    // not be read.
    const float held = EncodedAudioLength(bytes);
    // With 2.5 s held, a meta of 0 gives 2.5, a meta of 2 stays 2, a meta of 2.505 is cut to 2.5
    // silently, and a meta of 3 is cut to 2.5 with a warning.
    float length = meta.length > 0.0f ? meta.length : held;
    // A meta may say more than the file holds, but the clip is no longer than its sound: past
    // it a source would play silence for as long as the meta says. A file whose length cannot
    // be read keeps the meta's.
    if (held > 0.0f && length > held) {
        if (length - held > MAX_META_EXCESS_SECONDS) {
            Log::Warning("Audio clip '{}': its meta gives {} s, its file holds {:.3f} s; it is {:.3f} s long",
                         shortName, meta.length, held, held);
        }
        length = held;
    }
    _clip = std::make_shared<const AudioClip>(std::move(shortName), length, std::move(bytes), std::move(sounds));
}

// Takes the bytes by value: text, sprite and clip assets move them in, while atlases and templates
// are parsed from a view of them and the buffer is freed on return.
Result<std::unique_ptr<Asset>> MakeAsset(const std::string& name, AssetType type, std::vector<std::uint8_t> bytes,
                                         const AssetMeta& meta, const TemplateLoader* templates,
                                         std::string_view sourceName, const SpriteImageSource& images,
                                         const std::shared_ptr<SoundBudget>& sounds,
                                         const std::shared_ptr<PictureBudget>& pictures)
{
    switch (type) {
    case AssetType::Text:
    case AssetType::Binary:
        // Passes the type on, so a Binary asset still reports Binary although it shares its class
        // with Text.
        return std::unique_ptr<Asset>(std::make_unique<TextAsset>(name, type, std::move(bytes)));
    case AssetType::Sprite:
        return std::unique_ptr<Asset>(std::make_unique<SpriteAsset>(name, std::move(bytes), meta, pictures));
    case AssetType::AudioClip:
        return std::unique_ptr<Asset>(std::make_unique<AudioClipAsset>(name, std::move(bytes), meta, sounds));
    case AssetType::SpriteAtlas: {
        // Filled by the reader and then held by the asset, which keeps the picture alive for the
        // atlas's sprites. It may stay null; that alone is not an error.
        std::shared_ptr<const SpriteImage> image;
        auto atlas = ReadSpriteAtlas(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                     std::string(sourceName), images, &image);
        if (!atlas.Ok()) {
            return atlas.GetError();
        }
        return std::unique_ptr<Asset>(
            std::make_unique<SpriteAtlasAsset>(name, std::move(atlas).Value(), std::move(image)));
    }
    case AssetType::Template: {
        // Only templates need the loader, so a null one is no obstacle for the other types.
        if (!templates) {
            return MakeError(std::string(sourceName) + ": no template loader to read '" + name + "'");
        }
        auto root = templates->LoadObject(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), sourceName);
        if (!root.Ok()) {
            return root.GetError();
        }
        // The prototype never runs: callers Instantiate copies.
        std::unique_ptr<SceneObject> object = std::move(root).Value();
        return std::unique_ptr<Asset>(std::make_unique<TemplateAsset>(name, std::move(object)));
    }
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return MakeError(std::string(sourceName) + ": unknown asset type of '" + name + "'");
}

// MakeAsset does not apply this limit itself; it has to be checked before the bytes are unpacked.
std::size_t AssetByteLimit(AssetType type)
{
    return type == AssetType::Template ? TemplateLoader::MAX_TEXT_BYTES : MAX_ASSET_BYTES;
}

// The result is a view into the argument and must not outlive it, which is why the constructors
// above copy it into a string.
std::string_view AssetShortName(std::string_view name)
{
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    // Folders are cut first, so the dot in "v1.2/readme" is not taken for an extension. Only the
    // last extension goes: "a.tar.gz" becomes "a.tar". A leading dot is kept, so ".meta" stays
    // whole.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name;
}

} // namespace Engine
