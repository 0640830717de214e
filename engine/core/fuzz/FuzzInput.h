#pragma once

// Helpers the fuzz programs share.

#include <unistd.h>

#include <cctype>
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

// True when the text holds a number a double may not reach: an exponent of three digits or
// more ("1e999"), or 300 digits in a row. The view template loader throws on such a number
// today instead of failing the load; the fuzz programs that reach it leave such input out
// until that is mended, so that the rest is still fuzzed. Left out of the coverage the
// fuzzer steers by: it is the program's filter, not code under test.
__attribute__((no_sanitize("coverage"))) inline bool HasHugeNumber(std::string_view text)
{
    std::size_t digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (digits >= 300) return true;
        if ((c == 'e' || c == 'E') && i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
            std::size_t exponent = 0;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++exponent;
            if (exponent >= 3) return true;
        }
    }
    return false;
}

} // namespace Engine::Fuzz
