#pragma once

// Helpers the fuzz programs share.

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Engine::Fuzz {

// An empty folder of this process for the files a fuzz program writes, removed with the
// object or, for one that lives as long as the program, when the program exits. It lies in
// memory (/dev/shm) where there is one: a file system that flushes a rewritten file to disk
// would make every input wait for the disk.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name)
    {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0) {
            base = std::filesystem::temp_directory_path();
        }
        _path = base / ("casino-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_path, error);
        std::filesystem::create_directories(_path);
        static const bool registered = std::atexit(RemoveAll) == 0;
        (void)registered;
        Folders().push_back(_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
        std::erase(Folders(), _path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    static std::vector<std::filesystem::path>& Folders()
    {
        static auto* folders = new std::vector<std::filesystem::path>();
        return *folders;
    }
    static void RemoveAll()
    {
        std::error_code ignored;
        for (const auto& folder : Folders()) std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path _path;
};

} // namespace Engine::Fuzz
