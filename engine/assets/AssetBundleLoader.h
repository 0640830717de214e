#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleCache.h"
#include "engine/assets/Hash128.h"
#include "engine/net/Fwd.h"
#include "engine/net/WebRequest.h"
#include "engine/templates/Fwd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

// One bundle being fetched: from the cache, or downloaded by the transport (its progress
// moves on each frame's Transport stage). Destroying it aborts the download.
class AssetBundleRequest {
public:
    ~AssetBundleRequest();
    AssetBundleRequest(const AssetBundleRequest&) = delete;
    AssetBundleRequest& operator=(const AssetBundleRequest&) = delete;

    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _error.empty(); }
    // Set when it failed: the transport's error text, or why the bytes were refused.
    const std::string& Error() const { return _error; }
    // 0 to 1 while downloading; 1 once done.
    float Progress() const;
    const std::string& Url() const { return _url; }

    // The loaded bundle, or nullptr (not done, failed or already taken).
    std::unique_ptr<AssetBundle> TakeBundle() { return std::move(_bundle); }
    // Stops a running download; it ends failed with "Request aborted". No-op once done.
    void Abort();

private:
    friend class AssetBundleLoader;
    AssetBundleRequest(std::string url, Hash128 hash, BundleCache& cache, const TemplateLoader& templates);
    void OnDownloaded();
    void Fail(std::string error);

    std::string _url;
    Hash128 _hash;
    BundleCache* _cache;
    // Where a versioned download is written as it arrives.
    std::filesystem::path _downloadPath;
    const TemplateLoader* _templates;
    WebRequest _download;
    std::unique_ptr<AssetBundle> _bundle;
    std::string _error;
    bool _done = false;
};

// Loads bundles by URL and version hash through the bundle cache.
class AssetBundleLoader {
public:
    AssetBundleLoader(NetManager& net, const TemplateLoader& templates, std::filesystem::path cacheDirectory);
    // The cache directory is asked for on every use.
    AssetBundleLoader(NetManager& net, const TemplateLoader& templates,
                      std::function<std::filesystem::path()> cacheDirectory);

    BundleCache& Cache() { return _cache; }

    // A bundle cached under the version `hash` loads at once (the request is done on
    // return); otherwise it is downloaded into the cache as it arrives, checked to be a
    // bundle and kept under `hash`. With the all-zero hash it is always downloaded (into
    // memory), checked, and not cached. A download longer than `announcedSize` (the size
    // its manifest gives), or than the transport's download limit, fails.
    std::unique_ptr<AssetBundleRequest> Request(std::string url, Hash128 hash,
                                                std::optional<std::uint64_t> announcedSize = std::nullopt);

private:
    NetManager* _net;
    const TemplateLoader* _templates;
    BundleCache _cache;
};

} // namespace Engine
