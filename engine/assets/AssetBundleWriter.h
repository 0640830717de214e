#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Builds asset-bundle archives (for the bundle builder and tests). Asset names are stored in
// lower case, in the order added. The output depends only on what was added.
class AssetBundleWriter {
public:
    void AddAsset(std::string name, AssetType type, std::vector<std::uint8_t> bytes, AssetMeta meta = {});
    void AddAsset(std::string name, AssetType type, std::string_view content, AssetMeta meta = {});
    // A scene in the template format, loadable by `path`.
    void AddScene(std::string path, std::string json);
    std::size_t AssetCount() const { return _assets.size(); }

    Result<std::vector<std::uint8_t>> Build() const;
    // Writes the bundle and, with `writeManifest`, "<path>.manifest" beside it.
    Result<void> WriteFile(const std::filesystem::path& path, bool writeManifest = true) const;

private:
    struct PendingAsset {
        std::string name;
        AssetType type;
        std::vector<std::uint8_t> bytes;
        AssetMeta meta;
    };
    struct PendingScene {
        std::string path;
        std::string json;
    };
    std::vector<PendingAsset> _assets;
    std::vector<PendingScene> _scenes;
};

} // namespace Engine
