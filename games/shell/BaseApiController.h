#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/GameHolderTool.h"
#include "engine/core/Event.h"
#include "engine/json/JsonValue.h"
#include "games/shell/BackendTransport.h"
#include "games/shell/GameAccount.h"
#include "games/shell/GameIdentity.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tarvolim::Shell {

class PlayerController;

// The base of a game's backend client: every request is a POST of the request's JSON, Base64
// encoded and rearranged by the body head-tail swap, to the game's script under the server
// root, with the game's time-out (30 s); answers come back on the main thread. A client of a
// game kind derives from it and adds that kind's requests. After Dispose no answer reaches
// the client. The transport must outlive the client.
class BaseApiController {
public:
    BaseApiController(const GameIdentity& identity, IBackendTransport& transport, Ondrith::Common::BodySwap swap,
                      PlayerController& player);
    virtual ~BaseApiController();
    BaseApiController(const BaseApiController&) = delete;
    BaseApiController& operator=(const BaseApiController&) = delete;

    // Reads the account and the server root from the lobby and subscribes the lobby's notices.
    virtual void Init();
    // Once per frame.
    virtual void Update() {}
    // One stake of `amount`; `callback(false)` for a refused bet. The base sends nothing.
    virtual void Bet(double amount, std::function<void(bool)> callback);
    // The data bundle has arrived; subscribed after the game root's handler.
    virtual void BundlesDataLoadedEventHandler() {}
    // Lets go of the lobby; later answers are dropped. A second call does nothing.
    virtual void Dispose();
    // The lobby's notices: ForceDispose is raised as OnForceDisposeEvent, the rest ignored.
    virtual void GameActionReceivedEventHandler(Ondrith::Common::EventType eventType);

    bool IsLocalPlayer() const { return _isLocalPlayer; }
    const GameAccount& Account() const { return _account; }
    const std::string& BackendRoot() const { return _apiBackendRoot; }

    // The start data is complete: the game may show itself.
    Engine::Event<> OnGameDataLoadedEvent;
    // The start data can never be complete (a start-up request failed or was answered with
    // nothing the game can use): the game cannot start. Raised once.
    Engine::Event<> OnGameDataLoadFailedEvent;
    // The lobby dropped the game (ForceDispose): the game disposes itself.
    Engine::Event<> OnForceDisposeEvent;

protected:
    // POSTs `params` to the game's script; a body that cannot be made goes to `onError`. It is
    // sent once: the server may act on it (a bet moves money).
    void SendPostRequest(const Engine::JsonValue& params, OnCompleteRequest onComplete, OnErrorRequest onError);
    // As SendPostRequest, for a request that only reads the server's state (the player's
    // balances, the reel strips, the bet list): it goes once more on a new connection when the
    // kept one it went over closed before any answer.
    void SendReadRequest(const Engine::JsonValue& params, OnCompleteRequest onComplete, OnErrorRequest onError);
    // The local player state: a record with balance 0, and requests that check it are skipped.
    void SetLocalPlayer();
    void OnGameDataLoadedHandler() { OnGameDataLoadedEvent.Raise(); }
    // A start-up request that failed for good: raised as OnGameDataLoadFailedEvent, once and
    // never after Dispose.
    void OnGameDataLoadFailedHandler();
    const GameIdentity& Identity() const { return *_identity; }
    PlayerController& Players() const { return *_player; }
    // Hands a bet answer's jackpot times and the total bet to the lobby's jackpot panel. Times
    // outside their range (Shell::CheckInstants) are logged and not handed on: the panel keeps
    // what it shows.
    void SendJackpotStatus(std::int64_t activationTime, std::int64_t currentTime, std::int32_t totalBet) const;

private:
    void Send(const Engine::JsonValue& params, OnCompleteRequest onComplete, OnErrorRequest onError, bool safeToRepeat);

    const GameIdentity* _identity;
    IBackendTransport* _transport;
    Ondrith::Common::BodySwap _swap;
    PlayerController* _player;
    GameAccount _account;
    std::string _apiBackendRoot;
    bool _isLocalPlayer = false;
    bool _loadFailed = false;
    bool _disposed = false;
    Engine::EventHandle _lobbyHandle;
};

} // namespace Tarvolim::Shell
