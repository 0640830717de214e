#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The index of an asset bundle: "index.json" at the root of the zip archive.
//
//   { "format": 1,
//     "assets": [ { "name": "assets/data/layersdata.json", "type": "text",
//                   "file": "files/assets/data/layersdata.json",
//                   "meta": { "width": 64, "height": 64, "pivot": [0.5, 0.5], "length": 1.5 } } ],
//     "scenes": [ { "path": "Assets/Scenes/Game.scene", "file": "scenes/Game.json" } ] }
//
// Asset names are unique, listed in the bundle's order; "type" is one of text, binary,
// template, sprite, spriteatlas, audioclip; "meta" is optional (pixelsPerUnit too). A scene file holds a scene in the
// template format. Keys are exact; unknown keys are ignored.
struct BundleIndexEntry {
    std::string name;
    AssetType type = AssetType::Binary;
    std::string file;
    AssetMeta meta;
};

struct BundleSceneEntry {
    std::string path;
    std::string file;
};

struct BundleIndex {
    std::vector<BundleIndexEntry> assets;
    std::vector<BundleSceneEntry> scenes;
};

inline constexpr std::string_view BUNDLE_INDEX_FILE = "index.json";
inline constexpr int BUNDLE_FORMAT = 1;
// What an index may list (assets, and scenes apart), how long one of its texts (a name, a type,
// a file path) may be, and how long the index itself; an index past any is refused as it is read.
inline constexpr std::size_t MAX_BUNDLE_ENTRIES = 8192;
inline constexpr std::size_t MAX_BUNDLE_NAME_BYTES = 1024;
inline constexpr std::size_t MAX_BUNDLE_INDEX_BYTES = 4 * 1024 * 1024;

Result<BundleIndex> ReadBundleIndex(std::string_view json);
std::string WriteBundleIndex(const BundleIndex& index);

} // namespace Engine
