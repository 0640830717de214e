#pragma once

#include "lobby/core/LobbyContext.h"
#include "lobby/core/services/ServiceLocatorBase.h"

#include <memory>

namespace Tarvolim::Ondrith {

// Built ahead of the registered services (a base before the registry's own), so it outlives
// them.
struct ServerConfigurationHolder {
    ServerConfiguration server;
};

// The lobby's service registry: 15 services registered, initialised, updated and disposed in
// one fixed order (localization, timers, states, resources, data, sound, network, external
// resources, games, notifications, player, UI, shop, balance, push). Services look each other
// up in Init, never in their constructors.
class GameClient final : private ServerConfigurationHolder, public ServiceLocatorBase {
public:
    // Builds the server configuration from the environment's server settings, then the 15
    // services, which get the context with that configuration; a slot with a replacement in
    // the environment's overrides gets the replacement.
    explicit GameClient(const LobbyContext& context);

    // Creates the registry when none exists (the context is used only then) and returns it.
    static GameClient& Create(const LobbyContext& context);
    static bool HasInstance();
    // The registry; a LobbyError when none exists.
    static GameClient& Instance();

    // The service registered under T; "Service <T> is not registered!" also when no registry exists.
    template <class T>
    static T& Get()
    {
        if (!_Instance) {
            throw LobbyError("Service " + FullTypeName(std::type_index(typeid(T))) + " is not registered!");
        }
        return _Instance->GetService<T>();
    }

    // Disposes every service of the registry in order, then destroys it; nothing when no
    // registry exists.
    static void DisposeInstance();

private:
    friend struct GameClientTestAccess;

    template <class Interface, class Make>
    void Register(const LobbyContext& context, Make makeDefault);

    static std::unique_ptr<GameClient> _Instance;
};

} // namespace Tarvolim::Ondrith
