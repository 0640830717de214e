/*
 * Turns source folders of scenes and assets into bundle files, refusing any source that breaks a
 * rule before its bundle is written. Build is the centre: it reads the layout, resolves the base,
 * merges both file lists, then expands, checks and adds each file to one writer. Sprite names
 * gather in a set during that pass and are compared with the names used by JSON files only
 * afterwards, because a template may come before its picture. For a game, the sprite names of both
 * halves are collected first and passed crosswise. Errors travel up as Results, and the first one
 * ends the work.
 */
#include "tools/standin/bundler/BundleBuilder.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/templates/TemplateLoader.h"
#include "tools/standin/bundler/ClipGenerator.h"
#include "tools/standin/bundler/Pictures.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace Standin {

namespace {

namespace fs = std::filesystem;
using Engine::MakeError;

constexpr const char* BUNDLE_FILE = "bundle.json";
constexpr const char* SCENES_FOLDER = "scenes";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: for a text shorter than the ending, the subtraction would
    // wrap around to a huge offset and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Engine::Result<std::string> ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk; text mode would translate line ends on
    // Windows and damage pictures and sounds.
    std::ifstream in(path, std::ios::binary);
    if (!in) return MakeError("cannot read " + path.string());
    std::stringstream text;
    // An empty file inserts nothing and gives an empty string, not an error, so empty placeholder
    // files reach the later steps.
    text << in.rdbuf();
    return text.str();
}

// Judges by extension and folder alone, ignoring case, and never opens the file. Anything
// unrecognised, including a name without an extension, is Binary.
Engine::AssetType KindOf(const std::string& relative)
{
    const std::string lower = Lower(relative);
    const std::string extension = Lower(fs::path(relative).extension().string());
    auto in = [&](auto list) { return std::find(list.begin(), list.end(), extension) != list.end(); };
    // The folder must match as a whole path part: "ui/Prefabs/a.json" is a template, while
    // "myprefabs/a.json" is not, since neither test finds "prefabs/" at the start or after a
    // slash.
    const bool underPrefabs = lower.rfind("prefabs/", 0) == 0 || lower.find("/prefabs/") != std::string::npos;
    // This has to precede the text list, which also holds ".json" and would otherwise claim the
    // templates under a prefabs folder.
    if (extension == ".prefab" || (extension == ".json" && underPrefabs)) return Engine::AssetType::Template;
    if (in(std::array<std::string, 9>{".txt", ".json", ".csv", ".xml", ".html", ".htm", ".yaml", ".md", ".bytes"})) {
        return Engine::AssetType::Text;
    }
    if (in(std::array<std::string, 3>{".png", ".jpg", ".jpeg"})) return Engine::AssetType::Sprite;
    if (in(std::array<std::string, 3>{".wav", ".ogg", ".mp3"})) return Engine::AssetType::AudioClip;
    return Engine::AssetType::Binary;
}

// What bundle.json asks for. A default one, with no order, no types and an empty base, stands for
// a source without that file.
struct BundleLayout {
    std::vector<std::string> sceneOrder;
    std::map<std::string, Engine::AssetType> types;
    // A folder of the shared folder whose files the bundle takes where it has none of that name.
    std::string base;
};

Engine::Result<BundleLayout> ReadLayout(const fs::path& source)
{
    BundleLayout layout;
    const fs::path file = source / BUNDLE_FILE;
    if (!fs::exists(file)) return layout;
    auto text = ReadFile(file);
    if (!text) return text.GetError();
    // With exceptions turned off, malformed JSON gives a discarded value, which is no object, so
    // the check below covers syntax errors as well as a wrong root.
    const auto j = nlohmann::json::parse(text.Value(), nullptr, false);
    const std::string where = file.string() + ": ";
    if (!j.is_object()) return MakeError(where + "not a JSON object");
    // Unknown keys are errors so that a misspelt "scene" or "type" stops the build and is not
    // silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "scenes" && it.key() != "types" && it.key() != "base") {
            return MakeError(where + "unknown key '" + it.key() + "'");
        }
    }
    if (auto base = j.find("base"); base != j.end()) {
        if (!base->is_string() || base->get<std::string>().empty()) return MakeError(where + "base must name a folder");
        layout.base = base->get<std::string>();
    }
    if (auto scenes = j.find("scenes"); scenes != j.end()) {
        if (!scenes->is_array()) return MakeError(where + "scenes must be an array of scene paths");
        for (const auto& s : *scenes) {
            if (!s.is_string()) return MakeError(where + "scenes must be an array of scene paths");
            layout.sceneOrder.push_back(s.get<std::string>());
        }
    }
    if (auto types = j.find("types"); types != j.end()) {
        if (!types->is_object()) return MakeError(where + "types must map files to kinds");
        for (auto it = types->begin(); it != types->end(); ++it) {
            // A value that is no string becomes nullopt here, so it ends in the same error as a
            // kind name that ParseAssetType does not know.
            const auto kind = it->is_string() ? Engine::ParseAssetType(it->get<std::string>()) : std::nullopt;
            if (!kind) return MakeError(where + "types: '" + it.key() + "' has an unknown kind");
            layout.types[it.key()] = *kind;
        }
    }
    return layout;
}

