/*
 * Runs the game's socket connection and hands its messages to subscribers. Init builds the
 * server's address, Connect opens a socket manager on it, and the socket's notices set the
 * connected flag. Incoming text is only queued when it arrives; Update later parses, checks and
 * raises it, so subscribers run inside Update and not inside the socket's callback. A disconnect
 * or an error goes through ForceDisconnect, which empties that same queue. Sending bypasses the
 * queue and emits at once.
 */
#include "games/fish/shell/net/NetworkController.h"

#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"

#include <algorithm>
#include <exception>
#include <iterator>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Test::TestHelper;

namespace {
constexpr std::string_view SERVER_END_POINT = "/socket.io/";
constexpr std::string_view SECOND_EDITION = "ZORLITH_NUBREL";
// A message type is named in an error only up to this length.
constexpr std::size_t LOGGED_TYPE_LENGTH = 48;
// A traced message's data is written up to this length.
constexpr std::size_t TRACED_DATA_LENGTH = 240;

// The messages of play a trace follows: what a player does and what it costs or pays.
constexpr std::string_view TRACED_SENT[] = {"WeaponShoot", "SetPlayerBet", "SetWeaponType"};
constexpr std::string_view TRACED_RECEIVED[] = {
    "PlayerRegister", "CannonShoot", "EnergyShoot",  "IObjectWon",    "IObjectBossWon", "BonusCreate",
    "BonusDisposed",  "WonAmount",   "SetPlayerBet", "WeaponChanged", "LevelChanged",
};

template <std::size_t N>
bool Traced(const std::string_view (&types)[N], std::string_view type)
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Besides those, every bonus's play ("BombBonusAction", "FortuneWheelBonusResult", ...).
bool TracedReceived(std::string_view type)
{
    return Traced(TRACED_RECEIVED, type) || type.ends_with("BonusAction") || type.ends_with("BonusResult");
}

std::string TraceLine(std::string_view direction, std::string_view type, const Engine::JsonValue& data)
{
    // Only the dumped data is cut: 300 characters become the first 240 plus "...", while direction
    // and type stay whole.
    std::string text = data.Dump();
    if (text.size() > TRACED_DATA_LENGTH) text = text.substr(0, TRACED_DATA_LENGTH) + "...";
    return "fish " + std::string(direction) + " " + std::string(type) + " " + text;
}
} // namespace

std::string ServerDomain(const FishServerAddress& address, std::string_view edition)
{
    // Trailing slashes go first so that the port follows the host directly: a host ending in "//"
    // with port 8080 ends in ":8080".
    std::string host = address.host;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + ":" + std::to_string(edition == SECOND_EDITION ? address.nubrelPort : address.port);
}

Engine::EventHandle GameEventReceived::Add(Handler handler)
{
    // The counter is raised before use, so ids start at 1, and an id is not given out again after
    // Remove.
    const Engine::EventHandle handle{++_nextId};
    _handlers.push_back(std::make_shared<const Entry>(Entry{handle, std::move(handler)}));
    return handle;
}

bool GameEventReceived::Remove(Engine::EventHandle handle)
{
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
        if ((*it)->handle == handle) {
            _handlers.erase(it);
            return true;
        }
    }
    return false;
}

void GameEventReceived::Raise(Engine::Socket* socket, const GameEvent& event) const
{
    // A handler may call Add or Remove, which would invalidate iteration over the member vector.
    // The copied shared pointers also keep a removed entry alive while its handler is still
    // running.
    const std::vector<std::shared_ptr<const Entry>> snapshot = _handlers;
    for (const auto& entry : snapshot) entry->handler(socket, event);
}

NetworkController::NetworkController(Engine::SocketIo& io, FishServerAddress address,
                                     std::function<std::string()> edition)
    : _io(&io), _address(std::move(address)), _edition(std::move(edition))
{}

NetworkController::~NetworkController() = default;

void NetworkController::Init()
{
    _actions.clear();
    // Connect uses this text as it stands, so Init has to come first. Without an edition function
    // the edition is empty, which selects the first port.
    _serverUri = ServerDomain(_address, _edition ? _edition() : std::string()) + std::string(SERVER_END_POINT);
}

void NetworkController::Update()
{
    // Comes before the queue runs: if a queued message's handler reconnects, the manager retired
    // by that stays alive until the next Update.
    _retiredManager.reset();
    while (!_actions.empty()) {
        // The action is moved out and popped before it runs, because a handler may disconnect and
        // clear the queue; the loop then simply finds it empty. Messages queued during the loop
        // still run in this Update.
        std::function<void()> action = std::move(_actions.front());
        _actions.pop_front();
        if (action) action();
    }
}

void NetworkController::Dispose() { Disconnect(); }

