/*
 * Picks the data directory and opens the preferences and the key store in it on first use. Both
 * are built lazily and kept, so repeated calls return the same object until SetDataDirectory drops
 * them; references handed out before that call are then dangling.
 */
#include "engine/storage/Storage.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SecureKeyStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Engine {

namespace fs = std::filesystem;

fs::path DefaultDataDirectory()
{
    // The XDG base-directory rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "casino";
    }
    // An unset or empty HOME falls back to the password entry of the real user id.
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) home = entry->pw_dir;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / "casino";
    return fs::path("casino-data");
}

Storage::Storage(fs::path dataDirectory)
    : _dataDirectory(dataDirectory.empty() ? DefaultDataDirectory() : std::move(dataDirectory))
{
}

Storage::~Storage() = default;

void Storage::SetDataDirectory(fs::path dataDirectory)
{
    // The key store holds a reference to the preferences, so it goes first.
    _keyStore.reset();
    _preferences.reset();
    _dataDirectory = dataDirectory.empty() ? DefaultDataDirectory() : std::move(dataDirectory);
}

std::string Storage::PersistentDataPath()
{
    const fs::path path = _dataDirectory / "files";
    if (auto created = Files::CreateDirectories(path); !created) {
        Log::Error("storage: {}", created.ErrorMessage());
    }
    return path.string();
}

std::size_t Storage::RemoveInterruptedWrites()
{
    return Files::RemoveInterruptedWrites(_dataDirectory / "files", true) +
           Files::RemoveInterruptedWrites(_dataDirectory, false);
}

Preferences& Storage::Prefs()
{
    if (!_preferences) _preferences = std::make_unique<Preferences>(_dataDirectory / "preferences.db");
    return *_preferences;
}

SecureKeyStore& Storage::KeyStore()
{
    // Prefs() opens the preferences if needed, so callers may ask for either store first.
    if (!_keyStore) _keyStore = std::make_unique<SecureKeyStore>(_dataDirectory / "keystore.key", Prefs());
    return *_keyStore;
}

} // namespace Engine
