#pragma once

// The WebSocket side of the Socket.IO client: connections run on one worker thread and hand
// what they receive to the main thread through an inbox. Internal to engine/net; the Beast
// and OpenSSL details stay in WebSocketClient.cpp.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine::Detail {

// Wakes a thread that waits for network activity.
class ActivitySignal {
public:
    void Notify();
    // Waits up to `milliseconds` for a Notify since the last Reset; true when one came.
    bool Wait(int milliseconds);
    void Reset();

private:
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _raised = false;
};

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

// What one connection has received and not yet been read, in arrival order. Written by the
// worker, read by the main thread.
class WebSocketInbox {
public:
    explicit WebSocketInbox(std::shared_ptr<ActivitySignal> activity) : _activity(std::move(activity)) {}
    void Push(WebSocketEvent event);
    // Moves every waiting event to the end of `out`.
    void TakeAll(std::vector<WebSocketEvent>& out);
    bool HasEvents();

private:
    std::mutex _mutex;
    std::vector<WebSocketEvent> _events;
    std::shared_ptr<ActivitySignal> _activity;
};

class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;
    // Queues one text message; messages leave in the order given. Ignored once closing.
    virtual void Send(std::string text) = 0;
    // Ends the connection (a close frame when it is open). Nothing more is read.
    virtual void Close() = 0;
};

// Where to connect: always TLS with the peer's certificate verified for `host`.
struct WebSocketTarget {
    std::string host;
    std::string port;
    // Path and query of the upgrade request.
    std::string target;
    // A CA file trusted besides the system's; empty for the system's alone.
    std::string caFile;
};

// One worker thread that runs every connection made through it. Destroying it stops them.
class WebSocketWorker {
public:
    WebSocketWorker();
    ~WebSocketWorker();
    WebSocketWorker(const WebSocketWorker&) = delete;
    WebSocketWorker& operator=(const WebSocketWorker&) = delete;

    // Starts connecting; the inbox gets Open, then the messages, then Closed.
    std::shared_ptr<WebSocketConnection> Connect(WebSocketTarget target, std::shared_ptr<WebSocketInbox> inbox);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Detail
