#include "lobby/core/DataReset.h"

#include "engine/core/Log.h"

#include <vector>

namespace Tarvolim::Ondrith {

namespace fs = std::filesystem;

namespace {

bool RemoveFromDisk(const fs::path& entry, bool isFolder, std::error_code& error)
{
    if (isFolder) {
        fs::remove_all(entry, error);
        return !error;
    }
    return fs::remove(entry, error) || !error;
}

} // namespace

int DeleteDirectoryContents(const fs::path& root, const RemoveEntry& remove)
{
    std::error_code listError;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(root, listError), end; !listError && it != end; it.increment(listError)) {
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError) && !it->is_symlink(typeError);
        (isFolder ? folders : files).push_back(it->path());
    }
    int failures = 0;
    if (listError && listError != std::errc::no_such_file_or_directory) {
        Engine::Log::Error("data reset: cannot list {}: {}", root.string(), listError.message());
        ++failures;
    }
    auto removeOne = [&](const fs::path& entry, bool isFolder) {
        std::error_code error;
        const bool removed = remove ? remove(entry, isFolder, error) : RemoveFromDisk(entry, isFolder, error);
        if (!removed) {
            Engine::Log::Error("data reset: cannot delete {}: {}", entry.string(),
                               error ? error.message() : std::string("refused"));
            ++failures;
        }
    };
    for (const fs::path& file : files) {
        removeOne(file, false);
    }
    for (const fs::path& folder : folders) {
        removeOne(folder, true);
    }
    return failures;
}

} // namespace Tarvolim::Ondrith
