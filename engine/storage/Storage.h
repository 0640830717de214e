#pragma once

#include "engine/storage/Fwd.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// The user's data directory: by default "$XDG_DATA_HOME/casino", else "~/.local/share/casino"
// (the home directory from $HOME or the password database), else "./casino-data".
std::filesystem::path DefaultDataDirectory();

// Where the program keeps what it stores, under one data directory (a setting):
//   <data directory>/preferences.db   the preferences store
//   <data directory>/keystore.key     the key of the secure key store (mode 0600)
//   <data directory>/files/           the persistent data directory: downloads, caches, records
// The persistent data directory is the one a data reset empties; the preferences and the key
// sit beside it, so emptying it never pulls an open database out from under the store.
// Nothing touches the disk until something is asked for.
class Storage {
public:
    // An empty `dataDirectory` means DefaultDataDirectory().
    explicit Storage(std::filesystem::path dataDirectory = {});
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Moves to another data directory; an open store is closed and the new one opened on use.
    void SetDataDirectory(std::filesystem::path dataDirectory);
    const std::filesystem::path& DataDirectory() const { return _dataDirectory; }

    // The persistent data directory without a trailing separator; created when missing.
    std::string PersistentDataPath();

    // Deletes the temporary files that writes cut short in an earlier run (a killed process)
    // left: those of the records under the persistent data directory and the key store's beside
    // it, nothing else. At start, before anything is written. Answers the number deleted.
    std::size_t RemoveInterruptedWrites();

    Preferences& Prefs();
    SecureKeyStore& KeyStore();

private:
    std::filesystem::path _dataDirectory;
    std::unique_ptr<Preferences> _preferences;
    std::unique_ptr<SecureKeyStore> _keyStore;
};

} // namespace Engine