// Counted from 0 at the outer file, so eight nested includes pass and a ninth is refused. This is
// also what ends a file that includes itself. The error text in ExpandIncludes spells out the 8
// and has to change with it.
constexpr int MAX_INCLUDE_DEPTH = 8;
constexpr const char* SHARED_FOLDER = "shared";

// The folders includes may read from: the bundle's source folder, its base folder and, when
// given, a shared folder of templates several bundles use.
struct IncludeRoots {
    fs::path source;
    // May be empty when no shared folder is given; Inside then answers false for it, so includes
    // are confined to the source folder.
    fs::path shared;
    // Empty when the bundle names no base. BaseFolder has already made sure that it lies inside
    // the shared folder.
    fs::path base;
};

// Expects `file` to be canonical already, since only the root is resolved here. The comparison
// goes by path parts: for the root /a/src, /a/src/x.json gives "x.json" and is inside, while
// /a/srcs/x.json gives "../srcs/x.json" and is not, though it shares the leading text. An empty or
// unresolvable root contains nothing.
bool Inside(const fs::path& file, const fs::path& root)
{
    if (root.empty()) return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path relative = file.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

// The file an include names (a path relative to the source folder, which may reach the shared
// folder with ".."), or an error when it resolves outside both folders.
Engine::Result<fs::path> IncludedFile(const std::string& file, const IncludeRoots& roots, const std::string& where)
{
    // Refuses an empty name, an absolute path, a backslash, a NUL and a drive or other root name,
    // so what remains is a relative path with forward slashes that reads the same on each
    // platform.
    const bool plain = !file.empty() && file.front() != '/' && file.find('\\') == std::string::npos &&
                       file.find('\0') == std::string::npos && !fs::path(file).has_root_name();
    std::error_code ec;
    // Resolving ".." and symbolic links before the Inside tests matters: they compare path parts
    // only and would misjudge a path that still holds either. The weak form also accepts a file
    // that does not exist, which ReadFile then reports.
    fs::path resolved = plain ? fs::weakly_canonical(roots.source / file, ec) : fs::path();
    // A file the bundle's folder lacks may come from its base, as the bundle's own files do.
    if (plain && !ec && !roots.base.empty() && !fs::exists(resolved, ec)) {
        resolved = fs::weakly_canonical(roots.base / file, ec);
    }
    // The base needs no test of its own because it is a folder of the shared one.
    if (!plain || ec || (!Inside(resolved, roots.source) && !Inside(resolved, roots.shared))) {
        return MakeError(where + ": include '" + file + "' leaves the folder");
    }
    return resolved;
}

// Gives the direct children of `object` named in `fields` ({ "<child>": { "<key>": value } })
// those values in place of their own.
Engine::Result<void> SetChildFields(nlohmann::json& object, const nlohmann::json& fields, const std::string& where)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it->is_object()) return MakeError(where + ": \"set\" of '" + it.key() + "' is not an object");
        nlohmann::json* child = nullptr;
        if (auto children = object.find("children"); children != object.end() && children->is_array()) {
            for (auto& c : *children) {
                // The search goes on after a match, so among children of the same name the last
                // one takes the fields.
                if (c.is_object() && c.value("name", std::string()) == it.key()) child = &c;
            }
        }
        if (!child) return MakeError(where + ": \"set\" names '" + it.key() + "', which the include has no child of");
        // Each field is replaced whole, not merged: an object or array given here drops everything
        // the child had under that key. Keys the child lacks are added.
        for (auto field = it->begin(); field != it->end(); ++field) (*child)[field.key()] = field.value();
    }
    return {};
}

