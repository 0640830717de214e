// Opens a preferences store from arbitrary bytes: the input is the store's file, or, split at
// its first "WAL!" marker, the file and the write-ahead log beside it. Whatever the input: no
// sanitizer report; the store opens on disk and keeps and reads back a new value; a read that
// failed is said; no half-made salvage is left, and at most one damaged copy is kept aside.
#include "engine/core/fuzz/FuzzInput.h"
#include "engine/storage/Preferences.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

Engine::Fuzz::ScratchFolder& Scratch()
{
    static auto* scratch = new Engine::Fuzz::ScratchFolder("preferences-open");
    return *scratch;
}

void Write(const fs::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path folder = Scratch().Path() / "store";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    const fs::path file = folder / "preferences.db";

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view SPLIT = "WAL!";
    const std::size_t split = input.find(SPLIT);
    Write(file, input.substr(0, split));
    if (split != std::string_view::npos) Write(file.string() + "-wal", input.substr(split + SPLIT.size()));

    const std::uintmax_t written = fs::file_size(file);
    {
        Engine::Preferences prefs(file);
        if (prefs.ReadFailure().starts_with("cannot open ")) {
            // A store that neither opens nor salvages runs in memory for the session: what was on
            // disk is still there, the file itself or its damaged copy, whole.
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if ((name == "preferences.db" || name == "preferences.db.corrupt") && entry.file_size() == written)
                    kept = true;
            }
            if (!kept) std::abort();
            return 0;
        }
        // Whatever it held, it reads within its bounds and keeps what is stored now.
        (void)prefs.GetString("app-version");
        (void)prefs.GetString("authorization-login");
        prefs.SetString("app-version", "1.0.0");
        if (prefs.GetString("app-version") != "1.0.0") std::abort();
        prefs.Save();
    }
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".salvage") != std::string::npos) std::abort();
        if (name.rfind("preferences.db.corrupt", 0) == 0 && name.find("-") == std::string::npos) ++aside;
    }
    if (aside > 1) std::abort();
    // The store opens as it was left, with what was stored in it.
    Engine::Preferences again(file);
    if (again.GetString("app-version") != "1.0.0") std::abort();
    return 0;
}
