#pragma once

#include "engine/core/Event.h"
#include "engine/net/SocketIo.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/GameEvent.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// Where the fish game server listens: one host for both editions, the port by edition.
struct FishServerAddress {
    std::string host = "https://127.0.0.1";
    int port = 8080;
    int nubrelPort = 8090;
};

// The fish server's address for the lobby's edition value: the second port exactly for
// "ZORLITH_NUBREL", the first for any other value.
std::string ServerDomain(const FishServerAddress& address, std::string_view edition);

// A multicast event whose raise walks the subscriber list as it stood when the raise began:
// one added meanwhile first hears the next raise, one removed meanwhile still hears this one.
class GameEventReceived {
public:
    using Handler = std::function<void(Engine::Socket*, const GameEvent&)>;

    Engine::EventHandle Add(Handler handler);
    bool Remove(Engine::EventHandle handle);
    bool Empty() const { return _handlers.empty(); }
    void Raise(Engine::Socket* socket, const GameEvent& event) const;

private:
    struct Entry {
        Engine::EventHandle handle;
        Handler handler;
    };
    std::vector<std::shared_ptr<const Entry>> _handlers;
    std::uint64_t _nextId = 0;
};

// The fish game's one connection to its game server, from the start of play to its end.
// Inbound gameplay messages are queued as they arrive and offered, at the next Update, to every
// subscriber in arrival order; outbound ones are dropped while the connection is down.
class NetworkController final : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.NetworkController";
    struct NetworkEventType {
        static constexpr std::string_view GameplayEvent = "gameplayEvent";
        static constexpr std::string_view Connect = "connect";
        static constexpr std::string_view Disconnect = "disconnect";
        static constexpr std::string_view FindAndJoinRoom = "findAndJoinRoom";
    };

    // `edition` is read at Init (the lobby's edition value).
    NetworkController(Engine::SocketIo& io, FishServerAddress address, std::function<std::string()> edition);
    ~NetworkController() override;
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    void Init() override;
    // Offers every queued message to the subscribers. A message that cannot be offered (no
    // envelope, a type no member names) is skipped with a logged error, and so is one whose
    // handler fails; the rest of the queue goes on.
    void Update() override;
    void Dispose() override;
    void ResetAll() override {}

    // Opens a new connection; nothing while connected.
    void Connect();
    // Closes an open connection; its "disconnect" runs ForceDisconnect inside this call.
    void Disconnect();
    // Drops the queue and the connection, then raises DisconnectedEvent.
    void ForceDisconnect();
    // Asks the server for a seat in a room of `roomType` ("Small", "Medium", "Large").
    void JoinRoom(std::string_view roomType, std::string_view userId);

    template <class T>
    void SendGameplayMessage(const ClientGameplayEvent<T>& message)
    {
        SendMessage(NetworkEventType::GameplayEvent, WriteGameplayMessage(message));
    }
    // Emits `eventType` with the one text argument `json`; lost while not connected.
    void SendMessage(std::string_view eventType, const std::string& json);

    // Writes a line for each of the play's shots, catches, wins, bonuses, bets and weapon
    // changes that passes the connection, for a session's trace; none by default.
    void SetPlayTrace(std::function<void(const std::string&)> trace) { _playTrace = std::move(trace); }

    bool IsConnected() const { return _isConnected; }

    GameEventReceived GameEventReceivedEvent;
    Engine::Event<> ConnectedEvent;
    Engine::Event<> DisconnectedEvent;

private:
    void OnGameplayEvent(const Engine::SocketArguments& args);
    void Dispatch(const std::string& text);

    Engine::SocketIo* _io;
    FishServerAddress _address;
    std::function<std::string()> _edition;
    std::string _serverUri;
    std::deque<std::function<void()>> _actions;
    std::unique_ptr<Engine::SocketManager> _socketManager;
    std::unique_ptr<Engine::SocketManager> _retiredManager;
    bool _isConnected = false;
    bool _forcingDisconnect = false;
    std::function<void(const std::string&)> _playTrace;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