// Replaces every object of the form { "include": "<file>" } by the object that file holds,
// so one template can be kept in several files and shared between bundles. An include may also
// carry "set": { "<child>": { fields } }, values its direct children take in place of their own
// (the same template placed otherwise).
Engine::Result<void> ExpandIncludes(nlohmann::json& node, const IncludeRoots& roots, const std::string& where,
                                    int depth)
{
    if (node.is_object()) {
        if (auto include = node.find("include"); include != node.end()) {
            const auto set = node.find("set");
            const bool withSet = set != node.end() && set->is_object();
            // The expected key count depends on whether "set" is an object. With "set": 3 it stays
            // 1 while the node has 2 keys, so a malformed "set" is refused just like a stray extra
            // key.
            if (node.size() != (withSet ? 2u : 1u) || !include->is_string()) {
                return MakeError(where + ": an include is an object with the key \"include\", naming a file, and "
                                         "at most a \"set\" of its children's fields");
            }
            // The fields and the file name are copied out because assigning to `node` below
            // destroys the object that `include` and `set` point into.
            const nlohmann::json fields = withSet ? *set : nlohmann::json::object();
            const std::string file = include->get<std::string>();
            // Paths inside an included file are also relative to the bundle's source folder, not
            // to the folder of the file that holds the include.
            auto path = IncludedFile(file, roots, where);
            if (!path) return path.GetError();
            if (depth >= MAX_INCLUDE_DEPTH) return MakeError(where + ": includes nest deeper than 8 at '" + file + "'");
            auto text = ReadFile(path.Value());
            if (!text) return MakeError(where + ": include '" + file + "': " + text.ErrorMessage());
            node = nlohmann::json::parse(text.Value(), nullptr, false);
            if (!node.is_object()) return MakeError(where + ": include '" + file + "' is not a JSON object");
            // Nested includes are expanded before the fields are set, so "set" can reach a direct
            // child that itself came from an include. Errors deeper down name the included file as
            // their place.
            if (auto r = ExpandIncludes(node, roots, file, depth + 1); !r) return r;
            return SetChildFields(node, fields, where);
        }
    }
    if (node.is_object() || node.is_array()) {
        for (auto& child : node) {
            // Plain nesting passes the depth on unchanged; only crossing into another file raises
            // it.
            if (auto r = ExpandIncludes(child, roots, where, depth); !r) return r;
        }
    }
    return {};
}

// A template or scene file with its includes expanded; other files as they are.
Engine::Result<std::string> ExpandedJson(const IncludeRoots& roots, const std::string& name, std::string text)
{
    // A cheap test that spares most files a parse and returns them byte for byte. Files that pass
    // it are parsed and written out again, so their spacing and key order may change.
    if (text.find("\"include\"") == std::string::npos) return text;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return text; // the template loader reports the file's own error
    if (auto r = ExpandIncludes(j, roots, name, 0); !r) return r.GetError();
    return j.dump(1);
}

// The skeletons of one object and of its children against the limits the game loads them with:
// the first over a limit, named by its object's path, or "".
std::string SkeletonOverALimit(const nlohmann::json& object, const std::string& parent, Engine::SkeletonFileTally& file)
{
    if (!object.is_object()) return {};
    const auto name = object.find("name");
    const std::string own = name != object.end() && name->is_string() ? name->get<std::string>() : "GameObject";
    const std::string path = parent.empty() ? own : parent + "/" + own;
    if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
        for (const auto& component : *components) {
            const auto type = component.find("type");
            const auto fields = component.find("fields");
            if (type == component.end() || *type != "SkeletonAnimation" || fields == component.end() ||
                !fields->is_object()) {
                continue;
            }
            // A missing list is handed on as a null pointer, which keeps it distinct from a list
            // that is present but empty.
            const auto list = [&](const char* key) {
                const auto it = fields->find(key);
                return it != fields->end() ? &*it : nullptr;
            };
            const Engine::SkeletonRead read = Engine::ReadSkeletonData(
                {list("bones"), list("slots"), list("attachments"), list("skins"), list("animations")}, file);
            // Only refusals for size are reported; other refusals of the skeleton data are passed
            // over here.
            if (read.refusal == Engine::SkeletonRefusal::OverLimit ||
                read.refusal == Engine::SkeletonRefusal::OverFileLimit) {
                return path + ": SkeletonAnimation: " + read.error;
            }
        }
    }
    if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
        for (const auto& child : *children) {
            if (std::string over = SkeletonOverALimit(child, path, file); !over.empty()) return over;
        }
    }
    return {};
}

