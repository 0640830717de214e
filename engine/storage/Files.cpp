/*
 * Reads whole files into memory and replaces files so that a reader finds either the old content
 * or the new, not half of each. A write goes to a temporary name beside the target, is flushed,
 * and is then renamed over it; the name carries a mark by which the cleanup at the end finds
 * leftovers of writes that were cut short. Failures come back as errors carrying the path and the
 * system's message. The functions share no state beyond errno, which is therefore copied before
 * any further call can change it.
 */
#include "engine/storage/Files.h"

#include "engine/core/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace Engine::Files {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view TEMPORARY_MARK = ".tmp-";

Error SystemError(std::string_view what, const fs::path& path, int error)
{
    return MakeError(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// Serves the std::filesystem calls, which report through an error_code and not through errno.
Error SystemError(std::string_view what, const fs::path& path, const std::error_code& error)
{
    return MakeError(std::string(what) + " " + path.string() + ": " + error.message());
}

// The default bound stops one short of SIZE_MAX because the code computes `maxBytes + 1`, which
// would otherwise wrap to zero.
template <class Container>
Result<Container> ReadWhole(const fs::path& path, std::size_t maxBytes = SIZE_MAX - 1)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SystemError("cannot open", path, errno);
    // Sized from the file's length and read in one call; a file that grows meanwhile (or is no
    // regular file and tells no length) goes on in chunks until its end, or until one byte past
    // the bound, which is enough to refuse it.
    struct stat status {};
    const std::size_t expected =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    // The extra byte lets the end be seen without growing: a 10-byte file gets an 11-byte buffer,
    // the first read fills 10, and the second asks for one more and gets 0.
    Container content(std::min(expected, maxBytes) + 1, typename Container::value_type{});
    std::size_t filled = 0;
    for (;;) {
        // Must come before the resize. At the bound the buffer cannot grow further, and a read of
        // zero bytes would pass for the end of the file.
        if (filled > maxBytes) {
            ::close(fd);
            return MakeError(path.string() + " holds more than " + std::to_string(maxBytes) + " bytes; refused");
        }
        if (filled == content.size()) content.resize(std::min(content.size() * 2 + 65536, maxBytes + 1));
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return SystemError("cannot read", path, error);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Cuts off the unused tail, so an empty file gives an empty container.
    content.resize(filled);
    return content;
}

// A single write may take only part of the data, so this loops until all is written. On false,
// errno still holds the cause; zero bytes succeed without a write.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Flushes a directory so that a rename inside it survives a power loss.
void SyncDirectory(const fs::path& directory)
{
    // A bare file name has an empty parent path, which stands for the current directory. Failures
    // go unreported, as the rename has already happened by then.
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames a file flushed to disk over `path` (deleting it when that fails) and flushes the
// directory.
Result<void> RenameOver(const fs::path& written, const fs::path& path)
{
    if (::rename(written.c_str(), path.c_str()) != 0) {
        // The unlink below may overwrite errno.
        const int renameError = errno;
        ::unlink(written.c_str());
        return SystemError("cannot replace", path, renameError);
    }
    SyncDirectory(path.parent_path());
    return {};
}

} // namespace

Result<std::string> ReadAllText(const fs::path& path) { return ReadWhole<std::string>(path); }

Result<std::string> ReadAllText(const fs::path& path, std::size_t maxBytes)
{
    return ReadWhole<std::string>(path, maxBytes);
}

Result<std::vector<std::uint8_t>> ReadAllBytes(const fs::path& path)
{
    return ReadWhole<std::vector<std::uint8_t>>(path);
}

Result<void> WriteAllText(const fs::path& path, std::string_view text)
{
    return WriteAllBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The target is swapped for a new file, so it takes its permissions from `mode` and the umask
// (0666 under umask 022 gives 0644), not from the file it replaces. If the target is a symbolic
// link, the link itself is replaced.
Result<void> WriteAllBytes(const fs::path& path, std::span<const std::uint8_t> bytes, unsigned mode)
{
    const fs::path directory = path.parent_path();
    if (!directory.empty()) {
        if (auto created = CreateDirectories(directory); !created) return created;
    }
    std::string temporary;
    int fd = -1;
    // A fresh name beside the target; the kernel applies the umask to `mode` itself.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryPathFor(path, (std::uint64_t{random()} << 32) | random()).string();
        // O_EXCL refuses a name already in use, links included; only that case draws another
        // number, while other errors end the loop.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return SystemError("cannot create a temporary file for", path, errno);
    // The flush has to precede the rename, or a power loss could leave the target's name on
    // incomplete data.
    const bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int error = errno;
    // Close stands first in the condition so that it runs even after a failed write. An earlier
    // write or flush error takes precedence over one from close.
    if (::close(fd) != 0 || !ok) {
        const int reported = ok ? errno : error;
        ::unlink(temporary.c_str());
        return SystemError("cannot write", path, reported);
    }
    return RenameOver(temporary, path);
}

// Takes over a file the caller has finished writing: on failure `written` is deleted. Both paths
// must lie on the same file system, since rename cannot cross to another.
Result<void> MoveIntoPlace(const fs::path& written, const fs::path& path)
{
    const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        ::unlink(written.c_str());
        return SystemError("cannot write", path, error);
    }
    return RenameOver(written, path);
}

// Tests by really creating, writing and deleting a file. A file already named `probe` would be
// truncated and removed, so the name must be one not in use. `errorNumber` may be null and is set
// only when creating or writing fails.
Result<void> CheckWritable(const fs::path& directory, std::string_view probe, int* errorNumber)
{
    const fs::path path = directory / probe;
    const auto failed = [&](std::string_view what, int error) {
        if (errorNumber) *errorNumber = error;
        return SystemError(what, path, error);
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return failed("cannot create", errno);
    static constexpr std::uint8_t OK[] = {'o', 'k'};
    const bool written = WriteFully(fd, OK, sizeof OK);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        ::unlink(path.c_str());
        return failed("cannot write", written ? closeError : error);
    }
    return DeleteFile(path);
}

// Also false when the status cannot be determined, for example in a directory that may not be
// searched.
bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

bool IsDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

Result<void> CreateDirectories(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return SystemError("cannot create the directory", path, error);
    return {};
}

// Keeps the first file moved aside and the latest: with suffix ".old", "a.db" becomes "a.db.old",
// and if that is taken "a.db.old1", replacing any earlier one there. Returns the name used.
Result<fs::path> MoveAside(const fs::path& path, std::string_view suffix)
{
    const fs::path first = path.string() + std::string(suffix);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, first.c_str(), RENAME_NOREPLACE) == 0) return first;
    if (errno != EEXIST) {
        if (errno != EINVAL && errno != ENOSYS) return SystemError("cannot move aside", path, errno);
        // A file system without the no-replace rename: look first.
        if (!Exists(first)) {
            if (::rename(path.c_str(), first.c_str()) == 0) return first;
            return SystemError("cannot move aside", path, errno);
        }
    }
    const fs::path latest = first.string() + "1";
    if (::rename(path.c_str(), latest.c_str()) == 0) return latest;
    return SystemError("cannot move aside", path, errno);
}

