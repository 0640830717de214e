/*
 * Keeps downloaded bundles in one folder per URL and decides when a file there counts as cached. A
 * download is written to the path from DownloadPathFor, which also creates the folder;
 * StoreDownloaded then checks the file, flushes it and has Install rename it to its final name.
 * The partial and final names differ in their extension, so IsCached does not take an unfinished
 * download for a bundle. No list of bundles is held in memory: lookups and clean-up work from the
 * names on disk.
 */
#include "engine/assets/BundleCache.h"

#include "engine/assets/AssetBundle.h"
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace Engine {

namespace {

constexpr std::string_view BUNDLE_EXTENSION = ".bundle";
// A download in progress; a later download of the same version starts it again.
constexpr std::string_view PART_EXTENSION = ".part";

// Flushes a file written by someone else (the transport) before it is renamed into place.
Result<void> SyncToDisk(const std::filesystem::path& path)
{
    // fsync needs only an open descriptor, so read access is enough.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        return MakeError("cannot write '" + path.string() + "'");
    }
    return {};
}

} // namespace

// Hashing turns a URL of any length and characters into a folder name of 32 hexadecimal digits.
// The clean-up methods recognise the cache's folders by that form.
std::filesystem::path BundleCache::FolderFor(std::string_view url) const { return Directory() / ContentHash(url).ToString(); }

std::filesystem::path BundleCache::PathFor(std::string_view url, const Hash128& hash) const
{
    return FolderFor(url) / (hash.ToString() + std::string(BUNDLE_EXTENSION));
}

bool BundleCache::IsCached(std::string_view url, const Hash128& hash) const
{
    std::error_code ec;
    // The error code overload makes a missing or unreachable path count as not cached instead of
    // throwing.
    return hash.IsValid() && std::filesystem::is_regular_file(PathFor(url, hash), ec);
}

Result<std::filesystem::path> BundleCache::CreateFolder(std::string_view url) const
{
    const std::filesystem::path folder = FolderFor(url);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return MakeError("cannot create the bundle cache '" + folder.string() + "': " + ec.message());
    }
    return folder;
}

Result<std::filesystem::path> BundleCache::DownloadPathFor(std::string_view url, const Hash128& hash) const
{
    auto folder = CreateFolder(url);
    if (!folder.Ok()) {
        return folder.GetError();
    }
    // The partial file sits in the same folder as the final one, so Install can rename it without
    // crossing file systems.
    return folder.Value() / (hash.ToString() + std::string(PART_EXTENSION));
}

Result<std::filesystem::path> BundleCache::StoreDownloaded(std::string_view url, const Hash128& hash,
                                                           const std::filesystem::path& file)
{
    // The checks below fail through this helper, so a rejected download is deleted before its
    // error is returned.
    auto refuse = [&](std::string error) -> Result<std::filesystem::path> {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return MakeError(std::move(error));
    };
    if (!hash.IsValid()) {
        return refuse("a bundle without a version hash is not cached");
    }
    if (auto valid = ValidateBundleFile(file); !valid.Ok()) {
        return refuse("the downloaded bundle is not readable: " + valid.ErrorMessage());
    }
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // a file with missing data.
    if (auto synced = SyncToDisk(file); !synced.Ok()) {
        return refuse(synced.ErrorMessage());
    }
    return Install(url, hash, file);
}

Result<std::filesystem::path> BundleCache::Install(std::string_view url, const Hash128& hash,
                                                   const std::filesystem::path& file)
{
    const std::filesystem::path target = PathFor(url, hash);
    std::error_code ec;
    // A rename replaces an existing copy of the same version in one step. The folder must already
    // exist, as this method does not create it.
    std::filesystem::rename(file, target, ec);
    if (ec) {
        std::filesystem::remove(file, ec);
        return MakeError("cannot store the bundle as '" + target.string() + "'");
    }
    // Older versions of this URL are no longer wanted.
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        // Only .bundle files go, so another version's .part file survives. A failed deletion is
        // ignored because the new version is already in place.
        if (entry.path() != target && entry.path().extension() == BUNDLE_EXTENSION) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    return target;
}

void BundleCache::Remove(std::string_view url, const Hash128& hash)
{
    std::error_code ec;
    std::filesystem::remove(PathFor(url, hash), ec);
}

std::size_t BundleCache::RemoveUnfinishedDownloads()
{
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& folder : std::filesystem::directory_iterator(Directory(), ec)) {
        // Only in the cache's own URL folders, and only its own download files.
        std::error_code entryError;
        if (!folder.is_directory(entryError) || !Hash128::Parse(folder.path().filename().string()).IsValid()) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder.path(), entryError)) {
            std::error_code fileError;
            // The last condition does the deleting and is true only if a file was really removed,
            // which keeps the count exact.
            if (entry.path().extension() == PART_EXTENSION && entry.is_regular_file(fileError) &&
                std::filesystem::remove(entry.path(), fileError)) {
                ++removed;
            }
        }
        // A store cut short (the process killed between writing and renaming) leaves its
        // temporary file.
        removed += Files::RemoveInterruptedWrites(folder.path(), false);
    }
    return removed;
}

Result<void> BundleCache::Clear()
{
    std::error_code ec;
    const std::filesystem::path directory = Directory();
    if (!std::filesystem::exists(directory, ec)) {
        return {};
    }
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        // Only the cache's own URL folders: anything else in the directory is left alone.
        if (!entry.is_directory() || !Hash128::Parse(entry.path().filename().string()).IsValid()) {
            continue;
        }
        std::error_code removeError;
        // This takes the whole URL folder, partial downloads included. The first folder that
        // cannot be removed ends the clearing, with earlier ones already gone.
        std::filesystem::remove_all(entry.path(), removeError);
        if (removeError) {
            return MakeError("cannot clear the bundle cache: " + removeError.message());
        }
    }
    // Set when the directory could not be opened, in which case the loop had nothing to visit.
    if (ec) {
        return MakeError("cannot clear the bundle cache: " + ec.message());
    }
    return {};
}

} // namespace Engine