// Refuses a file the game would refuse or cut short for its size: an asset that unpacks to more
// than its kind may, and a template or scene whose skeletons are over a limit.
Engine::Result<void> CheckLimits(const std::string& file, Engine::AssetType kind, const std::string& bytes)
{
    const std::size_t limit = Engine::AssetByteLimit(kind);
    if (bytes.size() > limit) {
        return MakeError(file + ": " + std::to_string(bytes.size()) + " bytes are over the limit of " +
                         std::to_string(limit) + " bytes " +
                         (kind == Engine::AssetType::Template ? "a template or scene" : "an asset") + " may hold");
    }
    if (kind != Engine::AssetType::Template) return {};
    const auto j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded()) return {}; // the template loader reports the file's own error
    Engine::SkeletonFileTally tally;
    std::string over;
    // A scene keeps its root objects in an "objects" array, while a template may be a single
    // object that is its own root. Both forms are walked with one tally.
    if (const auto objects = j.find("objects"); j.is_object() && objects != j.end() && objects->is_array()) {
        for (const auto& object : *objects) {
            if (!(over = SkeletonOverALimit(object, "", tally)).empty()) break;
        }
    } else {
        over = SkeletonOverALimit(j, "", tally);
    }
    if (!over.empty()) return MakeError(file + ": " + over);
    return {};
}

bool Hidden(const fs::path& relative)
{
    // Looks at each part of the path, so a file in a hidden folder is left out too: ".cache/a.png"
    // is hidden even though "a.png" is not.
    for (const auto& part : relative) {
        if (!part.empty() && part.string()[0] == '.') return true;
    }
    return false;
}

// The files of a folder as relative names (bundle.json and hidden ones left out), each with its path.
Engine::Result<std::map<std::string, fs::path>> ListFiles(const fs::path& folder)
{
    std::map<std::string, fs::path> files;
    std::error_code ec;
    // Every call reports through `ec`, and an error stops the walk and is returned below, so a
    // folder that can be read only in part never passes as a shorter list.
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end && !ec; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path relative = fs::relative(it->path(), folder, ec);
        if (Hidden(relative)) continue;
        // The generic form has forward slashes on each platform, which the "scenes/" prefix and
        // the keys of bundle.json rely on. Only a bundle.json at the top of the folder is skipped,
        // as a deeper one has a longer name.
        const std::string name = relative.generic_string();
        if (name != BUNDLE_FILE) files[name] = it->path();
    }
    if (ec) return MakeError("cannot list " + folder.string() + ": " + ec.message());
    return files;
}

// The base folder a bundle names: a folder inside the shared folder.
Engine::Result<fs::path> BaseFolder(const fs::path& source, const BundleLayout& layout, const fs::path& shared)
{
    // An empty path is a success that means "no base"; callers test for it with empty().
    if (layout.base.empty()) return fs::path();
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(source / layout.base, ec);
    if (ec || !Inside(base, shared) || !fs::is_directory(base, ec)) {
        return MakeError(source.string() + "/" + BUNDLE_FILE + ": base '" + layout.base +
                         "' is no folder of the shared folder");
    }
    return base;
}

// The bundle's files: its own, and those of its base that it has none of.
Engine::Result<std::map<std::string, fs::path>> BundleFiles(const fs::path& source, const fs::path& base)
{
    auto files = ListFiles(source);
    if (!files || base.empty()) return files;
    auto inherited = ListFiles(base);
    if (!inherited) return inherited.GetError();
    // merge moves over only names not yet present, so the bundle's own file wins. Names are
    // matched one by one and a .meta counts as a file of its own: an own "a.png" without a .meta
    // takes the base's "a.png.meta". The base's bundle.json plays no part.
    files.Value().merge(inherited.Value());
    return files;
}

// The kind a bundle file is built as: bundle.json's type for it, else its own.
Engine::AssetType KindIn(const BundleLayout& layout, const std::string& name)
{
    const auto typed = layout.types.find(name);
    return typed != layout.types.end() ? typed->second : KindOf(name);
}

