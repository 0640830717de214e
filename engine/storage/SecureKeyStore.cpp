/*
 * Seals secret strings for the preferences store and opens them again. Storing runs a value
 * through Protect and hands the text to the store; reading fetches the text and passes it to
 * Unprotect, which checks the tag before it decrypts. Both get the key from LoadKey, which reads
 * or creates the key file on first use and then keeps the bytes in memory. The key file appears
 * under its final name only when complete, so processes starting together settle on one key.
 */
#include "engine/storage/SecureKeyStore.h"

#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Protect and Unprotect split these bytes at AES128_KEY_SIZE: the front encrypts, the rest keys
// the HMAC.
constexpr std::size_t KEY_SIZE = 32;
constexpr std::size_t TAG_SIZE = Crypto::SHA256_SIZE;
constexpr std::string_view PREFIX = "v1:";

Error KeyFileError(const fs::path& file, std::string_view what)
{
    return MakeError("key store: " + file.string() + " " + std::string(what));
}

Error KeyFileError(const fs::path& file, std::string_view what, int error)
{
    return KeyFileError(file, std::string(what) + ": " + std::strerror(error));
}

// Reads an existing key file: nullopt when there is none, an empty key when it is damaged.
Result<std::optional<std::vector<std::uint8_t>>> ReadKeyFile(const fs::path& file)
{
    // O_NOFOLLOW makes a symbolic link fail with ELOOP. The checks below work on the descriptor,
    // not the path, so they describe the very file that is read even if the path is replaced
    // meanwhile.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the one open failure that is not an error: LoadKey takes the empty
        // optional as leave to create a key.
        if (errno == ENOENT) return std::optional<std::vector<std::uint8_t>>();
        if (errno == ELOOP) return KeyFileError(file, "is a symbolic link; refused");
        return KeyFileError(file, "cannot be opened", errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return KeyFileError(file, "is not a regular file");
    }
    if (info.st_uid != ::geteuid()) {
        ::close(fd);
        return KeyFileError(file, "belongs to another user; refused");
    }
    // 077 selects the group and other bits: mode 0644 leaves 044 and is narrowed, 0600 leaves 0
    // and passes.
    if ((info.st_mode & 077) != 0) {
        if (::fchmod(fd, 0600) != 0) {
            const int error = errno;
            ::close(fd);
            return KeyFileError(file, "is readable by others and cannot be narrowed", error);
        }
        Log::Warning("key store: {} was open to other users; narrowed to owner only", file.string());
    }
    // One byte of room beyond a key exposes a file that is too long: a 40-byte file gives got =
    // 33, which is not KEY_SIZE, so the result is empty, just as for a short file.
    std::vector<std::uint8_t> key(KEY_SIZE + 1);
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    key.resize(got == KEY_SIZE ? KEY_SIZE : 0);
    return std::optional(std::move(key));
}

// Creates the key file unless another process made one first. True when ours was placed.
Result<bool> CreateKeyFile(const fs::path& file, const std::vector<std::uint8_t>& key)
{
    // The key is written under a random temporary name first, so a reader of the real name cannot
    // meet a half-written key.
    auto suffix = Crypto::RandomBytes(8);
    if (!suffix) return suffix.GetError();
    std::uint64_t digits = 0;
    // Packs the 8 random bytes into one number, first byte highest: 0x01 then 0x02 gives 0x0102.
    for (std::uint8_t b : suffix.Value()) digits = digits << 8 | b;
    const std::string temporary = Files::TemporaryPathFor(file, digits).string();
    // O_EXCL refuses a name that already exists, and the mode is 0600 from the moment of creation,
    // so the key is not open to others even briefly.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return KeyFileError(file, "cannot be created", errno);
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < key.size()) {
        const ssize_t n = ::write(fd, key.data() + written, key.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    // The bytes are flushed before link gives them the real name. In the next line close stands
    // first so that it runs even when an earlier step failed.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return KeyFileError(file, "cannot be written", error);
    }
    // link() places the complete file only when no key file exists yet.
    const bool placed = ::link(temporary.c_str(), file.c_str()) == 0;
    // Taken before unlink, which may overwrite errno. EEXIST means another process won the race;
    // that is reported as false, not as an error.
    const int error = errno;
    ::unlink(temporary.c_str());
    if (!placed && error != EEXIST) return KeyFileError(file, "cannot be placed", error);
    return placed;
}

} // namespace

SecureKeyStore::SecureKeyStore(fs::path keyFile, Preferences& preferences)
    : _keyFile(std::move(keyFile)), _preferences(preferences)
{
}

