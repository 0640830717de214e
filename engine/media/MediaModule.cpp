#include "engine/media/MediaModule.h"

#include "engine/core/Log.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>

#ifdef CASINO_MEDIA_IMPORTS
// The engine symbols the module takes from a program of static libraries (MediaImports.s):
// named here, so that a program that links the fronts links them too.
extern "C" const void* const CasinoMediaImports[];
[[gnu::used]] static const void* const* const g_mediaImports = CasinoMediaImports;
#endif

namespace Engine {

namespace {

std::atomic<bool> g_open{false};

// The folder of the file that holds this code, never found through the current directory: a
// shared library by the path the loader opened it from, the program by its real place (the
// loader's name for the program is argv[0], which a start through PATH leaves relative).
std::optional<std::filesystem::path> EngineFolder()
{
    std::filesystem::path file;
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&OpenMediaModule), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) !=
            0 &&
        map && map->l_name && *map->l_name) {
        file = map->l_name;
    } else {
        std::error_code error;
        file = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) return std::nullopt;
    }
    if (!file.is_absolute()) return std::nullopt;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) return std::nullopt;
    return real.parent_path();
}

// Where the module is looked for, in order; an error when the variable names a relative path.
Result<std::vector<std::string>> Candidates()
{
    if (const char* named = std::getenv(MEDIA_MODULE_VARIABLE); named && *named) {
        if (!std::filesystem::path(named).is_absolute()) {
            return MakeError(std::string(MEDIA_MODULE_VARIABLE) + " names " + named +
                             ", which is no absolute path: the media module is not looked for there");
        }
        return std::vector<std::string>{named};
    }
    std::vector<std::string> candidates;
    if (const std::optional<std::filesystem::path> folder = EngineFolder()) {
        candidates.push_back((*folder / MEDIA_MODULE_FILE).string());
    }
#ifdef CASINO_MEDIA_MODULE_BUILT
    candidates.emplace_back(CASINO_MEDIA_MODULE_BUILT);
#endif
    return candidates;
}

Result<const MediaModuleApi*> Open()
{
    const Result<std::vector<std::string>> candidates = Candidates();
    if (!candidates) return candidates.GetError();
    std::string looked;
    for (const std::string& path : candidates.Value()) {
        if (::access(path.c_str(), R_OK) != 0) {
            looked += (looked.empty() ? "" : ", ") + path;
            continue;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            return MakeError("cannot open the media module " + path + ": " + (why ? why : "unknown error"));
        }
        using Entry = const MediaModuleApi* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, MEDIA_MODULE_ENTRY));
        const MediaModuleApi* api = entry ? entry() : nullptr;
        if (!api) return MakeError("the media module " + path + " offers no " + MEDIA_MODULE_ENTRY);
        if (api->revision != MEDIA_MODULE_REVISION) {
            return MakeError("the media module " + path + " is of another build (revision " +
                             std::to_string(api->revision) + ", this program needs " +
                             std::to_string(MEDIA_MODULE_REVISION) + ")");
        }
        // Never closed: the drawers, windows and sound devices it made live in its code.
        g_open = true;
        return api;
    }
    return MakeError(std::string("the media module ") + MEDIA_MODULE_FILE + " is not there (looked for " +
                     (looked.empty() ? std::string("nowhere") : looked) + ")");
}

} // namespace

Result<const MediaModuleApi*> OpenMediaModule()
{
    static const Result<const MediaModuleApi*> opened = [] {
        Result<const MediaModuleApi*> result = Open();
        if (!result) Log::Error("No drawing and no sound: {}", result.ErrorMessage());
        return result;
    }();
    return opened;
}

bool MediaModuleIsOpen() { return g_open; }

} // namespace Engine