// The names the sprites of a bundle source (with its base) are found by, for the other bundle of
// the same game, whose scenes and templates may name them.
Engine::Result<std::set<std::string>> SpriteNamesOf(const fs::path& source, const fs::path& shared)
{
    std::set<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return names;
    auto layout = ReadLayout(source);
    if (!layout) return layout.GetError();
    auto base = BaseFolder(source, layout.Value(), shared);
    if (!base) return base.GetError();
    auto found = BundleFiles(source, base.Value());
    if (!found) return found.GetError();
    for (const auto& [name, path] : found.Value()) {
        const Engine::AssetType kind = KindIn(layout.Value(), name);
        if (kind != Engine::AssetType::Sprite && kind != Engine::AssetType::SpriteAtlas) continue;
        std::string bytes;
        // Only an atlas has to be read, for the names it holds inside; a plain sprite is passed
        // with empty bytes, which spares loading each picture here.
        if (kind == Engine::AssetType::SpriteAtlas) {
            auto text = ReadFile(path);
            if (!text) return text.GetError();
            bytes = std::move(text.Value());
        }
        AddSpriteNames(name, kind, bytes, names);
    }
    return names;
}

// Declared ahead because BuildBundle, outside this unnamed namespace, calls it before its
// definition.
Engine::Result<void> Build(const fs::path& source, const fs::path& output, bool writeManifest, const fs::path& shared,
                           const std::set<std::string>& spritesElsewhere);

} // namespace

Engine::Result<void> BuildBundle(const fs::path& source, const fs::path& output, bool writeManifest,
                                 const fs::path& shared)
{
    // The empty set means that sprites must come from this bundle alone.
    return Build(source, output, writeManifest, shared, {});
}

