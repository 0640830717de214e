#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

namespace Tarvolim::Ondrith {

// Removes one file, or one folder with everything in it; false with `error` set on failure.
using RemoveEntry = std::function<bool(const std::filesystem::path& entry, bool isFolder, std::error_code& error)>;

// Deletes every file directly under `root`, then every folder under it with its contents.
// A deletion that fails is written to the error log and the remaining ones go on. A missing
// `root` is nothing to delete. Answers the number of failed deletions.
int DeleteDirectoryContents(const std::filesystem::path& root, const RemoveEntry& remove = {});

} // namespace Tarvolim::Ondrith
