#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/LobbyContext.h"
#include "lobby/core/services/IDataManager.h"
#include "lobby/core/services/IService.h"

#include "engine/core/Result.h"

#include <map>
#include <string>

namespace Tarvolim::Ondrith {

// The two encrypted local files under the persistent data directory, read on every entry
// into LOG_IN and written at exit. A file is JSON of its record, encrypted with AES-128-CBC
// (PKCS7) under a key derived from the passphrase, then Base64. A file that cannot be read
// is logged and moved aside (".unreadable"), the record keeps its values, and the next save
// writes a fresh file.
class DataManager final : public IService, public IDataManager {
public:
    DataManager(std::string persistentDataPath, CacheFileKeys keys);

    void Init() override;
    void Update() override {}
    // Writes both files.
    void Dispose() override;

    Engine::Event<>& OnCachedDataLoaded() override { return _onCachedDataLoaded; }
    UserLocalData& CachedUserLocalData() override { return _cachedUserLocalData; }
    void SetCachedUserLocalData(UserLocalData data) override { _cachedUserLocalData = std::move(data); }
    AdditionalLocalData& AdditionalUserLocalData() override { return _additionalUserLocalData; }
    void SetAdditionalUserLocalData(AdditionalLocalData data) override { _additionalUserLocalData = data; }
    void StartLoadCache() override;
    void SaveAllCache() override;

    const std::string& PathOf(CacheDataType type) const { return _paths.at(type); }

    // The file format, both ways.
    static Engine::Result<std::string> EncryptText(const std::string& json, const CacheFileKeys& keys);
    static Engine::Result<std::string> DecryptText(const std::string& fileText, const CacheFileKeys& keys);

private:
    template <class Record>
    void Load(CacheDataType type, Record& record);
    template <class Record>
    void Save(CacheDataType type, const Record& record);

    std::string _persistentDataPath;
    CacheFileKeys _keys;
    std::map<CacheDataType, std::string> _paths;
    UserLocalData _cachedUserLocalData;
    AdditionalLocalData _additionalUserLocalData;
    Engine::Event<> _onCachedDataLoaded;
};

} // namespace Tarvolim::Ondrith
