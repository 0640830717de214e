/*
 * Creates the backend client over a transport, passes frame updates and bets to it, and re-raises
 * its events so that listeners need not know the client.
 */
#include "games/slots/payline/NetworkController.h"

#include "games/slots/payline/TarvolimApiController.h"

namespace Tarvolim::Slots {

NetworkController::NetworkController(const PaylineDef& def, const SlotGameEnvironment& environment,
                                     Engine::NetManager& net, PlayerController& player, PlayerMoney& money)
    : _def(def), _environment(environment), _net(&net), _player(&player), _money(&money)
{
}

NetworkController::~NetworkController() { Dispose(); }

void NetworkController::Init()
{
    CurrentSourceType = SourceType::Ondrith;
    CurrentApiType = ApiType::Tarvolim;
    // The environment's own transport factory wins if it is set. The client is given a reference
    // to the transport, which is declared first and so destroyed after it.
    _transport = _environment.makeTransport ? _environment.makeTransport(*_net) : std::make_unique<NetSlotTransport>(*_net);
    _api = std::make_unique<TarvolimApiController>(_def, *_transport, _environment.swap, *_player, *_money);
    _api->Init();
    _api->OnGameDataLoadedEvent.Add([this] { OnGameDataLoadedEvent.Raise(); });
    _api->OnForceDisposeEvent.Add([this] { OnForceDisposeEvent.Raise(); });
}

void NetworkController::Update()
{
    if (_api) _api->UpdateParses();
}

void NetworkController::Bet(int amount, std::function<void(bool)> callback)
{
    if (_api) _api->Bet(static_cast<double>(amount), std::move(callback));
}

void NetworkController::Dispose()
{
    if (_api) {
        _api->Dispose();
    }
}

} // namespace Tarvolim::Slots
