/*
 * Turns the JSON that describes bundle contents into checked structures and writes the index back
 * out. Input goes through ParseBoundedJson, then each field's type and range is tested before its
 * value is converted, so bad input comes back as an error that names the entry at fault.
 * ReadMetaObject holds the one set of rules for measures, shared by index entries, standalone meta
 * texts and the sprites of an atlas. WriteBundleIndex leaves out meta values that equal the
 * defaults, and ReadMetaObject supplies them again by leaving absent fields as AssetMeta starts
 * them.
 */
#include "engine/assets/BundleIndex.h"

#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

// Missing, wrongly typed and empty values all give the same error. The where text is put in front
// so that the message names the entry.
Result<std::string> RequireString(const Json& object, const char* key, const std::string& where)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return MakeError(where + ": '" + key + "' must be a non-empty string");
    }
    return it->get<std::string>();
}

// Starts from a default AssetMeta and overwrites just the fields that are present. The first bad
// field fails the whole object, so a caller gets either complete meta or an error.
Result<AssetMeta> ReadMetaObject(const Json& m, const std::string& where)
{
    AssetMeta meta;
    if (!m.is_object()) {
        return MakeError(where + ": 'meta' must be an object");
    }
    // An absent key is a success that leaves the default in place; false means the key is there
    // but unusable.
    auto readInt = [&](const char* key, int& out) -> bool {
        auto v = m.find(key);
        if (v == m.end()) {
            return true;
        }
        // The range is tested as long long before narrowing to int, so a large value is refused,
        // not cut down. An unsigned value too big for long long turns negative in the conversion
        // and fails the first test. A number written as 64.0 is not an integer to the parser and
        // is refused as well.
        if (!v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > (1 << 24)) {
            return false;
        }
        out = v->get<int>();
        return true;
    };
    if (!readInt("width", meta.width) || !readInt("height", meta.height)) {
        return MakeError(where + ": 'meta' width and height must be whole numbers from 0 to 16777216");
    }
    if (auto v = m.find("pivot"); v != m.end()) {
        // is_number has to come first, because get<double> throws on a value that is not a number.
        auto small = [](const Json& n) { return n.is_number() && n.get<double>() >= -1e6 && n.get<double>() <= 1e6; };
        if (!v->is_array() || v->size() != 2 || !small((*v)[0]) || !small((*v)[1])) {
            return MakeError(where + ": 'meta' pivot must be [x, y]");
        }
        meta.pivot = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    if (auto v = m.find("pixelsPerUnit"); v != m.end()) {
        // The negated comparison also turns down a NaN, which a plain "<= 0" test would let
        // through. Zero is refused here, whereas a length of zero is allowed below.
        if (!v->is_number() || !(v->get<double>() > 0.0) || v->get<double>() > 1e6) {
            return MakeError(where + ": 'meta' pixelsPerUnit must be a positive number");
        }
        meta.pixelsPerUnit = v->get<float>();
    }
    if (auto v = m.find("length"); v != m.end()) {
        if (!v->is_number() || !(v->get<double>() >= 0.0) || v->get<double>() > 1e7) {
            return MakeError(where + ": 'meta' length must be a number of seconds");
        }
        meta.length = v->get<float>();
    }
    // Fractions pass this test, which suits a border. The rect check below adds its own demand for
    // whole numbers. Up to 1 << 24 a float holds every whole number exactly, so whole border
    // widths survive the conversion.
    auto pixels = [](const Json& n) { return n.is_number() && n.get<double>() >= 0.0 && n.get<double>() <= (1 << 24); };
    if (auto v = m.find("border"); v != m.end()) {
        if (!v->is_array() || v->size() != 4 || !std::all_of(v->begin(), v->end(), pixels)) {
            return MakeError(where + ": 'meta' border must be [left, bottom, right, top] in pixels");
        }
        meta.border = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
    }
    if (auto v = m.find("rect"); v != m.end()) {
        if (!v->is_array() || v->size() != 4 ||
            !std::all_of(v->begin(), v->end(), [&](const Json& n) { return n.is_number_integer() && pixels(n); })) {
            return MakeError(where + ": 'meta' rect must be [x, y, width, height] in whole pixels");
        }
        meta.rect = PixelRect{(*v)[0].get<int>(), (*v)[1].get<int>(), (*v)[2].get<int>(), (*v)[3].get<int>()};
    }
    return meta;
}

// An entry without meta is valid and gets the defaults, but a meta that is present has to be an
// object, so null is an error.
Result<AssetMeta> ReadMeta(const Json& entry, const std::string& where)
{
    auto it = entry.find("meta");
    if (it == entry.end()) {
        return AssetMeta{};
    }
    return ReadMetaObject(*it, where);
}

} // namespace