namespace {

Engine::Result<void> Build(const fs::path& source, const fs::path& output, bool writeManifest, const fs::path& shared,
                           const std::set<std::string>& spritesElsewhere)
{
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return MakeError("bundle source " + source.string() + " is not a folder");
    auto layout = ReadLayout(source);
    if (!layout) return layout.GetError();
    auto base = BaseFolder(source, layout.Value(), shared);
    if (!base) return base.GetError();
    const IncludeRoots roots{source, shared, base.Value()};
    auto found = BundleFiles(source, base.Value());
    if (!found) return found.GetError();
    const std::map<std::string, fs::path>& paths = found.Value();
    std::vector<std::string> files;
    for (const auto& [name, path] : paths) files.push_back(name);
    // Asset names are lower case in the bundle, so the order ignores case too.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        // Names that differ only in case fall back to an exact comparison, so "A.png" and "a.png"
        // have a fixed order and the output does not depend on chance.
        return la != lb ? la < lb : a < b;
    });
    auto listed = [&](const std::string& name) { return std::find(files.begin(), files.end(), name) != files.end(); };

    Engine::AssetBundleWriter writer;
    std::map<std::string, std::string> scenes; // scene path -> JSON
    std::vector<std::string> sceneOrder;
    std::map<std::string, bool> typedFilesSeen;
    // The sprites the bundle holds, and the JSON files (templates, scenes, tables) that name sprites.
    std::set<std::string> sprites = spritesElsewhere;
    std::vector<std::pair<std::string, std::string>> naming;
    // Each entry of "types" starts as unseen and is ticked off when its asset is built; what
    // remains unseen is an error further down.
    for (const auto& [file, kind] : layout->types) typedFilesSeen[file] = false;

    for (const std::string& name : files) {
        if (EndsWith(name, ".meta")) {
            // Drops the five characters of ".meta": "ui/a.png.meta" belongs to "ui/a.png". The
            // match is exact, case included. The values are read with the owner, so the .meta
            // itself adds no asset.
            const std::string owner = name.substr(0, name.size() - 5);
            if (!listed(owner)) {
                return MakeError(source.string() + ": " + name + " belongs to no file");
            }
            continue;
        }
        auto bytes = ReadFile(paths.at(name));
        if (!bytes) return bytes.GetError();
        const std::string scenePrefix = std::string(SCENES_FOLDER) + "/";
        // An entry in "types" takes a JSON file out of the scenes and makes it an ordinary asset
        // of the kind named, under its full relative name.
        if (name.rfind(scenePrefix, 0) == 0 && EndsWith(Lower(name), ".json") && !layout->types.count(name)) {
            // Cuts the 7 characters of "scenes/" and the 5 of ".json": "scenes/ui/Main.json" has
            // 19, which leaves the 7 of "ui/Main". A .meta beside a scene is not read, as scenes
            // leave the loop before that step.
            const std::string path = name.substr(scenePrefix.size(), name.size() - scenePrefix.size() - 5);
            auto expanded = ExpandedJson(roots, name, std::move(bytes.Value()));
            if (!expanded) return expanded.GetError();
            if (auto within = CheckLimits(name, Engine::AssetType::Template, expanded.Value()); !within)
                return MakeError(source.string() + ": " + within.ErrorMessage());
            // This copy has to be made before the next line moves the text away.
            naming.emplace_back(name, expanded.Value());
            scenes[path] = std::move(expanded.Value());
            sceneOrder.push_back(path);
            continue;
        }
        Engine::AssetMeta meta;
        if (listed(name + ".meta")) {
            const fs::path metaFile = paths.at(name + ".meta");
            auto metaText = ReadFile(metaFile);
            if (!metaText) return metaText.GetError();
            auto read = Engine::ReadAssetMeta(metaText.Value(), metaFile.string());
            if (!read) return read.GetError();
            meta = read.Value();
        }
        Engine::AssetType kind = KindOf(name);
        if (auto typed = layout->types.find(name); typed != layout->types.end()) {
            kind = typed->second;
            typedFilesSeen[name] = true;
        }
        if (kind == Engine::AssetType::Template) {
            // Includes are expanded before the checks below, so limits and sprite names are judged
            // on the text that is stored.
            auto expanded = ExpandedJson(roots, name, std::move(bytes.Value()));
            if (!expanded) return expanded.GetError();
            bytes = std::move(expanded);
        }
        if (kind == Engine::AssetType::AudioClip) {
            // Comes after the .meta is read, because its length decides how long a generated clip
            // is, and before CheckLimits, so that the bytes actually stored are measured.
            bytes = StandInClip(name, std::move(bytes.Value()), meta);
        }
        if (auto within = CheckLimits(name, kind, bytes.Value()); !within)
            return MakeError(source.string() + ": " + within.ErrorMessage());
        if (auto art = CheckArt(name, kind, bytes.Value(), listed); !art)
            return MakeError(source.string() + ": " + art.ErrorMessage());
        AddSpriteNames(name, kind, bytes.Value(), sprites);
        if ((kind == Engine::AssetType::Template || kind == Engine::AssetType::Text) && EndsWith(Lower(name), ".json"))
            naming.emplace_back(name, bytes.Value());
        writer.AddAsset(name, kind, std::string_view(bytes.Value()), meta);
    }
    const auto known = [&](const std::string& sprite) { return sprites.contains(sprite); };
    // Runs once all files have been added: in sorted order "prefabs/a.json" comes before
    // "ui/b.png", and a check within the loop would refuse a sprite that is merely still to come.
    for (const auto& [file, text] : naming) {
        if (auto named = CheckSpriteNames(file, text, known); !named)
            return MakeError(source.string() + ": " + named.ErrorMessage());
    }
    // Catches a "types" entry for a file that is not there or that adds no asset, such as a .meta.
    for (const auto& [file, seen] : typedFilesSeen) {
        if (!seen)
            return MakeError(source.string() + "/" + BUNDLE_FILE + ": types names '" + file + "', which is no asset");
    }

    // Scenes named in bundle.json first, in its order; then the rest in sorted order.
    std::vector<std::string> ordered;
    for (const std::string& path : layout->sceneOrder) {
        if (!scenes.count(path)) {
            return MakeError(source.string() + "/" + BUNDLE_FILE + ": scene '" + path + "' is not in scenes/");
        }
        // A scene listed twice counts once, at its first place. With the scenes A, B and Main and
        // the order ["Main"], the result is Main, A, B.
        if (std::find(ordered.begin(), ordered.end(), path) == ordered.end()) ordered.push_back(path);
    }
    for (const std::string& path : sceneOrder) {
        if (std::find(ordered.begin(), ordered.end(), path) == ordered.end()) ordered.push_back(path);
    }
    for (const std::string& path : ordered) writer.AddScene(path, scenes[path]);

    if (output.has_parent_path()) {
        fs::create_directories(output.parent_path(), ec);
        if (ec) return MakeError("cannot create " + output.parent_path().string() + ": " + ec.message());
    }
    // The bundle is written only here, after all checks, so a refused source leaves an earlier
    // output as it was.
    return writer.WriteFile(output, writeManifest);
}

} // namespace

