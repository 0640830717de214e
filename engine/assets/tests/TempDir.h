/*
 * Creates a uniquely named directory with mkdtemp, fills it through Write and deletes it in the
 * destructor, so that tests can work on real files without sharing them.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace Engine::Testing {

// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "casino-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string.
        if (char* made = mkdtemp(pattern.data())) {
            _path = made;
        }
    }
    ~TempDir()
    {
        // With an error code remove_all does not throw on a failed delete; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // Two copies would both delete the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    void Write(const std::string& relative, std::string_view content) const
    {
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }

private:
    std::filesystem::path _path;
};

} // namespace Engine::Testing
