#pragma once

// The WebSocket side of the Socket.IO client. Connections do their I/O without blocking on the
// thread that polls their loop (the main thread, once per frame) and leave what they receive in
// an inbox for it to read. Internal to engine/net; Beast and OpenSSL stay in WebSocketClient.cpp.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Detail {

struct WebSocketEvent {
    enum class Kind {
        Open,    // the TLS and WebSocket handshakes succeeded
        Text,    // one text message
        Binary,  // one binary message (the client has no use for it)
        Closed,  // the connection ended; `text` says why
    };
    Kind kind = Kind::Closed;
    std::string text;
    // Closed: the peer closed the connection in order (a close frame or the end of the stream).
    bool clean = false;
};

// What one connection has received and not yet been read, in arrival order.
class WebSocketInbox {
public:
    void Push(WebSocketEvent event) { _events.push_back(std::move(event)); }
    // Moves every waiting event to the end of `out`.
    void TakeAll(std::vector<WebSocketEvent>& out) { Take(_events.size(), out); }
    // Moves the first `count` waiting events (all when fewer wait) to the end of `out`.
    void Take(std::size_t count, std::vector<WebSocketEvent>& out);
    bool HasEvents() const { return !_events.empty(); }
    std::size_t Count() const { return _events.size(); }

private:
    std::vector<WebSocketEvent> _events;
};

class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;
    // Sends one text message (it starts leaving at once); messages leave in the order given.
    // Ignored once closing.
    virtual void Send(std::string text) = 0;
    // Sends the messages in order, as one write (one TLS record while they fit) when no earlier
    // write is still leaving, else with the next one.
    virtual void SendAll(std::vector<std::string> texts) = 0;
    // Ends the connection (a close frame when it is open). Nothing more is read.
    virtual void Close() = 0;
};

// Appends to `out` one text frame of `payload` as a client sends it: final, masked with the four
// bytes at `key`.
void AppendMaskedTextFrame(std::string& out, std::string_view payload, const unsigned char* key);

// Where to connect: always TLS with the peer's certificate verified for `host`.
struct WebSocketTarget {
    std::string host;
    std::string port;
    // Path and query of the upgrade request.
    std::string target;
    // A CA file trusted besides the system's; empty for the system's alone.
    std::string caFile;
};

// The loop that every connection made through it runs on. Destroying it stops them.
class WebSocketLoop {
public:
    WebSocketLoop();
    ~WebSocketLoop();
    WebSocketLoop(const WebSocketLoop&) = delete;
    WebSocketLoop& operator=(const WebSocketLoop&) = delete;

    // Starts connecting; the inbox gets Open, then the messages, then Closed.
    std::shared_ptr<WebSocketConnection> Connect(WebSocketTarget target, std::shared_ptr<WebSocketInbox> inbox);
    // Runs every step that can go on now, without waiting.
    void Poll();
    // Waits until `deadline` at most for a step to become ready, then runs what is.
    void WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Detail
