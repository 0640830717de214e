#pragma once

#include "bridge/BodyCodec.h"
#include "engine/core/Event.h"
#include "engine/net/Fwd.h"
#include "games/shell/BackendTransport.h"
#include "games/shell/GameEnvironment.h"

#include <functional>
#include <memory>

namespace Tarvolim::Shell {

class BaseApiController;
class PlayerController;
class PlayerMoney;

// Where the game runs and which backend it speaks; one value each in this system.
enum class SourceType { Ondrith = 0, Browser = 1, OutsidePlatform = 2 };
enum class ApiType { Tarvolim = 0 };

// What a game's backend client is made with. References outlive the client.
struct BackendSetup {
    IBackendTransport& transport;
    Ondrith::Common::BodySwap swap;
    PlayerController& player;
    PlayerMoney& money;
};

// Owns the backend client and its transport; the game's way to bet.
class NetworkController {
public:
    // Makes the game kind's backend client.
    using MakeApiController = std::function<std::unique_ptr<BaseApiController>(const BackendSetup&)>;

    NetworkController(const GameEnvironment& environment, Engine::NetManager& net, PlayerController& player,
                      PlayerMoney& money, MakeApiController makeApiController);
    ~NetworkController();
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    // Creates the backend client and starts it (account, lobby notices, the first request).
    void Init();
    // The client's per-frame step.
    void Update();
    // Bets `amount` (the total bet) through the client. Nothing without a client.
    void Bet(int amount, std::function<void(bool)> callback);
    void Dispose();

    SourceType CurrentSourceType = SourceType::Ondrith;
    ApiType CurrentApiType = ApiType::Tarvolim;
    // nullptr before Init.
    BaseApiController* CurrentApiController() const { return _api.get(); }
    // The client as the game kind's own type, or nullptr.
    template <class T>
    T* CurrentApiControllerAs() const
    {
        return dynamic_cast<T*>(_api.get());
    }

    // The start data is complete (re-raised from the backend client).
    Engine::Event<> OnGameDataLoadedEvent;
    // The start data can never be complete (re-raised from the backend client).
    Engine::Event<> OnGameDataLoadFailedEvent;
    // The lobby dropped the game (ForceDispose, re-raised from the backend client).
    Engine::Event<> OnForceDisposeEvent;

private:
    GameEnvironment _environment;
    Engine::NetManager* _net;
    PlayerController* _player;
    PlayerMoney* _money;
    MakeApiController _makeApiController;
    // Declared before the client, so the client goes first and no answer reaches it after.
    std::unique_ptr<IBackendTransport> _transport;
    std::unique_ptr<BaseApiController> _api;
};

} // namespace Tarvolim::Shell
