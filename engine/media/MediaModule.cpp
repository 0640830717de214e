#include "engine/media/MediaModule.h"

#include "engine/core/Log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#ifdef CASINO_MEDIA_IMPORTS
// The engine symbols the module takes from a program of static libraries (MediaImports.s):
// named here, so that a program that links the fronts links them too.
extern "C" const void* const CasinoMediaImports[];
[[gnu::used]] static const void* const* const g_mediaImports = CasinoMediaImports;
#endif

namespace Engine {

namespace {

std::atomic<bool> g_open{false};

// Where the module is looked for, in order.
std::vector<std::string> Candidates()
{
    if (const char* named = std::getenv(MEDIA_MODULE_VARIABLE); named && *named) return {named};
    std::vector<std::string> candidates;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OpenMediaModule), &info) != 0 && info.dli_fname && *info.dli_fname) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::canonical(info.dli_fname, error);
        if (!error) candidates.push_back((here.parent_path() / MEDIA_MODULE_FILE).string());
    }
#ifdef CASINO_MEDIA_MODULE_BUILT
    candidates.emplace_back(CASINO_MEDIA_MODULE_BUILT);
#endif
    return candidates;
}

Result<const MediaModuleApi*> Open()
{
    const std::vector<std::string> candidates = Candidates();
    std::string looked;
    for (const std::string& path : candidates) {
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
