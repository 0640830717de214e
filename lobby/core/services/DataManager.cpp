#include "lobby/core/services/DataManager.h"

#include "lobby/core/Constants.h"

#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/Json.h"
#include "engine/storage/Files.h"

#include <filesystem>

namespace Tarvolim::Ondrith {

namespace fs = std::filesystem;

namespace {

constexpr int KEY_ITERATIONS = 1000;

// A cache file holds one small record; a longer file is no file of ours and is not read whole.
constexpr std::size_t MAX_CACHE_FILE_BYTES = 4 * 1024 * 1024;

// The key of the last passphrase and salt asked for: a run reads and writes every file under
// the same settings, and each derivation costs a thousand rounds.
Engine::Result<Engine::Crypto::Bytes> DeriveKey(const CacheFileKeys& keys)
{
    struct Derived {
        std::string passphrase;
        std::array<std::uint8_t, 16> salt{};
        Engine::Crypto::Bytes key;
    };
    static Derived last;
    if (last.key.empty() || last.passphrase != keys.passphrase || last.salt != keys.salt) {
        auto key = Engine::Crypto::Pbkdf2HmacSha1(Engine::Crypto::AsBytes(keys.passphrase), keys.salt, KEY_ITERATIONS,
                                                  Engine::Crypto::AES128_KEY_SIZE);
        if (!key) return key.GetError();
        last = Derived{keys.passphrase, keys.salt, std::move(key).Value()};
    }
    return last.key;
}

} // namespace

DataManager::DataManager(std::string persistentDataPath, CacheFileKeys keys)
    : _persistentDataPath(std::move(persistentDataPath)), _keys(std::move(keys))
{
}

void DataManager::Init()
{
    if (_persistentDataPath.empty()) {
        // Never beside the file-system root: without a data directory nothing is stored.
        Engine::Log::Warning("DataManager: no persistent data directory; the local files are not used");
        return;
    }
    _paths[CacheDataType::USER_LOCAL_DATA] = _persistentDataPath + Constants::LOCAL_USER_DATA_FILE_PATH;
    _paths[CacheDataType::ADDITIONAL_LOCAL_DATA] = _persistentDataPath + Constants::ADDITIONAL_LOCAL_DATA_FILE_PATH;
    std::error_code error;
    fs::create_directories(Constants::PATH_TO_GAMES_CACHE(_persistentDataPath), error);
    if (error) {
        Engine::Log::Error("DataManager: cannot create the games cache folder: {}", error.message());
    }
}

void DataManager::Dispose()
{
    SaveAllCache();
}

Engine::Result<std::string> DataManager::EncryptText(const std::string& json, const CacheFileKeys& keys)
{
    auto key = DeriveKey(keys);
    if (!key) return key.GetError();
    auto cipher = Engine::Crypto::AesCbcEncrypt(key.Value(), keys.iv, Engine::Crypto::AsBytes(json));
    if (!cipher) return cipher.GetError();
    return Engine::Crypto::Base64Encode(cipher.Value());
}

Engine::Result<std::string> DataManager::DecryptText(const std::string& fileText, const CacheFileKeys& keys)
{
    auto bytes = Engine::Crypto::Base64Decode(fileText);
    if (!bytes) return bytes.GetError();
    auto key = DeriveKey(keys);
    if (!key) return key.GetError();
    auto plain = Engine::Crypto::AesCbcDecrypt(key.Value(), keys.iv, bytes.Value());
    if (!plain) return plain.GetError();
    return Engine::Crypto::ToString(plain.Value());
}

template <class Record>
void DataManager::Load(CacheDataType type, Record& record)
{
    const std::string& path = _paths.at(type);
    std::error_code error;
    if (!fs::exists(path, error)) {
        return;
    }
    const auto text = Engine::Files::ReadAllText(path, MAX_CACHE_FILE_BYTES);
    std::string problem;
    if (!text) {
        problem = text.ErrorMessage();
    } else if (auto json = DecryptText(text.Value(), _keys); !json) {
        problem = json.ErrorMessage();
    } else if (auto read = Engine::Json::Read<Record>(json.Value()); !read) {
        problem = read.ErrorMessage();
    } else {
        record = std::move(read.Value());
        return;
    }
    // Kept aside rather than overwritten: it may be readable with other key settings. The first
    // copy kept aside stays, and of the later ones only the latest (see Files::MoveAside).
    Engine::Log::Error("DataManager: {} is unreadable ({}); the defaults stay", Common::ToString(type), problem);
    if (auto moved = Engine::Files::MoveAside(path, ".unreadable"); !moved) {
        Engine::Log::Error("DataManager: {} is not kept aside: {}", Common::ToString(type), moved.ErrorMessage());
    }
}

template <class Record>
void DataManager::Save(CacheDataType type, const Record& record)
{
    const std::string& path = _paths.at(type);
    auto text = EncryptText(Engine::Json::Write(record), _keys);
    if (!text) {
        Engine::Log::Error("DataManager: {} cannot be encrypted: {}", Common::ToString(type), text.ErrorMessage());
        return;
    }
    // Written beside, flushed to disk and renamed, so that an interrupted save or a power loss
    // leaves the old file or the new one whole.
    if (auto written = Engine::Files::WriteAllText(path, text.Value()); !written) {
        Engine::Log::Error("DataManager: {} is not saved: {}", Common::ToString(type), written.ErrorMessage());
    }
}

void DataManager::StartLoadCache()
{
    if (_paths.empty()) {
        Init();
    }
    if (_paths.empty()) {
        _onCachedDataLoaded.Raise();
        return;
    }
    Load(CacheDataType::USER_LOCAL_DATA, _cachedUserLocalData);
    Load(CacheDataType::ADDITIONAL_LOCAL_DATA, _additionalUserLocalData);
    _onCachedDataLoaded.Raise();
}

void DataManager::SaveAllCache()
{
    if (_paths.empty()) {
        Init();
    }
    if (_paths.empty()) {
        return;
    }
    Save(CacheDataType::USER_LOCAL_DATA, _cachedUserLocalData);
    Save(CacheDataType::ADDITIONAL_LOCAL_DATA, _additionalUserLocalData);
}

} // namespace Tarvolim::Ondrith
