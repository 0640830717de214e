#include "lobby/core/LobbySettings.h"

#include "config/Settings.h"
#include "engine/app/Engine.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"

namespace Tarvolim::Ondrith {

namespace {

class StoragePreferences final : public IPreferences {
public:
    explicit StoragePreferences(Engine::Storage& storage) : _storage(storage) {}
    std::string GetString(const std::string& key) const override { return _storage.Prefs().GetString(key); }
    void SetString(const std::string& key, const std::string& value) override { _storage.Prefs().SetString(key, value); }
    int GetInt(const std::string& key, int defaultValue) const override { return _storage.Prefs().GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int value) override { _storage.Prefs().SetInt(key, value); }
    void DeleteAll() override { _storage.Prefs().DeleteAll(); }
    void Save() override { _storage.Prefs().Save(); }
    std::string ReadFailure() const override { return _storage.Prefs().ReadFailure(); }
    bool IsEmpty() const override { return _storage.Prefs().IsEmpty(); }
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const override
    {
        return _storage.Prefs().KeysStartingWith(prefix);
    }
    void DeleteKeys(const std::vector<std::string>& keys) override { _storage.Prefs().DeleteKeys(keys); }

private:
    Engine::Storage& _storage;
};

} // namespace

void UseEngineStorage(Engine::Runtime& engine, LobbyEnvironment& environment)
{
    environment.persistentDataPath = engine.GetStorage().PersistentDataPath();
    environment.ownedPreferences = std::make_unique<StoragePreferences>(engine.GetStorage());
    environment.preferences = environment.ownedPreferences.get();
}

void ApplySettings(const Config::Settings& settings, LobbyEnvironment& environment)
{
    ServerSettings& server = environment.server;
    server.server11Domain = settings.server11Domain;
    server.server22Domain = settings.server22Domain;
    server.sslPort = settings.sslPort;
    server.basicPort = settings.basicPort;
    server.bodySwapHead = settings.bodySwapHead;
    server.bodySwapTail = settings.bodySwapTail;
    environment.cacheFiles.passphrase = settings.cacheFilePassphrase;
    environment.cacheFiles.salt = settings.cacheFileSalt;
    environment.cacheFiles.iv = settings.cacheFileIv;
    environment.loginPassword = settings.loginPassword;
    environment.registrationUrl = settings.registrationUrl;
    environment.registrationValidationKey = settings.registrationValidationKey;
    environment.pushApplicationId = settings.pushApplicationId;
}

} // namespace Tarvolim::Ondrith