Engine::Result<void> FlattenBundleSource(const fs::path& source, const fs::path& shared)
{
    auto layout = ReadLayout(source);
    if (!layout) return layout.GetError();
    auto base = BaseFolder(source, layout.Value(), shared);
    if (!base) return base.GetError();
    // Without a base the folder is complete already, and bundle.json is left untouched.
    if (base.Value().empty()) return {};
    auto inherited = ListFiles(base.Value());
    if (!inherited) return inherited.GetError();
    std::error_code ec;
    for (const auto& [name, path] : inherited.Value()) {
        const fs::path target = source / name;
        // Files the folder has itself are kept, the same precedence BundleFiles gives them. It
        // also lets a run that stopped on an error be repeated.
        if (fs::exists(target, ec)) continue;
        fs::create_directories(target.parent_path(), ec);
        if (!ec) fs::copy_file(path, target, ec);
        if (ec) return MakeError("cannot copy " + path.string() + ": " + ec.message());
    }
    auto text = ReadFile(source / BUNDLE_FILE);
    if (!text) return text.GetError();
    // The ordered type keeps the remaining keys in the order they were written; the plain one
    // would sort them.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text.Value(), nullptr, false);
    if (!j.is_object()) return MakeError(source.string() + "/" + BUNDLE_FILE + ": not a JSON object");
    // The base is dropped only after all copies succeeded. Done earlier, a failed copy would leave
    // a folder that lacks files and no longer says where they come from.
    j.erase("base");
    std::ofstream(source / BUNDLE_FILE, std::ios::trunc) << j.dump(1);
    return {};
}

Engine::Result<void> BuildGameBundles(const fs::path& gameSource, const fs::path& outDir, const std::string& folder,
                                      const fs::path& shared)
{
    std::error_code ec;
    const bool hasMain = fs::is_directory(gameSource / "main", ec);
    const bool hasData = fs::is_directory(gameSource / "data", ec);
    if (!hasMain && !hasData) return MakeError(gameSource.string() + " has neither main/ nor data/");
    fs::path includes = shared;
    // A shared folder given by the caller wins. Otherwise, for games/foo, games/shared is used if
    // it exists; if not, the path stays empty and only the source folder can be read.
    if (includes.empty() && fs::is_directory(gameSource.parent_path() / SHARED_FOLDER, ec)) {
        includes = gameSource.parent_path() / SHARED_FOLDER;
    }
    // The game loads both bundles: a scene of one may name the other's sprites.
    auto mainSprites = SpriteNamesOf(gameSource / "main", includes);
    if (!mainSprites) return mainSprites.GetError();
    auto dataSprites = SpriteNamesOf(gameSource / "data", includes);
    if (!dataSprites) return dataSprites.GetError();
    if (hasMain) {
        // The main bundle is downloaded by its URL alone; nothing reads a manifest for it.
        if (auto r = Build(gameSource / "main", outDir / folder / "mainbundle", false, includes, dataSprites.Value());
            !r)
            return r;
    }
    if (hasData) {
        if (auto r = Build(gameSource / "data", outDir / folder / "databundle", true, includes, mainSprites.Value());
            !r)
            return r;
    }
    return {};
}

// Stops at the first game that fails, with the bundles of earlier games already written. Returns
// the number of games, which is 0 for a folder without any.
Engine::Result<int> BuildAllGameBundles(const fs::path& sourcesDir, const fs::path& outDir)
{
    std::error_code ec;
    if (!fs::is_directory(sourcesDir, ec)) return MakeError(sourcesDir.string() + " is not a folder");
    std::vector<fs::path> games;
    for (const auto& entry : fs::directory_iterator(sourcesDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(ec) && name[0] != '.' && name != SHARED_FOLDER) games.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the build order, and so which error
    // is met first, the same on each machine.
    std::sort(games.begin(), games.end());
    for (const fs::path& game : games) {
        // No shared folder is passed, so BuildGameBundles finds the one beside the games by
        // itself.
        if (auto r = BuildGameBundles(game, outDir, game.filename().string()); !r) return r.GetError();
    }
    return static_cast<int>(games.size());
}

} // namespace Standin
