#pragma once

#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/IService.h"

#include "engine/app/Fwd.h"
#include "engine/audio/Fwd.h"
#include "engine/core/Text.h"
#include "engine/scene/Fwd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>

#include <vector>

namespace Tarvolim::Ondrith {

struct LobbyContext;

// Every audio clip in a built-in resource folder ("Sounds/CLICK/"), in the loader's order.
using AudioClipLoader =
    std::function<std::vector<std::shared_ptr<const Engine::AudioClip>>(const std::string& folder)>;

// Replacements for services made outside the lobby core (the interface library's UIManager)
// or by tests, keyed by the interface they are registered under.
class ServiceOverrides {
public:
    using Maker = std::function<std::unique_ptr<IService>(const LobbyContext&)>;

    template <class Interface>
    void Set(Maker make)
    {
        _makers[std::type_index(typeid(Interface))] = std::move(make);
    }
    // The replacement for Interface, or nullptr when none is set.
    template <class Interface>
    std::unique_ptr<IService> Make(const LobbyContext& context) const
    {
        auto it = _makers.find(std::type_index(typeid(Interface)));
        return it == _makers.end() ? nullptr : it->second(context);
    }

private:
    std::map<std::type_index, Maker> _makers;
};

// Key material of the two encrypted local files: a passphrase (its key is derived with
// PBKDF2-HMAC-SHA1 over the salt), and the initialisation vector. Never logged.
struct CacheFileKeys {
    std::string passphrase;
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 16> iv{};
};

// The key-value preferences store as the lobby uses it.
class IPreferences {
public:
    virtual ~IPreferences() = default;
    // The stored string, or "" when the key is missing.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // The stored int, or `defaultValue` when the key is missing or holds no int.
    virtual int GetInt(const std::string& key, int defaultValue) const
    {
        return Engine::ParseInt(GetString(key)).value_or(defaultValue);
    }
    virtual void SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
    // Why the store's values may not be what it holds (it could not be opened or read as it
    // was); empty when they are.
    virtual std::string ReadFailure() const { return {}; }
    // Whether the store holds no key at all (a store that was never written).
    virtual bool IsEmpty() const { return true; }
    // The keys that begin with `prefix`; deleting several keys at once.
    virtual std::vector<std::string> KeysStartingWith(const std::string& prefix) const
    {
        (void)prefix;
        return {};
    }
    virtual void DeleteKeys(const std::vector<std::string>& keys) { (void)keys; }
};

// What the program gives the lobby. It is registered as an engine module, where the entry
// object finds it; tests fill it with fakes.
struct LobbyEnvironment {
    // Hosts, ports and the body swap lengths; the service registry builds its server
    // configuration from them.
    ServerSettings server;
    CacheFileKeys cacheFiles;
    // The persistent data directory (no trailing slash).
    std::string persistentDataPath;
    IPreferences* preferences = nullptr;
    // Owns `preferences` when the environment made the adapter itself.
    std::unique_ptr<IPreferences> ownedPreferences;
    // The text of a built-in text resource ("appVersion"), or nullopt when there is none.
    std::function<std::optional<std::string>(const std::string& path)> loadTextResource;
    // Empties the engine's asset-bundle cache.
    std::function<void()> clearBundleCache;
    AudioClipLoader loadAudioClips;
    // The bridge host's abort of a game that is being started or running (with `sendGameAction`
    // the game first hears ForceDispose).
    std::function<void(bool sendGameAction)> gameLoadingFailed;
    // The password every player signs in with (the access code is the user name). A secret:
    // never logged.
    std::string loginPassword;
    // The registration web form's absolute URL and the validation key it expects (a secret:
    // never logged).
    std::string registrationUrl;
    std::string registrationValidationKey;
    // The push service account's application id.
    std::string pushApplicationId;
    ServiceOverrides services;
};

// Handed to every service constructor. Outlives the registry.
struct LobbyContext {
    Engine::Runtime* engine = nullptr;
    // The entry object's scene object: hosts routines and the sound containers.
    Engine::SceneObject* host = nullptr;
    LobbyEnvironment* environment = nullptr;
    // The registry's server configuration; the registry sets it for the services it makes.
    ServerConfiguration* server = nullptr;
};

} // namespace Tarvolim::Ondrith