// Builds an atlas whose sprites share one picture. The picture is looked up by name through
// images, which may be an empty function, and is also handed out through image when that pointer
// is not null. Any malformed sprite fails the whole atlas.
Result<std::shared_ptr<SpriteAtlas>> ReadSpriteAtlas(std::string_view text, const std::string& where,
                                                     const SpriteImageSource& images,
                                                     std::shared_ptr<const SpriteImage>* image)
{
    auto parsed = ParseBoundedJson<Json>(text);
    if (!parsed.Ok()) {
        return MakeError(where + ": a sprite atlas must be a JSON object: " + parsed.ErrorMessage());
    }
    const Json& root = parsed.Value();
    if (!root.is_object()) {
        return MakeError(where + ": a sprite atlas must be a JSON object");
    }
    auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_array()) {
        return MakeError(where + ": a sprite atlas needs a 'sprites' array");
    }
    std::shared_ptr<const SpriteImage> picture;
    if (auto named = root.find("image"); named != root.end()) {
        if (!named->is_string()) {
            return MakeError(where + ": a sprite atlas's 'image' must be the name of a sprite");
        }
        if (images) {
            picture = images(named->get<std::string>());
            // A picture that cannot be found is logged but is not an error: the sprites are still
            // made, with their measures and a null picture.
            if (!picture) Log::Error("{}: no image '{}' for the atlas's sprites", where, named->get<std::string>());
        }
    }
    // This is set before the sprites are read, so the caller's pointer may have changed even when
    // an error is returned. Without a picture it becomes null.
    if (image) *image = picture;
    auto atlas = std::make_shared<SpriteAtlas>();
    for (std::size_t i = 0; i < sprites->size(); ++i) {
        const Json& entry = (*sprites)[i];
        const std::string at = where + ": sprite " + std::to_string(i);
        if (!entry.is_object()) {
            return MakeError(at + ": not an object");
        }
        auto name = RequireString(entry, "name", at);
        if (!name.Ok()) {
            return name.GetError();
        }
        // The sprite's measures use the meta fields' names and rules.
        auto meta = ReadMetaObject(entry, at);
        if (!meta.Ok()) {
            return meta.GetError();
        }
        const AssetMeta& m = meta.Value();
        // A size given in the entry wins, and a missing one is taken from the rect if there is
        // one. Each axis is decided alone: width 64, height 0 and rect [8, 0, 32, 16] give a
        // sprite of 64 by 16.
        const int width = m.width > 0 || !m.rect ? m.width : m.rect->width;
        const int height = m.height > 0 || !m.rect ? m.height : m.rect->height;
        atlas->Add(std::make_shared<const Sprite>(name.Value(),
                                                  Vector2{static_cast<float>(width), static_cast<float>(height)},
                                                  m.pixelsPerUnit, m.pivot, SpriteArt{picture, m.rect, m.border}));
    }
    return atlas;
}

// The text is the meta object itself, not an object with a "meta" key around it. JSON of another
// kind, such as an array, is turned down by ReadMetaObject.
Result<AssetMeta> ReadAssetMeta(std::string_view text, const std::string& where)
{
    auto parsed = ParseBoundedJson<Json>(text);
    if (!parsed.Ok()) {
        return MakeError(where + ": not JSON: " + parsed.ErrorMessage());
    }
    return ReadMetaObject(parsed.Value(), where);
}

// Accepts names made of non-empty segments joined by single forward slashes, with no "." or ".."
// segment. Build uses it to choose an entry path and ReadBundleIndex to check one, so a change
// here affects both sides.
bool IsPlainRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught. For "a/" the first pass reads "a"
    // and moves start to 2, the size of the path; the second pass then finds an empty segment and
    // refuses it. For "a/b" start ends at 4, past the size of 3, and the path is accepted.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment(path.data() + start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

