#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fwd.h"
#include "engine/net/Fwd.h"
#include "engine/net/SocketIoWire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

using SocketArgument = SocketIoWire::SocketArgument;
using SocketArguments = std::vector<SocketArgument>;

// How a SocketManager connects. Times are seconds of the engine's unscaled clock.
struct SocketOptions {
    // Open at construction; otherwise only Open does.
    bool autoConnect = false;
    // After a connection ends without Close, or an attempt fails, a new attempt follows
    // after a delay of reconnectionDelay * 2^attempt (at most reconnectionDelayMax), spread
    // by +-randomizationFactor of itself.
    bool reconnection = true;
    int reconnectionAttempts = 0;  // 0: unlimited
    float reconnectionDelay = 1.0f;
    float reconnectionDelayMax = 5.0f;
    float randomizationFactor = 0.5f;
    // An attempt that has not opened the session within this time fails; and when the
    // namespace has not connected within this time of Open (or of a lost connection), no
    // further attempt follows: the error notice says "timeout".
    float timeout = 20.0f;
    // Long-polling opens the session; then a WebSocket is probed and, when it answers, taken.
    bool upgrade = true;
};

enum class SocketTransport { None, Polling, WebSocket };

// What one manager that is not closed has in flight, for tests that wait for a server's
// answers between frames (SocketIo::Flows).
struct SocketFlow {
    std::string uri;       // origin and path, without the query
    std::string sessionId; // the Engine.IO session; empty while the handshake runs
    SocketTransport transport = SocketTransport::None;
    // Packets handed to a transport in this session (not the probe and the upgrade).
    std::uint64_t packetsSent = 0;
    bool pollRunning = false; // a long-polling request is out
    bool opening = false;     // the handshake has not been answered
    // A WebSocket is being opened or probed and the server has not answered yet.
    bool upgrading = false;
    bool pausing = false; // the polling pauses for the WebSocket: the running poll is to end
    bool unread = false;  // something came that the next Pump delivers
};

namespace Detail {
struct SocketHub;
struct SocketCore;
} // namespace Detail

// The engine's Socket.IO service. Pump, once per frame in the Transport stage, moves every
// manager on and delivers its notices; nothing reaches a handler at any other time except the
// "disconnect" raised inside SocketManager::Close. All I/O is non-blocking on the thread that
// pumps (long-polling through the NetManager's transfers, WebSocket frames on Beast), so no
// handler ever runs on another thread.
class SocketIo {
public:
    // `random` spreads the reconnection delays; `time` is the clock of every timer.
    SocketIo(NetManager& net, const Time& time, std::function<IRandom&()> random);
    ~SocketIo();
    SocketIo(const SocketIo&) = delete;
    SocketIo& operator=(const SocketIo&) = delete;

    void Pump();
    // Waits up to `milliseconds` of real time for network activity of a manager (for tests
    // and loops with nothing else to do); returns at once when some is waiting.
    void WaitForActivity(int milliseconds);
    // The managers that are not closed, with what each has in flight.
    std::vector<SocketFlow> Flows() const;
    // Runs the WebSocket I/O for up to `milliseconds` of real time (what was sent leaves, what
    // comes waits in the connection) without delivering anything; false, at once, when no
    // WebSocket was ever opened.
    bool RunWire(int milliseconds);

private:
    friend class SocketManager;
    friend struct SocketTestAccess;

    // For frames that begin once nothing is in flight (tests): takes in what the WebSockets
    // have received and, from this first call on, every Pump delivers WebSocket messages only
    // up to the last mark. An answer to what a frame sends then waits for the next frame even
    // when it comes before that frame's Pump, so that no frame count follows how fast the
    // server answers.
    void MarkArrivals();

    std::shared_ptr<Detail::SocketHub> _hub;
};

// The default namespace of a connection: its notices and its emits.
class Socket {
public:
    // "connect": the server accepted the namespace (also after each reconnection).
    Event<>& OnConnect();
    // "disconnect", with its reason ("io server disconnect", "transport close", "transport
    // error", "ping timeout", "forced close"). Raised once per connect.
    Event<const std::string&>& OnDisconnect();
    // The error notice: an attempt that failed or timed out, or an error packet of the server.
    // The text is a description, or the error packet's JSON.
    Event<const std::string&>& OnError();
    // The event `name` with its arguments as they came.
    Event<const SocketArguments&>& On(std::string_view name);

    bool IsConnected() const;
    // Sends the event `name` with one string argument. Dropped while not connected.
    void Emit(std::string_view name, std::string_view argument);

private:
    friend class SocketManager;
    explicit Socket(Detail::SocketCore* core) : _core(core) {}
    Detail::SocketCore* _core;
};

// One connection to a Socket.IO server (Engine.IO revision 3) at a URI such as
// "https://host:8080/socket.io/". Destroying it closes the connection without notices.
class SocketManager {
public:
    SocketManager(SocketIo& io, std::string uri, SocketOptions options = {});
    ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    // Starts connecting; a no-op while opening, open or waiting to reconnect.
    void Open();
    // Ends the connection and any reconnection. A connected socket raises "disconnect"
    // ("forced close") inside this call.
    void Close();

    Socket& DefaultSocket() { return _socket; }
    const std::string& Uri() const;
    SocketTransport Transport() const;
    // Attempts made since the last successful one.
    int ReconnectAttempts() const;

private:
    std::shared_ptr<Detail::SocketCore> _core;
    Socket _socket;
};

} // namespace Engine
