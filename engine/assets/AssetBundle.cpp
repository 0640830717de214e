/*
 * Opens a zip archive, checks its index, and serves the assets, scenes and sprites in it by name.
 * Both load functions build a ZipArchive and pass it to Open, where ReadIndex has to succeed
 * before an AssetBundle exists. A load runs from name to index entry to archive bytes to
 * MakeAsset, and the result is kept in _loaded so that later loads return the same object. The
 * archive pointer doubles as the loaded flag, which lookups and loads test first. Scene and sprite
 * callbacks capture the bundle itself, so Unload withdraws them before it closes the archive.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/TemplateLoader.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace Engine {

namespace Detail {

// An open zip archive read from memory (the bytes are kept for its life) or from a file.
struct ZipArchive {
    zip_t* zip = nullptr;
    std::vector<std::uint8_t> bytes;

    // The body runs before the members are destroyed, so the archive is closed while the bytes its
    // source points into still exist. zip_discard closes without writing anything back.
    ~ZipArchive()
    {
        if (zip) {
            zip_discard(zip);
        }
    }

    static Result<std::unique_ptr<ZipArchive>> FromMemory(std::vector<std::uint8_t> data)
    {
        auto archive = std::make_unique<ZipArchive>();
        // The bytes move into their final home before a pointer to them is taken. The archive
        // lives on the heap, so handing its unique_ptr around later does not move them.
        archive->bytes = std::move(data);
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer: it stays owned by `bytes`, which therefore
        // must not be resized or released while the zip is open.
        zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
        if (!source) {
            std::string message = zip_error_strerror(&error);
            zip_error_fini(&error);
            return MakeError("not a bundle archive: " + message);
        }
        archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive->zip) {
            // libzip takes over the source only when the open succeeds, so on failure it is still
            // ours to free. The message is copied out before zip_error_fini releases the error it
            // belongs to.
            zip_source_free(source);
            std::string message = zip_error_strerror(&error);
            zip_error_fini(&error);
            return MakeError("not a bundle archive: " + message);
        }
        zip_error_fini(&error);
        return archive;
    }

    static Result<std::unique_ptr<ZipArchive>> FromFile(const std::filesystem::path& path)
    {
        auto archive = std::make_unique<ZipArchive>();
        int code = 0;
        archive->zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!archive->zip) {
            // zip_open reports a bare code, unlike zip_open_from_source, so an error object is
            // built from it just to get the text.
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            std::string message = zip_error_strerror(&error);
            zip_error_fini(&error);
            return MakeError(path.string() + ": not a bundle archive: " + message);
        }
        return archive;
    }

    // With flags of 0 the name has to match exactly, including case and folders.
    bool Has(const std::string& name) const { return zip_name_locate(zip, name.c_str(), 0) >= 0; }

    // The file's bytes; one that says it unpacks to more than `limit` bytes is refused unread,
    // with `overLimit` set.
    Result<std::vector<std::uint8_t>> Read(const std::string& name, std::size_t limit = MAX_ASSET_BYTES,
                                           bool* overLimit = nullptr) const
    {
        const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
        if (index < 0) {
            return MakeError("'" + name + "' is missing from the archive");
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in `valid` which fields it filled in. Without a stated size neither the
        // limit nor the length checks below could be applied.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            return MakeError("'" + name + "': " + zip_strerror(zip));
        }
        // A file of exactly `limit` bytes is still accepted. The flag lets ReadFile tell this
        // refusal from real damage.
        if (stat.size > limit) {
            if (overLimit) *overLimit = true;
            return MakeError("'" + name + "' unpacks to " + std::to_string(stat.size) + " bytes, over the limit of " +
                             std::to_string(limit) + " bytes one of its kind may unpack to");
        }
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            return MakeError("'" + name + "': " + zip_strerror(zip));
        }
        std::vector<std::uint8_t> out;
        // The stated size only bounds the first reservation: the data itself decides.
        out.reserve(static_cast<std::size_t>(std::min<zip_uint64_t>(stat.size, 64u << 20)));
        std::uint8_t buffer[64 * 1024];
        std::string failure;
        while (true) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof(buffer));
            if (n < 0) {
                // The text is copied here because it belongs to the open file, which is closed
                // before the error is returned.
                failure = zip_file_strerror(file);
                break;
            }
            if (n == 0) {
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
            // Checked after every chunk, so data running past its stated size is stopped at most
            // one 64 KiB buffer too late instead of growing without bound.
            if (out.size() > stat.size) {
                failure = "more data than its stated size";
                break;
            }
        }
        zip_fclose(file);
        // Skipped when the loop already failed, so the first cause is the one reported. An empty
        // file passes: the first read gives 0 and both sizes are 0.
        if (failure.empty() && out.size() != stat.size) {
            failure = "less data than its stated size";
        }
        if (!failure.empty()) {
            return MakeError("'" + name + "' is corrupt: " + failure);
        }
        return out;
    }
};

} // namespace Detail

namespace {

// Cuts at the last dot only if it lies in the file name and is not its first character after a
// slash. "ui/icon.png" has its slash at 2 and dot at 7, giving "ui/icon"; "ui/.hidden" (dot at 3,
// not above 3) and "v1.2/readme" (dot before the slash) come back whole. The result is a view into
// the argument.
std::string_view WithoutExtension(std::string_view name)
{
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1)) {
        return name.substr(0, dot);
    }
    return name;
}

// Reads the index under its own size limit, then checks that each file it names is present.
// Presence is all that is checked here: the contents stay unread until something is loaded, so a
// bundle can open and still hold a corrupt entry.
Result<BundleIndex> ReadIndex(const Detail::ZipArchive& archive)
{
    auto indexBytes = archive.Read(std::string(BUNDLE_INDEX_FILE), MAX_BUNDLE_INDEX_BYTES);
    if (!indexBytes.Ok()) {
        return MakeError("bundle has no readable index: " + indexBytes.ErrorMessage());
    }
    const auto& b = indexBytes.Value();
    auto index = ReadBundleIndex(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    if (!index.Ok()) {
        return index.GetError();
    }
    for (const auto& a : index->assets) {
        if (!archive.Has(a.file)) {
            return MakeError("bundle index names a missing file '" + a.file + "' for '" + a.name + "'");
        }
    }
    for (const auto& s : index->scenes) {
        if (!archive.Has(s.file)) {
            return MakeError("bundle index names a missing file '" + s.file + "' for scene '" + s.path + "'");
        }
    }
    return index;
}

} // namespace

// Builds the lookup maps once; they hold positions in _index.assets, so that vector must not be
// reordered or shortened afterwards. emplace leaves an existing key alone, which is what makes the
// first asset win. "UI/Icon.png" is entered as itself, "ui/icon.png", "ui/icon" and "icon".
AssetBundle::AssetBundle(std::unique_ptr<Detail::ZipArchive> archive, BundleIndex index, const TemplateLoader& templates)
    : _archive(std::move(archive)), _index(std::move(index)), _templates(&templates)
{
    for (std::size_t i = 0; i < _index.assets.size(); ++i) {
        const std::string& name = _index.assets[i].name;
        _byName.emplace(name, i);
        _byLowerName.emplace(ToLowerAscii(name), i);
        _byLowerStem.emplace(ToLowerAscii(WithoutExtension(name)), i);
        _byLowerShortName.emplace(ToLowerAscii(AssetShortName(name)), i);
        // Sprites get their own map so that other kinds cannot hide them: with a text asset
        // "hero.txt" listed before a sprite "hero.png", "hero" finds the text through Resolve and
        // the sprite through ResolveSprite.
        if (_index.assets[i].type == AssetType::Sprite) {
            _spriteByKey.emplace(name, i);
            for (std::string_view key : {std::string_view(name), WithoutExtension(name), AssetShortName(name)}) {
                _spriteByKey.emplace(ToLowerAscii(key), i);
            }
        }
    }
}

AssetBundle::~AssetBundle() { Unload(true); }

Result<std::unique_ptr<AssetBundle>> AssetBundle::Open(std::unique_ptr<Detail::ZipArchive> archive,
                                                       const TemplateLoader& templates)
{
    auto index = ReadIndex(*archive);
    if (!index.Ok()) {
        return index.GetError();
    }
    // The constructor is private, so std::make_unique cannot reach it. The archive is moved only
    // now, after ReadIndex has finished with it.
    return std::unique_ptr<AssetBundle>(new AssetBundle(std::move(archive), std::move(index).Value(), templates));
}

Result<std::unique_ptr<AssetBundle>> AssetBundle::LoadFromFile(const std::filesystem::path& path,
                                                               const TemplateLoader& templates)
{
    auto archive = Detail::ZipArchive::FromFile(path);
    if (!archive.Ok()) {
        return archive.GetError();
    }
    auto bundle = Open(std::move(archive).Value(), templates);
    if (!bundle.Ok()) {
        // Errors from FromFile already carry the path; those from reading the index do not, so it
        // is added here.
        return MakeError(path.string() + ": " + bundle.ErrorMessage());
    }
    return bundle;
}

Result<std::unique_ptr<AssetBundle>> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                                 const TemplateLoader& templates)
{
    auto archive = Detail::ZipArchive::FromMemory(std::move(bytes));
    if (!archive.Ok()) {
        return archive.GetError();
    }
    return Open(std::move(archive).Value(), templates);
}

namespace {

// Takes the archive by value, so it is closed again on return. It shares ReadIndex with Open, so
// both accept the same archives, but needs no TemplateLoader because no asset is built.
Result<void> ValidateArchive(Result<std::unique_ptr<Detail::ZipArchive>> archive)
{
    if (!archive.Ok()) {
        return archive.GetError();
    }
    auto index = ReadIndex(*archive.Value());
    if (!index.Ok()) {
        return index.GetError();
    }
    return {};
}

} // namespace

Result<void> ValidateBundleFile(const std::filesystem::path& path)
{
    return ValidateArchive(Detail::ZipArchive::FromFile(path));
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const
{
    std::vector<std::string> names;
    // _index outlives Unload, so the state has to be asked for explicitly to give an empty list
    // afterwards.
    if (IsLoaded()) {
        for (const auto& a : _index.assets) {
            names.push_back(a.name);
        }
    }
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const
{
    std::vector<std::string> paths;
    if (IsLoaded()) {
        for (const auto& s : _index.scenes) {
            paths.push_back(s.path);
        }
    }
    return paths;
}

// Goes from the most exact form to the loosest, and bundle order decides only within one form: an
// asset named "icon" beats an earlier "ui/icon.png" for the name "icon". "ICON" misses the exact,
// full and extensionless keys of "ui/Icon.png" and is found by its short name. The pointer leads
// into _index, so it stays good for the bundle's life.
const BundleIndexEntry* AssetBundle::Resolve(std::string_view name) const
{
    if (!IsLoaded() || name.empty()) {
        return nullptr;
    }
    if (auto it = _byName.find(name); it != _byName.end()) {
        return &_index.assets[it->second];
    }
    const std::string lower = ToLowerAscii(name);
    for (const auto* keys : {&_byLowerName, &_byLowerStem, &_byLowerShortName}) {
        if (auto it = keys->find(lower); it != keys->end()) {
            return &_index.assets[it->second];
        }
    }
    return nullptr;
}

const BundleIndexEntry* AssetBundle::ResolveSprite(std::string_view name) const
{
    if (!IsLoaded() || name.empty()) {
        return nullptr;
    }
    // Exact names sit in this map beside lower-cased keys, so the name is tried as given before it
    // is lower-cased.
    auto it = _spriteByKey.find(name);
    if (it == _spriteByKey.end()) {
        it = _spriteByKey.find(ToLowerAscii(name));
    }
    return it == _spriteByKey.end() ? nullptr : &_index.assets[it->second];
}

// The way to the archive for both assets and scenes; `type` picks the size limit. A read after
// Unload fails before the archive is touched and does not count as damage.
Result<std::vector<std::uint8_t>> AssetBundle::ReadFile(const std::string& file, AssetType type)
{
    if (!IsLoaded()) {
        return MakeError("the bundle is unloaded");
    }
    // A file over its limit is whole, only too large: fetching it again would not mend it.
    bool overLimit = false;
    auto bytes = _archive->Read(file, AssetByteLimit(type), &overLimit);
    if (!bytes.Ok() && !overLimit) {
        ReportDamage(bytes.ErrorMessage());
    }
    return bytes;
}

void AssetBundle::ReportDamage(const std::string& error)
{
    if (_onDamaged) {
        // The handler is taken out and cleared before it is called, so it cannot run twice even if
        // the call leads back here. A moved-from std::function has no specified state, hence the
        // explicit nullptr.
        auto onDamaged = std::move(_onDamaged);
        _onDamaged = nullptr;
        onDamaged(error);
    }
}

Result<const Asset*> AssetBundle::LoadAsset(std::string_view name)
{
    // Comes before the look into _loaded, so after Unload(false) even assets that are still held
    // are not handed out again.
    if (!IsLoaded()) {
        return MakeError("the bundle is unloaded");
    }
    const BundleIndexEntry* entry = Resolve(name);
    if (!entry) {
        return MakeError("no asset '" + std::string(name) + "' in the bundle");
    }
    // Keyed by the entry's own name, not the one asked for, so "icon" and "UI/Icon.png" share one
    // object. Failures are not stored, so a later call tries again.
    if (auto it = _loaded.find(entry->name); it != _loaded.end()) {
        return static_cast<const Asset*>(it->second.get());
    }
    auto bytes = ReadFile(entry->file, entry->type);
    if (!bytes.Ok()) {
        Log::Error("Loading asset '{}' failed: {}", entry->name, bytes.ErrorMessage());
        return bytes.GetError();
    }
    // An atlas's sprites are cut from a sprite of the same bundle.
    const SpriteImageSource images = [this](std::string_view image) -> std::shared_ptr<const SpriteImage> {
        const auto* sprite = LoadAsset<SpriteAsset>(image);
        return sprite ? sprite->Image() : nullptr;
    };
    auto asset = MakeAsset(entry->name, entry->type, std::move(bytes).Value(), entry->meta, _templates, entry->name,
                           images, _sounds, _pictures);
    if (!asset.Ok()) {
        // Its bytes came, and they are not what the index says they are.
        Log::Error("Loading asset '{}' failed: {}", entry->name, asset.ErrorMessage());
        ReportDamage(asset.ErrorMessage());
        return asset.GetError();
    }
    // The raw pointer is read before the unique_ptr moves into the map; the object itself stays
    // where it is on the heap.
    const Asset* loaded = asset.Value().get();
    _loaded.emplace(entry->name, std::move(asset).Value());
    return loaded;
}

Result<std::string> AssetBundle::LoadText(std::string_view name)
{
    auto asset = LoadAsset(name);
    if (!asset.Ok()) {
        return asset.GetError();
    }
    const auto* text = AssetAs<TextAsset>(asset.Value());
    if (!text) {
        return MakeError("asset '" + std::string(name) + "' is not a text asset");
    }
    // A copy, so the text stays usable after the bundle is unloaded.
    return std::string(text->Text());
}

const SceneObject* AssetBundle::LoadTemplate(std::string_view name)
{
    const auto* t = LoadAsset<TemplateAsset>(name);
    return t ? &t->Root() : nullptr;
}

void AssetBundle::RegisterScenes(SceneManager& scenes)
{
    if (!IsLoaded()) {
        return;
    }
    // Only one manager is remembered, so the scenes leave the old one before it is forgotten;
    // otherwise its callbacks would keep pointing at this bundle with nothing left to remove them.
    if (_sceneManager && _sceneManager != &scenes) {
        for (const auto& s : _index.scenes) {
            _sceneManager->UnregisterScene(s.path);
        }
    }
    _sceneManager = &scenes;
    for (const auto& s : _index.scenes) {
        // The path and file are copied into the callback, but the bundle is captured by pointer,
        // so the registration must end before the bundle does. Each call reads and parses the
        // scene anew; nothing goes into _loaded.
        scenes.RegisterScene(s.path, [this, path = s.path, file = s.file]() -> Result<std::unique_ptr<Scene>> {
            auto bytes = ReadFile(file, AssetType::Template);
            if (!bytes.Ok()) {
                return bytes.GetError();
            }
            const auto& b = bytes.Value();
            auto scene =
                _templates->LoadScene(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), path, path);
            // Only parse errors are reported here, because ReadFile has already reported a failed
            // read.
            if (!scene.Ok()) {
                ReportDamage(scene.ErrorMessage());
            }
            return scene;
        });
    }
}

void AssetBundle::RegisterSprites(RenderSystem& render)
{
    if (!IsLoaded()) {
        return;
    }
    // _spriteSource holds a single id, so the earlier source is removed before that id is
    // overwritten.
    if (_render) {
        _render->RemoveSpriteSource(_spriteSource);
    }
    _render = &render;
    _spriteSource = render.AddSpriteSource([this](std::string_view name) -> SpritePtr {
        const BundleIndexEntry* entry = ResolveSprite(name);
        // Loads by the entry's full name, because the name asked for could lead Resolve to an
        // asset of another kind.
        const auto* sprite = entry ? LoadAsset<SpriteAsset>(entry->name) : nullptr;
        return sprite ? sprite->GetSprite() : nullptr;
    });
}

// The callbacks go first, since they read from the archive. Clearing both pointers keeps a second
// call from unregistering again, so Unload(false) followed by the destructor's Unload(true) only
// drops the kept assets.
void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    if (_render) {
        _render->RemoveSpriteSource(_spriteSource);
        _render = nullptr;
    }
    if (_sceneManager) {
        for (const auto& s : _index.scenes) {
            _sceneManager->UnregisterScene(s.path);
        }
        _sceneManager = nullptr;
    }
    _archive.reset();
    if (unloadAllLoadedObjects) {
        _loaded.clear();
    }
}

} // namespace Engine
