#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whole-file helpers. Writes are atomic: the new content goes to a temporary file beside the
// target, is flushed to disk and then renamed over it, so a reader sees the old file or the new
// one, never a part. Failures are returned with the path and the system's reason.
namespace Engine::Files {

Result<std::string> ReadAllText(const std::filesystem::path& path);
// As above for a file another program may have written: one longer than `maxBytes` is refused
// (the error names the file and the bound) once one byte past the bound is read, never read whole.
Result<std::string> ReadAllText(const std::filesystem::path& path, std::size_t maxBytes);
Result<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& path);

// Creates the parent directories when needed. The file gets mode 0666 less the umask, or
// `mode` when given (0600 for a file only its owner may read).
Result<void> WriteAllText(const std::filesystem::path& path, std::string_view text);
Result<void> WriteAllBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           unsigned mode = 0666);

// Puts a file written by someone else (a download) in place as `path`, as the writes above do:
// it is flushed to disk and renamed over `path` (both in one file system). On failure
// `written` is deleted and `path` stays as it was.
Result<void> MoveIntoPlace(const std::filesystem::path& written, const std::filesystem::path& path);

// Whether files can be made and written in `directory`: a file `probe` there is made, written
// and deleted again. Nothing of it is kept, so nothing is flushed to disk. On failure
// `errorNumber`, when given, holds the system's error number (ENOSPC for a full disk).
Result<void> CheckWritable(const std::filesystem::path& directory, std::string_view probe, int* errorNumber = nullptr);

bool Exists(const std::filesystem::path& path);
bool IsDirectory(const std::filesystem::path& path);
Result<void> CreateDirectories(const std::filesystem::path& path);

// Renames `path` to "<path><suffix>", or where that is taken to "<path><suffix>1", over what an
// earlier move left there: the first file kept aside for inspection stays, and of the later ones
// only the latest, so that repeated damage takes no more than two copies of the disk. Answers the
// new name.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix);

// Deletes a file (or a symbolic link, never what it points to). A missing file is no error.
Result<void> DeleteFile(const std::filesystem::path& path);

// The temporary file a write puts beside `path` before renaming it over `path`:
// "<path>.tmp-<digits>", the digits from `suffix`. A process killed mid-write leaves it.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path, std::uint64_t suffix);
// Whether `name` (a file name) is such a temporary file's: something, ".tmp-", then digits.
bool IsTemporaryName(std::string_view name);
// Deletes the temporary files that interrupted writes left (the names above, regular files
// only) directly under `directory`, and under its subdirectories when `recursive`; links are
// not followed. No write may be running there. Answers the number deleted.
std::size_t RemoveInterruptedWrites(const std::filesystem::path& directory, bool recursive);

} // namespace Engine::Files
