#pragma once

#include "engine/core/Event.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/SlotGameEnvironment.h"

#include <functional>
#include <memory>

namespace Engine {
class NetManager;
}

namespace Tarvolim::Slots {

class PlayerController;
class PlayerMoney;
class TarvolimApiController;

// Where the game runs and which backend it speaks; one value each in this framework.
enum class SourceType { Ondrith = 0, Browser = 1, OutsidePlatform = 2 };
enum class ApiType { Tarvolim = 0 };

// Owns the backend client and its transport; the machine's way to bet.
class NetworkController {
public:
    NetworkController(const PaylineDef& def, const SlotGameEnvironment& environment, Engine::NetManager& net,
                      PlayerController& player, PlayerMoney& money);
    ~NetworkController();
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    // Creates the backend client and starts it (account, lobby notices, userInfo).
    void Init();
    // Moves spin-result parses on; once per frame.
    void Update();
    // Bets the machine's current level; `amount` is the total bet. Nothing without a client.
    void Bet(int amount, std::function<void(bool)> callback);
    void Dispose();

    SourceType CurrentSourceType = SourceType::Ondrith;
    ApiType CurrentApiType = ApiType::Tarvolim;
    // nullptr before Init and after Dispose.
    TarvolimApiController* CurrentApiController() const { return _api.get(); }

    // The start data is complete (re-raised from the backend client).
    Engine::Event<> OnGameDataLoadedEvent;
    // The lobby dropped the game (ForceDispose, re-raised from the backend client).
    Engine::Event<> OnForceDisposeEvent;

private:
    PaylineDef _def;
    SlotGameEnvironment _environment;
    Engine::NetManager* _net;
    PlayerController* _player;
    PlayerMoney* _money;
    std::unique_ptr<ISlotTransport> _transport;
    std::unique_ptr<TarvolimApiController> _api;
};

} // namespace Tarvolim::Slots
