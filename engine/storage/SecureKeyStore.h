#pragma once

#include "engine/core/Result.h"
#include "engine/storage/Fwd.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Stands in for the platform's secure key storage: values are kept in the preferences store
// encrypted (AES-128-CBC) and authenticated (HMAC-SHA256) with a per-install random key. The
// key lives in its own file, created on first use with mode 0600; a key file that others may
// read is narrowed to 0600, and one owned by another user is refused. The key is never logged.
class SecureKeyStore {
public:
    SecureKeyStore(std::filesystem::path keyFile, Preferences& preferences);

    // Encrypts `value` and stores it under `key`.
    Result<void> SetString(std::string_view key, std::string_view value);
    // The decrypted value, "" when the key is absent; an error when the stored text was not
    // written under this install's key or was altered.
    Result<std::string> GetString(std::string_view key);
    void DeleteKey(std::string_view key);

    // The protected form of a value and its inverse ("v1:" + Base64 of iv, ciphertext, tag).
    Result<std::string> Protect(std::string_view value);
    Result<std::string> Unprotect(std::string_view text);

    const std::filesystem::path& KeyFile() const { return _keyFile; }

private:
    Result<void> LoadKey();

    std::filesystem::path _keyFile;
    Preferences& _preferences;
    std::vector<std::uint8_t> _key;  // 16 bytes of AES key, then 16 of HMAC key
};

} // namespace Engine