void NetworkController::Connect()
{
    if (_isConnected) return;
    Engine::SocketOptions options;
    // Opening is left to the Open call below, after the handlers are attached, so no early notice
    // is missed.
    options.autoConnect = false;
    options.reconnection = true;
    // A handler of the old manager's notice may be what calls Connect: the old manager lives
    // until the next Update.
    if (_socketManager) _socketManager->Close();
    _retiredManager = std::move(_socketManager);
    _socketManager = std::make_unique<Engine::SocketManager>(*_io, _serverUri, options);
    Engine::Socket& socket = _socketManager->DefaultSocket();
    socket.OnConnect() += [this] {
        TestHelper::Log("connect", LoggingLevelType::Verbose);
        _isConnected = true;
        ConnectedEvent.Raise();
    };
    socket.OnDisconnect() += [this](const std::string&) {
        TestHelper::Log("disconnect", LoggingLevelType::Verbose);
        ForceDisconnect();
    };
    socket.OnError() += [this](const std::string& error) {
        // Dumping the error as a one-element array writes it as a quoted, escaped JSON string.
        TestHelper::Log(Engine::Log::Excerpt(Engine::JsonValue::MakeArray({Engine::JsonValue(error)}).Dump()),
                        LoggingLevelType::Error);
        ForceDisconnect();
    };
    socket.On(NetworkEventType::GameplayEvent) +=
        [this](const Engine::SocketArguments& args) { OnGameplayEvent(args); };
    _socketManager->Open();
}

void NetworkController::Disconnect()
{
    if (!_isConnected) return;
    _actions.clear();
    // The open socket reports "disconnect" inside Close, which takes the forced path.
    _socketManager->Close();
}

void NetworkController::ForceDisconnect()
{
    // Closing a socket that is still open reports "disconnect" once more, inside Close.
    if (_forcingDisconnect) return;
    _forcingDisconnect = true;
    _actions.clear();
    if (_socketManager) _socketManager->Close();
    // State is settled before the event is raised: the queue is empty and both flags are false, so
    // a DisconnectedEvent handler can call Connect and pass its guard. The event is raised even if
    // the connection was never established.
    _isConnected = false;
    _forcingDisconnect = false;
    DisconnectedEvent.Raise();
}

void NetworkController::JoinRoom(std::string_view roomType, std::string_view userId)
{
    if (!_isConnected) return;
    Engine::JsonValue request = Engine::JsonValue::MakeObject(
        {{"gameServerType", Engine::JsonValue(roomType)}, {"userId", Engine::JsonValue(userId)}});
    SendMessage(NetworkEventType::FindAndJoinRoom, request.Dump());
}

void NetworkController::SendMessage(std::string_view eventType, const std::string& json)
{
    if (!_isConnected) return;
    TestHelper::Log("SEND: " + json, LoggingLevelType::Verbose);
    if (_playTrace && eventType == NetworkEventType::GameplayEvent) {
        // The text is parsed again only for the trace. If parsing fails or a field is absent, the
        // trace line is left out and the message is still emitted.
        if (auto sent = Engine::JsonValue::Parse(json)) {
            const Engine::JsonValue* type = sent.Value().Find("type");
            const Engine::JsonValue* data = sent.Value().Find("data");
            if (type && data && type->IsString() && Traced(TRACED_SENT, type->AsString()))
                _playTrace(TraceLine("sends", type->AsString(), *data));
        }
    }
    _socketManager->DefaultSocket().Emit(eventType, json);
}

void NetworkController::OnGameplayEvent(const Engine::SocketArguments& args)
{
    if (!_isConnected || args.empty()) return;
    if (!args.front().isString) {
        TestHelper::Log("gameplayEvent skipped: its argument is not a text", LoggingLevelType::Error);
        return;
    }
    TestHelper::Log("GOT: " + args.front().text, LoggingLevelType::Verbose);
    // The lambda holds its own copy of the text, since the arguments are only borrowed for this
    // call.
    _actions.push_back([this, text = args.front().text] { Dispatch(text); });
}

void NetworkController::Dispatch(const std::string& text)
{
    // With no subscribers the text is dropped unparsed, so a malformed message is not logged
    // either.
    if (GameEventReceivedEvent.Empty()) return;
    auto event = ParseGameEvent(text);
    if (!event) {
        TestHelper::Log("gameplayEvent skipped: " + event.ErrorMessage(), LoggingLevelType::Error);
        return;
    }
    if (!event.Value().ServerType()) {
        TestHelper::Log("gameplayEvent skipped: unknown type \"" + event.Value().type.substr(0, LOGGED_TYPE_LENGTH) +
                            "\"",
                        LoggingLevelType::Error);
        return;
    }
    if (_playTrace && TracedReceived(event.Value().type))
        _playTrace(TraceLine("hears", event.Value().type, event.Value().data));
    Engine::Socket* socket = _socketManager ? &_socketManager->DefaultSocket() : nullptr;
    // The try surrounds the whole raise: when one handler throws, the subscribers after it miss
    // this message, but Update goes on to the next one.
    try {
        GameEventReceivedEvent.Raise(socket, event.Value());
    } catch (const std::exception& error) {
        TestHelper::Log("gameplayEvent " + event.Value().type + " failed in a handler: " + error.what(),
                        LoggingLevelType::Error);
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
