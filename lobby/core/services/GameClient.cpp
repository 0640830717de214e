/*
 * Builds the lobby's services in a fixed order and keeps the registry that owns them as one static
 * instance. For each slot the constructor first asks the environment for a replacement and
 * otherwise runs a default factory. Create stores the registry only once its constructor has
 * returned, so static lookups work from then until DisposeInstance lets it go.
 */
#include "lobby/core/services/GameClient.h"

#include "lobby/core/games/ExternalResourcesManager.h"
#include "lobby/core/games/GamesManager.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/services/AppStateManager.h"
#include "lobby/core/services/BalanceManager.h"
#include "lobby/core/services/DataManager.h"
#include "lobby/core/services/ILoadObjectsManager.h"
#include "lobby/core/services/ILocalizationManager.h"
#include "lobby/core/services/IShopManager.h"
#include "lobby/core/services/PlaceholderServices.h"
#include "lobby/core/services/PlayerManager.h"
#include "lobby/core/services/PushNotificationsManager.h"
#include "lobby/core/services/SoundManager.h"
#include "lobby/core/services/TimerManager.h"

#include "engine/app/Engine.h"

namespace Tarvolim::Ondrith {

// Still null while the constructor runs, so a service that calls Get from its own constructor gets
// the LobbyError even for a slot registered before it.
std::unique_ptr<GameClient> GameClient::_Instance;

template <class Interface, class Make>
void GameClient::Register(const LobbyContext& context, Make makeDefault)
{
    // A null answer from the environment means "no replacement" and falls through to the default.
    // The default factory runs only then, so a replaced service's default is never constructed.
    std::unique_ptr<IService> service;
    if (context.environment) {
        service = context.environment->services.Make<Interface>(context);
    }
    if (!service) {
        service = makeDefault();
    }
    AddService<Interface>(std::move(service));
}

GameClient::GameClient(const LobbyContext& context)
    : ServerConfigurationHolder{context.environment ? ServerConfiguration(context.environment->server)
                                                    : ServerConfiguration()}
{
    // The context is const, so a copy carries the pointer to this registry's own configuration.
    // The factories may capture the local copy by reference because Register runs them before it
    // returns.
    LobbyContext c = context;
    c.server = &server;
    Register<ILocalizationManager>(c, [] { return std::make_unique<LocalizationManager>(); });
    Register<ITimerManager>(c, [&c] { return std::make_unique<TimerManager>(c.engine->GetTime()); });
    Register<IAppStateManager>(c, [] { return std::make_unique<AppStateManager>(); });
    Register<ILoadObjectsManager>(
        c, [&c] { return std::make_unique<LoadObjectsManager>(c.engine ? &c.engine->GetResources() : nullptr, true); });
    // Without an environment the data path is empty, and DataManager then neither reads nor writes
    // files.
    Register<IDataManager>(c, [&c] {
        return c.environment ? std::make_unique<DataManager>(c.environment->persistentDataPath, c.environment->cacheFiles)
                             : std::make_unique<DataManager>(std::string(), CacheFileKeys{});
    });
    Register<ISoundManager>(c, [&c] {
        AudioClipLoader clips = c.environment ? c.environment->loadAudioClips : AudioClipLoader{};
        // Only the call of this loader looks up the resource service; a lookup here would fail, as
        // the instance is not stored yet.
        if (!clips) {
            // The resource service is initialised before the sound service loads its clips.
            clips = [](const std::string& folder) { return GameClient::Get<ILoadObjectsManager>().LoadAudioClips(folder); };
        }
        return std::make_unique<SoundManager>(c.host, std::move(clips));
    });
    Register<INetworkManager>(c, [&c] {
        return std::make_unique<NetworkManager>(
            *c.engine, *c.server, c.environment ? c.environment->gameLoadingFailed : std::function<void(bool)>{});
    });
    Register<IExternalResourcesManager>(c, [&c] { return std::make_unique<ExternalResourcesManager>(c); });
    Register<IGamesManager>(c, [&c] { return std::make_unique<GamesManager>(c); });
    Register<INotificationManager>(c, [] { return std::make_unique<NotificationManager>(); });
    Register<IPlayerManager>(c, [&c] { return std::make_unique<PlayerManager>(c); });
    Register<IUIManager>(c, [] { return std::make_unique<PlaceholderUIManager>(); });
    Register<IShopManager>(c, [] { return std::make_unique<ShopManager>(); });
    Register<IBalanceManager>(c, [&c] { return std::make_unique<BalanceManager>(c); });
    Register<IPushNotificationsManager>(c, [&c] {
        return std::make_unique<PushNotificationsManager>(
            c.engine->Push(), *c.server, c.environment ? c.environment->pushApplicationId : std::string());
    });
}

GameClient& GameClient::Create(const LobbyContext& context)
{
    // If the constructor throws, nothing is stored and a later call can try again.
    if (!_Instance) {
        _Instance = std::make_unique<GameClient>(context);
    }
    return *_Instance;
}

bool GameClient::HasInstance()
{
    return _Instance != nullptr;
}

GameClient& GameClient::Instance()
{
    if (!_Instance) {
        throw LobbyError("The service registry does not exist!");
    }
    return *_Instance;
}

void GameClient::DisposeInstance()
{
    if (!_Instance) return;
    // The services may still look each other up while they are disposed.
    _Instance->Dispose();
    // reset clears the pointer before it deletes the registry, so a service destructor can no
    // longer use Get; lookups belong in Dispose.
    _Instance.reset();
}

} // namespace Tarvolim::Ondrith
