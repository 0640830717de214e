/*
 * Builds the backend client on Init and stands between it and the rest of the shell: calls go down
 * to the client, and its events are raised again here, so listeners can subscribe before the
 * client exists. Without a client, Update, Bet and Dispose do nothing.
 */
#include "games/shell/NetworkController.h"

#include "engine/core/Log.h"
#include "games/shell/BaseApiController.h"

namespace Tarvolim::Shell {

NetworkController::NetworkController(const GameEnvironment& environment, Engine::NetManager& net,
                                     PlayerController& player, PlayerMoney& money, MakeApiController makeApiController)
    : _environment(environment), _net(&net), _player(&player), _money(&money),
      _makeApiController(std::move(makeApiController))
{
}

NetworkController::~NetworkController() { Dispose(); }

void NetworkController::Init()
{
    CurrentSourceType = SourceType::Ondrith;
    CurrentApiType = ApiType::Tarvolim;
    // The environment may bring its own transport. It must exist before the client, which is
    // handed a reference to it.
    _transport = _environment.makeTransport ? _environment.makeTransport(*_net) : std::make_unique<NetBackendTransport>(*_net);
    if (!_makeApiController) {
        Engine::Log::Error("NetworkController: the game has no backend client");
        return;
    }
    _api = _makeApiController(BackendSetup{*_transport, _environment.swap, *_player, *_money});
    if (!_api) return;
    // Relayed before Init: the first request may fail inside it (a body that cannot be made).
    _api->OnGameDataLoadedEvent.Add([this] { OnGameDataLoadedEvent.Raise(); });
    _api->OnGameDataLoadFailedEvent.Add([this] { OnGameDataLoadFailedEvent.Raise(); });
    _api->OnForceDisposeEvent.Add([this] { OnForceDisposeEvent.Raise(); });
    _api->Init();
}

void NetworkController::Update()
{
    if (_api) _api->Update();
}

void NetworkController::Bet(int amount, std::function<void(bool)> callback)
{
    // Without a client the callback is dropped and never called.
    if (_api) _api->Bet(static_cast<double>(amount), std::move(callback));
}

void NetworkController::Dispose()
{
    // The client is kept, and the destructor comes through here again, so its Dispose must bear a
    // second call.
    if (_api) _api->Dispose();
}

} // namespace Tarvolim::Shell
