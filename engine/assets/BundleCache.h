#pragma once

#include "engine/assets/Hash128.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace Engine {

// Downloaded bundles on disk, keyed by their URL and the version their manifest names:
// <directory>/<hash of the URL>/<version hash>.bundle. The version is the server's word and
// need not be a hash of the bytes. Only bytes that read as a bundle (the archive opens and
// its index is sound) are stored, through a temporary file renamed into place, so a broken
// download never replaces a good copy. Storing a new version drops the URL's older ones.
class BundleCache {
public:
    explicit BundleCache(std::filesystem::path directory)
        : _directory([d = std::move(directory)] { return d; }) {}
    // The directory is asked for on every use (it may follow a data directory that changes).
    explicit BundleCache(std::function<std::filesystem::path()> directory) : _directory(std::move(directory)) {}

    std::filesystem::path Directory() const { return _directory(); }
    std::filesystem::path PathFor(std::string_view url, const Hash128& hash) const;
    bool IsCached(std::string_view url, const Hash128& hash) const;

    // Where a download of that version is written as it arrives (the URL's folder is made);
    // then StoreDownloaded.
    Result<std::filesystem::path> DownloadPathFor(std::string_view url, const Hash128& hash) const;
    // Checks that the downloaded file is a bundle and moves it into place under `hash`. The
    // file is gone afterwards either way.
    Result<std::filesystem::path> StoreDownloaded(std::string_view url, const Hash128& hash,
                                                  const std::filesystem::path& file);
    void Remove(std::string_view url, const Hash128& hash);
    // Deletes every cached bundle (and nothing else in the directory).
    Result<void> Clear();
    // Deletes the downloads and the stores an earlier run left unfinished (no download or
    // store may be running); the number deleted.
    std::size_t RemoveUnfinishedDownloads();

private:
    std::filesystem::path FolderFor(std::string_view url) const;
    Result<std::filesystem::path> CreateFolder(std::string_view url) const;
    Result<std::filesystem::path> Install(std::string_view url, const Hash128& hash, const std::filesystem::path& file);
    std::function<std::filesystem::path()> _directory;
};

} // namespace Engine