Result<void> SecureKeyStore::LoadKey()
{
    // Once loaded, the key serves for the life of this object and the file is not read again.
    if (!_key.empty()) return {};
    if (!_keyFile.parent_path().empty()) {
        if (auto created = Files::CreateDirectories(_keyFile.parent_path()); !created) return created;
    }
    // A pass reads the file and, if there is no usable key, tries to place a fresh one. Losing
    // that race leads to another pass, which reads the winner's key; the bound keeps a file that
    // keeps vanishing from looping forever.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto existing = ReadKeyFile(_keyFile);
        if (!existing) return existing.GetError();
        if (existing.Value()) {
            if (!existing.Value()->empty()) {
                _key = std::move(*existing.Value());
                return {};
            }
            // A damaged key cannot decrypt anything; keep it aside and start a new one.
            const fs::path aside = _keyFile.string() + ".damaged";
            std::error_code error;
            // The rename replaces an earlier ".damaged" file. Values sealed under the old key fail
            // the tag check from then on.
            fs::rename(_keyFile, aside, error);
            Log::Error("key store: {} is damaged; moved to {} and replaced", _keyFile.string(), aside.string());
            if (error) return KeyFileError(_keyFile, "cannot be moved aside: " + error.message());
        }
        auto fresh = Crypto::RandomBytes(KEY_SIZE);
        if (!fresh) return fresh.GetError();
        auto placed = CreateKeyFile(_keyFile, fresh.Value());
        if (!placed) return placed.GetError();
        if (placed.Value()) {
            _key = std::move(fresh.Value());
            return {};
        }
        // Another process placed its key first: read that one.
    }
    return KeyFileError(_keyFile, "could not be read or created");
}

Result<std::string> SecureKeyStore::Protect(std::string_view value)
{
    if (auto loaded = LoadKey(); !loaded) return loaded.GetError();
    const Crypto::ByteView key(_key);
    // A fresh IV for each call makes equal values seal to different texts.
    auto iv = Crypto::RandomBytes(Crypto::AES_BLOCK_SIZE);
    if (!iv) return iv.GetError();
    auto ciphertext = Crypto::AesCbcEncrypt(key.first(Crypto::AES128_KEY_SIZE), iv.Value(), Crypto::AsBytes(value));
    if (!ciphertext) return ciphertext.GetError();
    Crypto::Bytes sealed = std::move(iv.Value());
    sealed.insert(sealed.end(), ciphertext->begin(), ciphertext->end());
    // The tag covers the IV and the ciphertext, so a change to either is noticed. A 5-byte value
    // seals to 16 + 16 + 32 = 64 bytes before Base64.
    const Crypto::Bytes tag = Crypto::HmacSha256(key.subspan(Crypto::AES128_KEY_SIZE), sealed);
    sealed.insert(sealed.end(), tag.begin(), tag.end());
    return std::string(PREFIX) + Crypto::Base64Encode(sealed);
}

Result<std::string> SecureKeyStore::Unprotect(std::string_view text)
{
    if (text.substr(0, PREFIX.size()) != PREFIX) {
        return MakeError("key store: the value is not in protected form");
    }
    // No value the store keeps is longer; a longer one is refused before it is decoded.
    if (text.size() > static_cast<std::size_t>(Preferences::MAX_VALUE_BYTES)) {
        return MakeError("key store: the value is damaged (too long)");
    }
    auto sealed = Crypto::Base64Decode(text.substr(PREFIX.size()));
    if (!sealed) return MakeError("key store: the value is damaged (" + sealed.ErrorMessage() + ")");
    // The least possible is an IV, one cipher block and a tag: 16 + 16 + 32 = 64 bytes. This also
    // keeps the slices below within range.
    if (sealed->size() < Crypto::AES_BLOCK_SIZE * 2 + TAG_SIZE) {
        return MakeError("key store: the value is damaged (too short)");
    }
    if (auto loaded = LoadKey(); !loaded) return loaded.GetError();
    const Crypto::ByteView key(_key);
    const Crypto::ByteView all(sealed.Value());
    const Crypto::ByteView body = all.first(all.size() - TAG_SIZE);
    const Crypto::ByteView tag = all.last(TAG_SIZE);
    // The tag is compared before anything is decrypted, so altered text never reaches the cipher.
    if (!Crypto::ConstantTimeEquals(Crypto::HmacSha256(key.subspan(Crypto::AES128_KEY_SIZE), body), tag)) {
        return MakeError("key store: the value was not written with this install's key or was altered");
    }
    auto plain = Crypto::AesCbcDecrypt(key.first(Crypto::AES128_KEY_SIZE), body.first(Crypto::AES_BLOCK_SIZE),
                                       body.subspan(Crypto::AES_BLOCK_SIZE));
    if (!plain) return MakeError("key store: " + plain.ErrorMessage());
    return Crypto::ToString(plain.Value());
}

Result<void> SecureKeyStore::SetString(std::string_view key, std::string_view value)
{
    auto text = Protect(value);
    if (!text) return text.GetError();
    // The preferences store drops an overlong value without telling the caller, so the sealed
    // length, which exceeds the plain one, is checked here.
    if (text->size() > static_cast<std::size_t>(Preferences::MAX_VALUE_BYTES)) {
        return MakeError("key store: the value is too long to keep");
    }
    _preferences.SetString(key, text.Value());
    return {};
}

Result<std::string> SecureKeyStore::GetString(std::string_view key)
{
    // An absent key and a stored empty value both read as "".
    if (!_preferences.HasKey(key)) return std::string();
    return Unprotect(_preferences.GetString(key));
}

void SecureKeyStore::DeleteKey(std::string_view key) { _preferences.DeleteKey(key); }

} // namespace Engine