// Checks the format before anything else, then reads the two lists in order. Either list may be
// absent and then stays empty, but one bad entry refuses the whole index.
Result<BundleIndex> ReadBundleIndex(std::string_view text)
{
    JsonBounds bounds;
    bounds.stringBytes = MAX_BUNDLE_NAME_BYTES;
    auto parsed = ParseBoundedJson<Json>(text, bounds);
    if (!parsed.Ok()) {
        return MakeError("bundle index: not a JSON object: " + parsed.ErrorMessage());
    }
    const Json& root = parsed.Value();
    if (!root.is_object()) {
        return MakeError("bundle index: not a JSON object");
    }
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() || format->get<long long>() != BUNDLE_FORMAT) {
        return MakeError("bundle index: unsupported format (expected " + std::to_string(BUNDLE_FORMAT) + ")");
    }
    BundleIndex index;
    std::set<std::string> names;
    std::set<std::string> files;
    if (auto assets = root.find("assets"); assets != root.end()) {
        if (!assets->is_array()) {
            return MakeError("bundle index: 'assets' must be an array");
        }
        if (assets->size() > MAX_BUNDLE_ENTRIES) {
            return MakeError("bundle index: " + std::to_string(assets->size()) + " assets, over the limit of " +
                             std::to_string(MAX_BUNDLE_ENTRIES));
        }
        for (std::size_t i = 0; i < assets->size(); ++i) {
            const Json& a = (*assets)[i];
            const std::string where = "bundle index: asset " + std::to_string(i);
            if (!a.is_object()) {
                return MakeError(where + ": not an object");
            }
            auto name = RequireString(a, "name", where);
            auto typeName = RequireString(a, "type", where);
            auto file = RequireString(a, "file", where);
            if (!name.Ok() || !typeName.Ok() || !file.Ok()) {
                // All three fields have been read by now; the error returned is that of the first
                // bad one in the order name, type, file.
                return (!name.Ok() ? name : !typeName.Ok() ? typeName : file).GetError();
            }
            const auto type = ParseAssetType(typeName.Value());
            if (!type) {
                return MakeError(where + ": unknown type '" + typeName.Value() + "'");
            }
            if (!IsPlainRelativePath(file.Value())) {
                return MakeError(where + ": bad file path '" + file.Value() + "'");
            }
            // insert reports false in second when the name was there already. Names are compared
            // as written, so case matters here.
            if (!names.insert(name.Value()).second) {
                return MakeError(where + ": duplicate name '" + name.Value() + "'");
            }
            auto meta = ReadMeta(a, where);
            if (!meta.Ok()) {
                return meta.GetError();
            }
            // The strings are moved out only now, since the checks above still use them in their
            // error messages.
            index.assets.push_back({std::move(name).Value(), *type, std::move(file).Value(), meta.Value()});
        }
    }
    if (auto scenes = root.find("scenes"); scenes != root.end()) {
        if (!scenes->is_array()) {
            return MakeError("bundle index: 'scenes' must be an array");
        }
        if (scenes->size() > MAX_BUNDLE_ENTRIES) {
            return MakeError("bundle index: " + std::to_string(scenes->size()) + " scenes, over the limit of " +
                             std::to_string(MAX_BUNDLE_ENTRIES));
        }
        // Scene paths have a set of their own, so a scene may share its text with an asset's name.
        std::set<std::string> paths;
        for (std::size_t i = 0; i < scenes->size(); ++i) {
            const Json& s = (*scenes)[i];
            const std::string where = "bundle index: scene " + std::to_string(i);
            if (!s.is_object()) {
                return MakeError(where + ": not an object");
            }
            auto path = RequireString(s, "path", where);
            auto file = RequireString(s, "file", where);
            if (!path.Ok() || !file.Ok()) {
                return (!path.Ok() ? path : file).GetError();
            }
            if (!IsPlainRelativePath(file.Value())) {
                return MakeError(where + ": bad file path '" + file.Value() + "'");
            }
            if (!paths.insert(path.Value()).second) {
                return MakeError(where + ": duplicate path '" + path.Value() + "'");
            }
            index.scenes.push_back({std::move(path).Value(), std::move(file).Value()});
        }
    }
    return index;
}

// The ordered JSON type keeps keys in the order they are set here, so the same index gives the
// same text and a bundle's bytes stay repeatable. Reordering these assignments changes the bytes,
// and with them the hash, of bundles built afterwards.
std::string WriteBundleIndex(const BundleIndex& index)
{
    Json root = Json::object();
    root["format"] = BUNDLE_FORMAT;
    Json assets = Json::array();
    for (const BundleIndexEntry& e : index.assets) {
        Json a = Json::object();
        a["name"] = e.name;
        a["type"] = std::string(AssetTypeName(e.type));
        a["file"] = e.file;
        Json meta = Json::object();
        if (e.meta.width > 0) {
            meta["width"] = e.meta.width;
        }
        if (e.meta.height > 0) {
            meta["height"] = e.meta.height;
        }
        // Pivot and pixelsPerUnit are left out at 0.5, 0.5 and 100. These numbers must match the
        // initial values of AssetMeta, because that is what a reader gets for an absent field.
        if (e.meta.pivot.x != 0.5f || e.meta.pivot.y != 0.5f) {
            meta["pivot"] = Json::array({e.meta.pivot.x, e.meta.pivot.y});
        }
        if (e.meta.pixelsPerUnit != 100.0f) {
            meta["pixelsPerUnit"] = e.meta.pixelsPerUnit;
        }
        if (e.meta.length > 0.0f) {
            meta["length"] = e.meta.length;
        }
        if (!e.meta.border.IsZero()) {
            meta["border"] =
                Json::array({e.meta.border.left, e.meta.border.bottom, e.meta.border.right, e.meta.border.top});
        }
        if (e.meta.rect) {
            meta["rect"] = Json::array({e.meta.rect->x, e.meta.rect->y, e.meta.rect->width, e.meta.rect->height});
        }
        // An entry with nothing but defaults gets no meta key at all, which ReadMeta accepts.
        if (!meta.empty()) {
            a["meta"] = std::move(meta);
        }
        assets.push_back(std::move(a));
    }
    root["assets"] = std::move(assets);
    Json scenes = Json::array();
    for (const BundleSceneEntry& s : index.scenes) {
        scenes.push_back(Json{{"path", s.path}, {"file", s.file}});
    }
    root["scenes"] = std::move(scenes);
    // Names and paths must be valid UTF-8, because dump throws on other bytes by default.
    return root.dump(2);
}

} // namespace Engine
