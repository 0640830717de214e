#pragma once

#include "engine/core/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Config {

// Values agreed with the servers and deployment values, read once at start from a JSON
// settings file (format in config/README.md). Never log the secrets held here: the login
// password, the cache-file passphrase, salt and initialisation vector, and the validation key.
struct Settings {
    // The two cashier hosts as "http://host[:port]"; the client turns them into "https://".
    std::string server11Domain;
    std::string server22Domain;
    // Ports of the server root (backend scripts, bundles, the connectivity probe); a port in
    // the domain is replaced by these, never doubled.
    int sslPort = 446;
    int basicPort = 81;
    // PEM file of the authorities the client trusts; empty means the system's store.
    // A relative path in the file is taken relative to the settings file's folder.
    std::string caFile;
    // The largest game bundle downloaded, in MiB, where its manifest announces no smaller size.
    int maxBundleMegabytes = 512;

    // Lengths of the body head-tail swap of the backend request body.
    int bodySwapHead = 0;
    int bodySwapTail = 0;

    // Key material of the local encrypted files.
    std::string cacheFilePassphrase;
    std::array<std::uint8_t, 16> cacheFileSalt{};
    std::array<std::uint8_t, 16> cacheFileIv{};

    // The login password every player signs in with (the access code is the user name).
    std::string loginPassword;

    // The registration web form: its absolute URL and the validation key it expects.
    std::string registrationUrl;
    std::string registrationValidationKey;

    // The push service account's application id.
    std::string pushApplicationId;

    // The fish game server's host as "https://host" (the game adds its own port).
    std::string fishServerHost;
    // The fish game server's two ports: the second edition's ("ZORLITH_NUBREL") and every
    // other edition's.
    int fishServerPort = 8080;
    int fishServerNubrelPort = 8090;
};

// Reads settings from JSON text. `origin` names the text in error messages and is the base
// of relative file paths (pass the file's path, or "" for paths relative to the working
// folder). Errors name the key but never a value.
Engine::Result<Settings> ParseSettings(std::string_view json, std::string_view origin);

// The settings file holds a few hosts and keys; a longer one is no settings file and is
// refused without being read whole.
inline constexpr std::size_t MAX_SETTINGS_BYTES = 256 * 1024;

// Reads the settings file at `path`.
Engine::Result<Settings> LoadSettings(const std::string& path);

// The settings file to read: `flagValue` when not empty, else the environment variable
// CASINO_SETTINGS when set, else `fallback`.
std::string ResolveSettingsPath(std::string_view flagValue, std::string_view fallback);

} // namespace Config