// A file that is already gone counts as deleted.
Result<void> DeleteFile(const fs::path& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemError("cannot delete", path, errno);
    return {};
}

// "a.txt" with 7 gives "a.txt.tmp-7". IsTemporaryName has to accept whatever form is built here.
fs::path TemporaryPathFor(const fs::path& path, std::uint64_t suffix)
{
    return path.string() + std::string(TEMPORARY_MARK) + std::to_string(suffix);
}

bool IsTemporaryName(std::string_view name)
{
    const std::size_t mark = name.rfind(TEMPORARY_MARK);
    // A name that starts with the mark has no target name before it and is not taken for a
    // temporary.
    if (mark == std::string_view::npos || mark == 0) return false;
    const std::string_view digits = name.substr(mark + TEMPORARY_MARK.size());
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Must not run while a write is under way in the same directories: it would delete the live
// temporary, and the rename would then fail. Returns the number of files deleted; a directory that
// cannot be opened counts as none.
std::size_t RemoveInterruptedWrites(const fs::path& directory, bool recursive)
{
    std::size_t removed = 0;
    std::error_code error;
    std::vector<fs::path> below;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // Looks at the entry itself, so symbolic links are neither followed into other directories
        // nor deleted.
        const fs::file_status status = it->symlink_status(typeError);
        if (typeError) continue;
        if (fs::is_directory(status)) {
            if (recursive) below.push_back(it->path());
        } else if (fs::is_regular_file(status) && IsTemporaryName(it->path().filename().string()) &&
                   ::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    for (const fs::path& child : below) removed += RemoveInterruptedWrites(child, true);
    return removed;
}

} // namespace Engine::Files
