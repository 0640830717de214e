#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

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

Result<BundleIndex> ReadBundleIndex(std::string_view json);
std::string WriteBundleIndex(const BundleIndex& index);

} // namespace Engine
