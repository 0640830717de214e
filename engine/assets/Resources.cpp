/*
 * Finds asset files under one root folder, decodes them and keeps the results. Load first looks in
 * the cache, then has Find turn path and type into a file, reads its bytes and optional meta file,
 * and stores what MakeAsset builds from them. Callers get raw pointers into that cache, which hold
 * because no entry is ever removed from it. FindSprite adds a second memory, of the paths that
 * gave no sprite.
 */
#include "engine/assets/Resources.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <array>
#include <cstdlib>
#include <span>
#include <system_error>
#include <unistd.h>

namespace Engine {

namespace {

std::span<const std::string_view> ExtensionsFor(AssetType type)
{
    // Find tries these in order, so with both "a.txt" and "a.json" present a text load of "a" gets
    // "a.txt".
    static constexpr std::array<std::string_view, 9> TEXT{".txt", ".json", ".csv", ".xml", ".html", ".htm", ".yaml", ".md", ".bytes"};
    static constexpr std::array<std::string_view, 2> TEMPLATE{".json", ".prefab"};
    static constexpr std::array<std::string_view, 3> SPRITE{".png", ".jpg", ".jpeg"};
    static constexpr std::array<std::string_view, 3> CLIP{".wav", ".ogg", ".mp3"};
    static constexpr std::array<std::string_view, 1> ATLAS{".atlas"};
    switch (type) {
    case AssetType::Text:
    case AssetType::Binary:
        return TEXT;
    case AssetType::Template:
        return TEMPLATE;
    case AssetType::Sprite:
        return SPRITE;
    case AssetType::AudioClip:
        return CLIP;
    case AssetType::SpriteAtlas:
        return ATLAS;
    }
    return {};
}

} // namespace

Resources::Resources(std::filesystem::path root, const TemplateLoader& templates)
    : _root(std::move(root)), _templates(&templates)
{
}

std::filesystem::path Resources::DefaultRoot()
{
    // A variable set to the empty string counts as unset.
    if (const char* env = std::getenv("CASINO_RESOURCES"); env && *env) {
        return env;
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "resources";
        if (std::filesystem::is_directory(beside, ec)) {
            return beside;
        }
    }
    // This last choice is returned without checking that the folder exists.
    return std::filesystem::current_path(ec) / "resources";
}

Result<std::filesystem::path> Resources::Find(std::string_view path, AssetType type) const
{
    // The built-in resources never reach outside their root.
    if (!IsPlainRelativePath(path)) {
        return MakeError("'" + std::string(path) + "' is not a resource path");
    }
    std::error_code ec;
    const std::filesystem::path base = _root / std::filesystem::path(path);
    for (std::string_view ext : ExtensionsFor(type)) {
        std::filesystem::path candidate = base;
        // Appends to the name instead of replacing an extension, so the sprite "wheel.v2" is
        // looked for as "wheel.v2.png".
        candidate += std::string(ext);
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    // A path that already names its file.
    const std::string extension = base.extension().string();
    for (std::string_view ext : ExtensionsFor(type)) {
        // The extension has to belong to the type asked for: "logo.png" names its file for a
        // sprite load but not for a text load.
        if (extension == ext && std::filesystem::is_regular_file(base, ec)) {
            return base;
        }
    }
    return MakeError("no resource '" + std::string(path) + "' of type " + std::string(AssetTypeName(type)));
}

Result<const Asset*> Resources::Load(std::string_view path, AssetType type)
{
    // The key holds the path as spelled, so "logo" and "logo.png" give two separate assets of the
    // same file.
    const auto key = std::make_pair(std::string(path), type);
    if (auto it = _loaded.find(key); it != _loaded.end()) {
        return static_cast<const Asset*>(it->second.get());
    }
    auto file = Find(path, type);
    if (!file.Ok()) {
        // A resource that is not found is returned without a log line here; the failures below are
        // logged.
        return file.GetError();
    }
    auto bytes = Files::ReadAllBytes(file.Value());
    if (!bytes.Ok()) {
        Log::Error("Loading resource '{}' failed: {}", path, bytes.ErrorMessage());
        return bytes.GetError();
    }
    AssetMeta meta;
    std::filesystem::path metaFile = file.Value();
    metaFile += ".meta";
    std::error_code ec;
    // The meta file may be absent, which leaves the default values, but one that is present and
    // cannot be read fails the whole load.
    if (std::filesystem::is_regular_file(metaFile, ec)) {
        auto metaBytes = Files::ReadAllBytes(metaFile);
        auto read = metaBytes.Ok() ? ReadAssetMeta(std::string_view(reinterpret_cast<const char*>(metaBytes->data()),
                                                                    metaBytes->size()),
                                                   metaFile.string())
                                   : Result<AssetMeta>(metaBytes.GetError());
        if (!read.Ok()) {
            Log::Error("Loading resource '{}' failed: {}", path, read.ErrorMessage());
            return read.GetError();
        }
        meta = read.Value();
    }
    // Find made the file's path under the root: its name there needs no look at the disk.
    const std::string relative = file.Value().lexically_relative(_root).string();
    // Lets MakeAsset fetch pictures by path through this same cache; a picture that fails to load
    // comes back as null.
    const SpriteImageSource images = [this](std::string_view image) -> std::shared_ptr<const SpriteImage> {
        const auto* sprite = Load<SpriteAsset>(image);
        return sprite ? sprite->Image() : nullptr;
    };
    auto asset = MakeAsset(std::string(path), type, std::move(bytes).Value(), meta, _templates,
                           relative.empty() ? file.Value().string() : relative, images, _sounds, _pictures);
    if (!asset.Ok()) {
        Log::Error("Loading resource '{}' failed: {}", path, asset.ErrorMessage());
        return asset.GetError();
    }
    // Taken before the move: the map then owns the asset, and the object itself stays where it is,
    // so the pointer holds as long as its entry.
    const Asset* loaded = asset.Value().get();
    _loaded.emplace(key, std::move(asset).Value());
    return loaded;
}

const SceneObject* Resources::LoadTemplate(std::string_view path)
{
    const auto* t = Load<TemplateAsset>(path);
    return t ? &t->Root() : nullptr;
}

SpritePtr Resources::FindSprite(std::string_view path)
{
    if (path.empty() || _missingSprites.contains(path)) return nullptr;
    const auto* sprite = Load<SpriteAsset>(path);
    if (!sprite) {
        // Any failed load is remembered, also that of a file which exists but is broken, so later
        // calls return nullptr without touching the disk. Load itself would try again.
        _missingSprites.emplace(path);
        return nullptr;
    }
    return sprite->GetSprite();
}

} // namespace Engine
