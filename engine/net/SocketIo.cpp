/*
 * Speaks Socket.IO over an Engine.IO session that begins with HTTP long-polling and may move to a
 * WebSocket. SocketManager and Socket are thin fronts of a SocketCore, the state machine of one
 * connection, and SocketIo pumps all cores through a shared hub. Input waits in two queues,
 * polling answers in `finished` and WebSocket events in an inbox, until Pump turns it into packets
 * and events. Output passes through writeBuffer to whichever transport is current. Each reset
 * raises `session`, by which code that has just run a handler learns whether its session is still
 * there.
 */
#include "engine/net/SocketIo.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetManager.h"
#include "engine/net/SocketIoUri.h"
#include "engine/net/WebSocketClient.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>

namespace Engine {

namespace Wire = SocketIoWire;

namespace {

// Infinity lets a timer be off without a flag: `now >= NEVER` is false for every finite time.
constexpr double NEVER = std::numeric_limits<double>::infinity();

} // namespace

namespace Detail {

// State shared by SocketIo and all its cores. The cores own the hub and the hub only watches them
// through weak pointers; owning both ways would keep them alive for ever. The manager and the
// clock are held by reference and must outlive it.
struct SocketHub {
    SocketHub(NetManager& netManager, const Time& clock, std::function<IRandom&()> randomSource)
        : net(netManager), time(clock), random(std::move(randomSource))
    {
    }

    double Now() const { return time.RealtimeSinceStartup(); }

    // Made by the first WebSocket probe. Until then `loop` is null, which Pump, MarkArrivals and
    // RunWire test for.
    WebSocketLoop& Loop()
    {
        if (!loop) {
            loop = std::make_unique<WebSocketLoop>();
        }
        return *loop;
    }

    NetManager& net;
    const Time& time;
    std::function<IRandom&()> random;
    std::vector<std::weak_ptr<SocketCore>> managers;
    // Close packets still on their way after their manager closed.
    std::vector<WebRequest> lingering;
    std::unique_ptr<WebSocketLoop> loop;
    // Set by the first MarkArrivals: Pump delivers WebSocket messages only up to the marks.
    bool markedDelivery = false;
    // Within Pump: what the handlers emit over a WebSocket waits in its manager's write buffer
    // and leaves at the end of Pump, all of a manager's packets in one write, so that a burst of
    // answers costs the server one read instead of one each.
    bool pumping = false;
};

// A finished polling request, kept until the next Pump reads it.
struct PollingResult {
    // Each kind has one request slot in SocketCore, found by RequestOf, so at most one request of
    // a kind runs in a session.
    enum class Kind { Handshake, Poll, Post };
    Kind kind = Kind::Poll;
    bool ok = false;
    std::string body;   // the answer when ok, else what went wrong
};

// One connection with its retries, owned by its SocketManager; request callbacks hold it weakly. A
// transport other than None goes with an open session, and `connected` (the namespace answered)
// comes later than State::Open (the handshake answered).
struct SocketCore : std::enable_shared_from_this<SocketCore> {
    // Waiting for the next retry is no state of its own: it is Closed with `reconnecting` set and
    // a finite reconnectAt.
    enum class State { Closed, Opening, Open };
    // The WebSocket of the current session, from the probe to its use.
    enum class WsState { None, Connecting, Probing, Pausing, Active };

    std::shared_ptr<SocketHub> hub;  // first: outlives every member below
    std::string uri;
    ParsedUri parsed;
    SocketOptions options;

    State state = State::Closed;
    bool destroyed = false;
    // Set by Close, by a disconnect from the server and by giving up on the namespace; the next
    // Open clears it.
    bool skipReconnect = false;
    bool reconnecting = false;
    double reconnectAt = NEVER;
    // Retries scheduled since a session last opened. It sets the backoff and is held against
    // reconnectionAttempts.
    int attempts = 0;
    // Bounds a single attempt, up to its handshake answer; connectDeadline bounds the whole
    // series.
    double openDeadline = NEVER;
    // When the attempts that follow Open, or a lost connection, give up unless the namespace
    // has connected.
    double connectDeadline = NEVER;
    // Counts sessions (attempts) so that code running after a notice can tell whether the
    // session it worked on is still the current one.
    std::uint64_t session = 0;
    // Not reset with the session; together with `session` it makes each polling URL differ from
    // the ones before.
    std::uint64_t serial = 0;

    // The Engine.IO session.
    std::string sid;
    SocketTransport transport = SocketTransport::None;
    double pingInterval = 0.0;
    double pingTimeout = 0.0;
    // NEVER also while a ping waits for its pong, so no second ping goes out meanwhile.
    double nextPingAt = NEVER;
    // The session ends as "ping timeout" when this passes; every Engine.IO packet received moves
    // it on.
    double heartbeatDeadline = NEVER;
    WebRequest handshake;
    WebRequest poll;
    WebRequest post;
    std::vector<std::string> writeBuffer;  // encoded packets not yet handed to a transport
    // Packets of the session handed to a transport (a post or a WebSocket frame), but not the
    // probe and the upgrade: what the server counts as received once they have come.
    std::uint64_t packetsSent = 0;
    // Filled by the Completed handlers, which run in NetManager::Pump, and emptied by ReadPolling
    // in the core's own Pump.
    std::vector<PollingResult> finished;
    WsState wsState = WsState::None;
    std::shared_ptr<WebSocketConnection> ws;
    std::shared_ptr<WebSocketInbox> wsInbox;
    // What SocketIo::MarkArrivals found in the inbox and Pump has not yet delivered; an inbox
    // made after the mark has nothing marked.
    std::weak_ptr<WebSocketInbox> markedInbox;
    // Counts events from the front of markedInbox.
    std::size_t marked = 0;

    // The default namespace.
    bool connected = false;
    Event<> onConnect;
    Event<const std::string&> onDisconnect;
    Event<const std::string&> onError;
    // std::less<> allows a lookup by string_view without building a string. Map entries stay in
    // place when others are added, so the references that Socket::On gives out remain valid.
    std::map<std::string, Event<const SocketArguments&>, std::less<>> events;

    double Now() const { return hub->Now(); }

    // ---- requests -----------------------------------------------------------------------

    std::string PollingUrl(bool withSid)
    {
        // The seventh URL of a core, made in session 2, carries t=2-7.
        std::string url = parsed.origin + parsed.path + "?EIO=3&transport=polling&t=" + std::to_string(session) + "-" +
                          std::to_string(++serial) + "&b64=1";
        if (withSid) {
            url += "&sid=" + EscapeQueryValue(sid);
        }
        return url;
    }

    // Sends the request and arranges for its outcome to be queued in `finished`. Nothing is acted
    // on in the callback, so all handlers of this socket run from the core's Pump. The caller must
    // store the returned request in the slot of `kind`, because the callback looks for it there.
    WebRequest SendRequest(PollingResult::Kind kind, HttpRequest request)
    {
        WebRequest r = hub->net.Send(std::move(request));
        // The callback lives in the request and the request in the core, so a strong pointer here
        // would be a cycle that keeps both alive.
        std::weak_ptr<SocketCore> weak = weak_from_this();
        const std::uint64_t forSession = session;
        // Subscribing after Send misses nothing: even a request that failed at once has its event
        // raised by a later NetManager::Pump.
        r.Completed() += [weak, kind, forSession] {
            auto self = weak.lock();
            if (!self || self->session != forSession) {
                return;
            }
            WebRequest& done = self->RequestOf(kind);
            PollingResult result;
            result.kind = kind;
            // Any status but 200 is a failure: a 204 without an error text becomes "HTTP 204".
            if (done.IsNetworkError() || done.ResponseCode() != 200) {
                result.body = done.Error().empty() ? "HTTP " + std::to_string(done.ResponseCode()) : done.Error();
            } else {
                result.ok = true;
                result.body = std::string(done.Text());
            }
            // Frees the slot, which StartPoll, Flush and FinishUpgradeWhenPaused test with
            // Valid(). The text and the error are copied out above, before the request goes.
            done.Dispose();
            self->finished.push_back(std::move(result));
        };
        return r;
    }

    WebRequest& RequestOf(PollingResult::Kind kind)
    {
        switch (kind) {
        case PollingResult::Kind::Handshake: return handshake;
        case PollingResult::Kind::Poll: return poll;
        case PollingResult::Kind::Post: break;
        }
        return post;
    }

    // ---- opening and closing ------------------------------------------------------------

    void Open()
    {
        // A second Open while a session opens or is open does nothing.
        if (destroyed || state != State::Closed) {
            return;
        }
        skipReconnect = false;
        if (reconnecting) {
            // The waiting attempt starts now.
            reconnectAt = Now();
            // RunTimers starts it in the next Pump; the retry count and connectDeadline carry on
            // unchanged.
            return;
        }
        // Set here and not in StartAttempt, so that all retries that follow share one time limit
        // instead of renewing it.
        connectDeadline = Now() + options.timeout;
        StartAttempt();
    }

    void StartAttempt()
    {
        // Must come first: it also clears openDeadline and `finished`, which are filled below.
        ResetSession();
        state = State::Opening;
        reconnectAt = NEVER;
        openDeadline = Now() + options.timeout;
        if (!parsed.valid) {
            // Fails at the next Pump like a refused connection.
            PollingResult bad;
            bad.kind = PollingResult::Kind::Handshake;
            bad.body = "invalid URI " + uri;
            finished.push_back(std::move(bad));
            return;
        }
        HttpRequest request;
        request.url = PollingUrl(false);
        handshake = SendRequest(PollingResult::Kind::Handshake, std::move(request));
    }

    // Drops everything of the current session without a notice.
    void ResetSession()
    {
        // Raised before anything is disposed, so that a callback of the old session finds another
        // number and drops its result.
        ++session;
        handshake.Dispose();
        poll.Dispose();
        post.Dispose();
        if (ws) {
            ws->Close();
        }
        ws.reset();
        wsInbox.reset();
        wsState = WsState::None;
        writeBuffer.clear();
        packetsSent = 0;
        // ReadPolling has already moved the result it is working on out of this queue, so clearing
        // it in the middle of a handler is harmless to that result.
        finished.clear();
        sid.clear();
        transport = SocketTransport::None;
        nextPingAt = NEVER;
        heartbeatDeadline = NEVER;
        openDeadline = NEVER;
    }

    // Tells the server that the session ends (a close packet), without waiting for it.
    void SendClosePacket()
    {
        const std::string packet = Wire::EncodePacket(Wire::EnginePacketType::Close);
        if (transport == SocketTransport::WebSocket && ws) {
            // What the handlers of this Pump emitted leaves first.
            writeBuffer.push_back(packet);
            // Counts the buffered packets and the close packet in one go: 2 waiting packets add 3.
            packetsSent += writeBuffer.size();
            ws->SendAll(std::move(writeBuffer));
            // A moved-from vector has no specified content, so it is emptied explicitly.
            writeBuffer.clear();
            return;
        }
        ++packetsSent;
        if (transport == SocketTransport::Polling && parsed.valid) {
            HttpRequest request;
            request.url = PollingUrl(true);
            request.method = HttpMethod::Post;
            request.headers = {{"Content-Type", "text/plain;charset=UTF-8"}};
            request.body = Wire::EncodePayload({packet});
            // Kept by the hub and not in `post`: callers reset the session right after, which
            // would dispose the request before it reached the server. It also does not wait for a
            // post that is still running.
            hub->lingering.push_back(hub->net.Send(std::move(request)));
        }
    }

    void Close()
    {
        skipReconnect = true;
        reconnecting = false;
        reconnectAt = NEVER;
        connectDeadline = NEVER;
        attempts = 0;
        // The close packet needs the sid and the transport, so it goes out before ResetSession
        // clears them.
        if (state == State::Open) {
            SendClosePacket();
        }
        state = State::Closed;
        ResetSession();
        // The notice comes last, with the core closed and clean: a handler may call Open, and
        // nothing after it would undo the new attempt.
        if (connected) {
            connected = false;
            Raise(onDisconnect, std::string("forced close"));
        }
    }

    // The open session ended without Close: "disconnect" for a connected socket, then a new
    // attempt unless reconnection is off or the handler closed the manager.
    void EndSession(const std::string& reason, bool sendClose)
    {
        if (sendClose) {
            SendClosePacket();
        }
        state = State::Closed;
        ResetSession();
        // Read after the reset, which raises the number. If the handler below calls Close or Open,
        // the number or the state no longer matches and no retry is scheduled over it.
        const std::uint64_t ended = session;
        if (connected) {
            connected = false;
            // Losing a connected socket opens a new time window; a session that never connected
            // goes on under the limit already running.
            connectDeadline = Now() + options.timeout;
            Raise(onDisconnect, reason);
        }
        if (!destroyed && session == ended && state == State::Closed) {
            MaybeReconnect(false);
        }
    }

    // An attempt that did not open a session.
    void AttemptFailed(const std::string& error)
    {
        // Reset before the notice, as in EndSession, and with the same check afterwards, since the
        // handler may open, close or destroy the manager.
        state = State::Closed;
        ResetSession();
        const std::uint64_t failed = session;
        Log::Warning("Socket.IO connection to {} failed: {}", parsed.valid ? parsed.origin : uri, error);
        Raise(onError, error);
        if (!destroyed && session == failed && state == State::Closed) {
            MaybeReconnect(true);
        }
    }

    // `notified`: the failure that ended the attempt has raised the error notice already.
    void MaybeReconnect(bool notified)
    {
        if (!options.reconnection || skipReconnect) {
            reconnecting = false;
            return;
        }
        // 0 or less means no limit. With 3, calls that find `attempts` at 0, 1 and 2 schedule a
        // retry and the next one gives up.
        if (options.reconnectionAttempts > 0 && attempts >= options.reconnectionAttempts) {
            Log::Warning("Socket.IO gave up reconnecting to {} after {} attempts", parsed.origin, attempts);
            reconnecting = false;
            return;
        }
        if (Now() >= connectDeadline) {
            // Sessions that open and end again without a connect would go on for ever.
            return GiveUpConnecting(notified);
        }
        reconnecting = true;
        // The delay is worked out before the count goes up, so the first retry waits the undoubled
        // base delay.
        reconnectAt = Now() + BackoffDelay();
        ++attempts;
    }

    // The namespace did not connect within the time of Open (or of the lost connection): no
    // further attempt follows. `notified`: the error notice has been raised already.
    void GiveUpConnecting(bool notified)
    {
        Log::Warning("Socket.IO gave up connecting to {}: not connected within {} s", parsed.origin, options.timeout);
        reconnecting = false;
        connectDeadline = NEVER;
        if (!notified) Raise(onError, std::string("timeout"));
    }

    // The delay before the next attempt: the base delay doubled per attempt, moved by up to
    // randomizationFactor of itself up or down, at most reconnectionDelayMax.
    double BackoffDelay()
    {
        // A base of 1 s with 3 attempts behind it gives 8 s. The exponent stops at 30, which keeps
        // the power finite however long retries go on.
        double delay = options.reconnectionDelay * std::pow(2.0, std::min(attempts, 30));
        const double factor = std::clamp(static_cast<double>(options.randomizationFactor), 0.0, 1.0);
        if (factor > 0.0) {
            // One random draw sets both size and direction. For a delay of 4 s and a factor of
            // 0.5, r = 0.25 gives a deviation of 0.5 s, and the digit 2 is even, so 3.5 s; r =
            // 0.75 gives 1.5 s, and 7 is odd, so 5.5 s.
            const double r = std::clamp(static_cast<double>(hub->random().Value()), 0.0, 1.0);
            const double deviation = std::floor(r * factor * delay * 1000.0) / 1000.0;
            const bool down = (static_cast<int>(std::floor(r * 10.0)) & 1) == 0;
            delay = down ? delay - deviation : delay + deviation;
        }
        // The cap comes after the random shift, so no wait exceeds the maximum.
        return std::clamp(delay, 0.0, static_cast<double>(options.reconnectionDelayMax));
    }

    // ---- notices ------------------------------------------------------------------------

    template <class E, class... A>
    void Raise(const E& event, const A&... args)
    {
        // The handler may close or destroy the manager: keep the core alive meanwhile.
        std::shared_ptr<SocketCore> keep = shared_from_this();
        event.Raise(args...);
    }

    // ---- the per-frame work -------------------------------------------------------------

    void Pump()
    {
        // Input is read before the timers, so a packet that came by this frame moves the heartbeat
        // deadline before RunTimers judges it. Flush comes last and takes along what the handlers
        // and the ping produced.
        std::shared_ptr<SocketCore> keep = shared_from_this();
        ReadPolling();
        ReadWebSocket();
        RunTimers();
        Flush();
    }

    // A retry that is due counts as input: no network event would announce it, and a caller
    // sleeping on the network would miss it.
    bool HasWaitingInput()
    {
        return !finished.empty() || (wsInbox && wsInbox->HasEvents()) ||
               (reconnecting && Now() >= reconnectAt);
    }

    void ReadPolling()
    {
        while (!finished.empty() && !destroyed) {
            // Moved out and erased before it is handled: the handlers may reset the session, which
            // clears `finished`, and a reference into it would dangle.
            PollingResult result = std::move(finished.front());
            finished.erase(finished.begin());
            switch (result.kind) {
            case PollingResult::Kind::Handshake: OnHandshake(result); break;
            case PollingResult::Kind::Poll: OnPoll(result); break;
            case PollingResult::Kind::Post: OnPost(result); break;
            }
        }
    }

    void OnHandshake(const PollingResult& result)
    {
        if (state != State::Opening) {
            return;
        }
        if (!result.ok) {
            return AttemptFailed(result.body);
        }
        auto packets = Wire::DecodePayload(result.body);
        // The first packet must be the open packet, since it alone brings the sid and the ping
        // times that everything below needs.
        if (!packets || packets->empty() || packets->front().type != Wire::EnginePacketType::Open) {
            return AttemptFailed("the server's first answer is no open packet");
        }
        auto opened = Wire::DecodeHandshake(packets->front().data);
        if (!opened) {
            return AttemptFailed("bad open packet: " + opened.ErrorMessage());
        }
        sid = opened->sid;
        // The server states milliseconds: 25000 becomes 25.0 s.
        pingInterval = static_cast<double>(opened->pingInterval) / 1000.0;
        pingTimeout = static_cast<double>(opened->pingTimeout) / 1000.0;
        state = State::Open;
        transport = SocketTransport::Polling;
        openDeadline = NEVER;
        reconnecting = false;
        // The backoff starts afresh, but connectDeadline stays in force until the namespace
        // connects.
        attempts = 0;
        nextPingAt = Now() + pingInterval;
        // With an interval of 25 s and a timeout of 5 s, the first ping is due after 25 s and
        // silence ends the session after 30 s.
        heartbeatDeadline = Now() + pingInterval + pingTimeout;
        const bool websocket = std::find(opened->upgrades.begin(), opened->upgrades.end(), "websocket") != opened->upgrades.end();
        const std::uint64_t current = session;
        StartPoll();
        if (options.upgrade && websocket) {
            StartProbe();
        }
        // The same answer may carry further packets behind the open packet. A handler of one of
        // them can end the session, and the rest then belongs to nothing.
        for (std::size_t i = 1; i < packets->size() && session == current && !destroyed; ++i) {
            OnEnginePacket(packets.Value()[i]);
        }
    }

    void StartPoll()
    {
        // One poll at a time, and none while pausing: the upgrade waits for the polls to run out.
        if (state != State::Open || transport != SocketTransport::Polling || poll.Valid() || wsState == WsState::Pausing) {
            return;
        }
        HttpRequest request;
        request.url = PollingUrl(true);
        poll = SendRequest(PollingResult::Kind::Poll, std::move(request));
    }

    void OnPoll(const PollingResult& result)
    {
        if (state != State::Open) {
            return;
        }
        if (!result.ok) {
            // The server did not answer properly, so no close packet is tried; an answer that came
            // but cannot be read, below, does send one, as the server still holds the session.
            return EndSession("transport error", false);
        }
        auto packets = Wire::DecodePayload(result.body);
        if (!packets) {
            Log::Error("Socket.IO polling answer from {} cannot be read: {}", parsed.origin, packets.ErrorMessage());
            return EndSession("transport error", true);
        }
        const std::uint64_t current = session;
        for (const Wire::EnginePacket& packet : packets.Value()) {
            OnEnginePacket(packet);
            // Returning here also keeps an ended session from starting another poll.
            if (session != current || destroyed) {
                return;
            }
        }
        // The next poll starts only after the packets of this one are handled, which keeps them in
        // order.
        if (wsState == WsState::Pausing) {
            FinishUpgradeWhenPaused();
        } else {
            StartPoll();
        }
    }

    void OnPost(const PollingResult& result)
    {
        if (state != State::Open) {
            return;
        }
        if (!result.ok) {
            return EndSession("transport error", false);
        }
        // This may have been the last request the upgrade was waiting for.
        if (wsState == WsState::Pausing) {
            FinishUpgradeWhenPaused();
        }
    }

    void Flush()
    {
        if (state != State::Open || writeBuffer.empty()) {
            return;
        }
        if (transport == SocketTransport::WebSocket) {
            if (hub->pumping) {
                // SocketIo::Pump flushes again once it has cleared `pumping`, so the packets leave
                // in the same frame.
                return;
            }
            packetsSent += writeBuffer.size();
            ws->SendAll(std::move(writeBuffer));
            writeBuffer.clear();
            return;
        }
        // One post at a time keeps packets in order. Those emitted while one runs, or while
        // pausing, gather in the buffer: three of them later leave as a single payload.
        if (transport != SocketTransport::Polling || post.Valid() || wsState == WsState::Pausing) {
            return;
        }
        HttpRequest request;
        request.url = PollingUrl(true);
        request.method = HttpMethod::Post;
        request.headers = {{"Content-Type", "text/plain;charset=UTF-8"}};
        request.body = Wire::EncodePayload(writeBuffer);
        packetsSent += writeBuffer.size();
        writeBuffer.clear();
        post = SendRequest(PollingResult::Kind::Post, std::move(request));
    }

    void Send(std::string packet)
    {
        // Packets for a session that is not open are dropped, not kept for the next one.
        if (state != State::Open) {
            return;
        }
        // The direct way is open only with an empty buffer; otherwise this packet would overtake
        // the ones waiting there.
        if (transport == SocketTransport::WebSocket && writeBuffer.empty() && !hub->pumping) {
            ++packetsSent;
            ws->Send(std::move(packet));
            return;
        }
        writeBuffer.push_back(std::move(packet));
        Flush();
    }

    // ---- the WebSocket upgrade ----------------------------------------------------------

    void StartProbe()
    {
        if (!parsed.tls) {
            // Only TLS WebSockets are made; a plain server keeps long-polling.
            return;
        }
        // A new inbox for each probe, so events of an earlier connection cannot mix with those of
        // this one.
        wsInbox = std::make_shared<WebSocketInbox>();
        WebSocketTarget target;
        target.host = parsed.host;
        target.port = std::to_string(parsed.port);
        // The sid ties the WebSocket to the session that polling has already opened.
        target.target = parsed.path + "?EIO=3&transport=websocket&sid=" + EscapeQueryValue(sid);
        target.caFile = hub->net.CaFile();
        ws = hub->Loop().Connect(std::move(target), wsInbox);
        wsState = WsState::Connecting;
    }

    // The probe failed: the session goes on over long-polling.
    void AbandonProbe(const std::string& why)
    {
        Log::Debug("Socket.IO stays on long-polling with {}: {}", parsed.origin, why);
        // Noted before the state is cleared. Pausing holds back polls and posts, so both must be
        // started again, and StartPoll and Flush refuse to work until wsState has left Pausing.
        const bool wasPausing = wsState == WsState::Pausing;
        if (ws) {
            ws->Close();
        }
        ws.reset();
        wsInbox.reset();
        wsState = WsState::None;
        if (wasPausing) {
            StartPoll();
            Flush();
        }
    }

    // Once no polling request runs, the WebSocket takes over ("5"), with what was buffered.
    void FinishUpgradeWhenPaused()
    {
        // Called when the probe is answered and after each poll or post; only the call that finds
        // both slots free goes on.
        if (wsState != WsState::Pausing || poll.Valid() || post.Valid()) {
            return;
        }
        // The upgrade packet must be the first after the probe, so it is sent directly, ahead of
        // the buffer. The transport changes before Flush, which would otherwise have sent the
        // buffer by polling.
        ws->Send(Wire::EncodePacket(Wire::EnginePacketType::Upgrade));
        wsState = WsState::Active;
        transport = SocketTransport::WebSocket;
        Flush();
    }

    void ReadWebSocket()
    {
        if (!wsInbox) {
            return;
        }
        std::vector<WebSocketEvent> received;
        if (hub->markedDelivery) {
            // Comparing through the weak pointer means that a new inbox never passes for the
            // marked one, even at the same address.
            const std::size_t count = markedInbox.lock() == wsInbox ? marked : 0;
            wsInbox->Take(count, received);
            // What was delivered is used up: a second Pump before the next mark brings nothing
            // new.
            marked -= std::min(count, received.size());
        } else {
            wsInbox->TakeAll(received);
        }
        const std::uint64_t current = session;
        for (WebSocketEvent& e : received) {
            // An abandoned probe drops the inbox without raising `session`, so both are tested.
            if (session != current || destroyed || !wsInbox) {
                return;
            }
            // Asked for each event, because the state can change within one batch: the probe
            // answer may come together with the close that follows it.
            if (wsState == WsState::Active) {
                OnActiveWebSocket(e);
            } else {
                OnProbe(e);
            }
        }
    }

    // Drives the probe: on opening it sends a ping with "probe" and waits for a pong with the same
    // text. Whatever goes wrong only abandons the probe; the polling session lives on.
    void OnProbe(const WebSocketEvent& e)
    {
        switch (e.kind) {
        case WebSocketEvent::Kind::Open:
            if (wsState == WsState::Connecting) {
                ws->Send(Wire::EncodePacket(Wire::EnginePacketType::Ping, "probe"));
                wsState = WsState::Probing;
            }
            return;
        case WebSocketEvent::Kind::Text: {
            auto packet = Wire::DecodePacket(e.text);
            if (wsState == WsState::Probing && packet && packet->type == Wire::EnginePacketType::Pong && packet->data == "probe") {
                // Stop polling: the running requests end (the server answers the poll), then
                // the upgrade is sent.
                wsState = WsState::Pausing;
                FinishUpgradeWhenPaused();
                return;
            }
            return AbandonProbe("unexpected probe answer");
        }
        case WebSocketEvent::Kind::Binary: return AbandonProbe("unexpected probe answer");
        case WebSocketEvent::Kind::Closed: return AbandonProbe(e.text);
        }
    }

    // Once the WebSocket is the transport, an unreadable or binary frame is skipped, but a close
    // ends the session, since polling has stopped and there is nothing to fall back on.
    void OnActiveWebSocket(const WebSocketEvent& e)
    {
        switch (e.kind) {
        case WebSocketEvent::Kind::Open: return;
        case WebSocketEvent::Kind::Text: {
            auto packet = Wire::DecodePacket(e.text);
            if (!packet) {
                Log::Error("Socket.IO frame from {} skipped: {}", parsed.origin, packet.ErrorMessage());
                return;
            }
            return OnEnginePacket(packet.Value());
        }
        case WebSocketEvent::Kind::Binary:
            Log::Error("Socket.IO binary frame from {} skipped", parsed.origin);
            return;
        case WebSocketEvent::Kind::Closed:
            Log::Debug("Socket.IO WebSocket to {} ended: {}", parsed.origin, e.text);
            // The connection is already gone, so no close packet is sent; `clean` only chooses the
            // reason handlers see.
            return EndSession(e.clean ? "transport close" : "transport error", false);
        }
    }

    // ---- packets ------------------------------------------------------------------------

    void OnEnginePacket(const Wire::EnginePacket& packet)
    {
        // This also replaces the shorter deadline RunTimers sets with a ping, so a server busy
        // sending messages does not time out for a late pong.
        heartbeatDeadline = Now() + pingInterval + pingTimeout;
        switch (packet.type) {
        case Wire::EnginePacketType::Close: return EndSession("transport close", false);
        // Only a pong schedules the next ping, one interval from its arrival.
        case Wire::EnginePacketType::Pong: nextPingAt = Now() + pingInterval; return;
        case Wire::EnginePacketType::Message:
            if (packet.binary) {
                Log::Error("Socket.IO binary message from {} skipped", parsed.origin);
                return;
            }
            return OnSocketPacket(packet.data);
        case Wire::EnginePacketType::Open:
        case Wire::EnginePacketType::Ping:
        case Wire::EnginePacketType::Upgrade:
        case Wire::EnginePacketType::Noop: return;
        }
    }

    void OnSocketPacket(std::string_view text)
    {
        auto decoded = Wire::DecodeSocketPacket(text);
        if (!decoded) {
            Log::Error("Socket.IO packet from {} skipped: {}", parsed.origin, decoded.ErrorMessage());
            return;
        }
        Wire::SocketPacket& p = decoded.Value();
        // Only the default namespace is served; packets for others are ignored without a log line.
        if (p.nsp != "/") {
            return;
        }
        switch (p.type) {
        case Wire::SocketPacketType::Connect:
            // A repeated connect packet raises no second event. From the first one on the time
            // limit is off, until a connected session is lost.
            if (!connected) {
                connected = true;
                connectDeadline = NEVER;
                Raise(onConnect);
            }
            return;
        case Wire::SocketPacketType::Disconnect:
            // The server ended the namespace: no reconnection follows.
            skipReconnect = true;
            // The transport is still open, so the server is sent a close packet; the flag set
            // above turns the retry in MaybeReconnect into nothing.
            return EndSession("io server disconnect", true);
        case Wire::SocketPacketType::Event: {
            if (!connected) {
                return;
            }
            // A lookup only: events that nobody subscribed to leave no entry behind.
            const auto it = events.find(p.eventName);
            if (it != events.end() && !it->second.Empty()) {
                Raise(it->second, p.arguments);
            }
            return;
        }
        case Wire::SocketPacketType::Error:
            Raise(onError, p.dataJson);
            return;
        case Wire::SocketPacketType::Ack: return;
        case Wire::SocketPacketType::BinaryEvent:
        case Wire::SocketPacketType::BinaryAck:
            Log::Error("Socket.IO binary event from {} skipped", parsed.origin);
            return;
        }
    }

    // ---- timers -------------------------------------------------------------------------

    void RunTimers()
    {
        // A handler run earlier in this Pump may have destroyed the manager.
        if (destroyed) {
            return;
        }
        const double now = Now();
        if (state == State::Opening && now >= openDeadline) {
            return AttemptFailed("timeout");
        }
        if (state == State::Open && !connected && now >= connectDeadline) {
            // A session that lives while its namespace never connects would wait for ever.
            skipReconnect = true;
            // Not left to EndSession, which would end this in silence: the socket never connected,
            // so no disconnect is due, and skipReconnect stops the rest. GiveUpConnecting raises
            // the "timeout" error instead.
            SendClosePacket();
            state = State::Closed;
            ResetSession();
            return GiveUpConnecting(false);
        }
        if (state == State::Open) {
            // Checked before the ping, so a session already given up is not pinged.
            if (now >= heartbeatDeadline) {
                return EndSession("ping timeout", false);
            }
            if (now >= nextPingAt) {
                // Wait for the pong at most pingTimeout; any packet counts as life.
                nextPingAt = NEVER;
                // Counted from when the ping really goes out: due at 25 s but sent at 27 s, with a
                // timeout of 5 s, it gives the server until 32 s.
                heartbeatDeadline = now + pingTimeout;
                Send(Wire::EncodePacket(Wire::EnginePacketType::Ping));
            }
        }
        if (state == State::Closed && reconnecting && now >= reconnectAt) {
            StartAttempt();
        }
    }
};

} // namespace Detail

// ---------------------------------------------------------------------------------------
// SocketIo

SocketIo::SocketIo(NetManager& net, const Time& time, std::function<IRandom&()> random)
    : _hub(std::make_shared<Detail::SocketHub>(net, time, std::move(random)))
{
}

// Managers may outlive this object: their cores keep the hub, but nothing pumps them any more.
SocketIo::~SocketIo() = default;

void SocketIo::Pump()
{
    if (_hub->loop) {
        // Runs first, so that what the sockets have received is in the inboxes when the cores read
        // them below.
        _hub->loop->Poll();
    }
    // Strong pointers in a list of their own: a handler may create a manager, which grows
    // `managers`, or drop one in the middle of the loop. A manager made by a handler is first
    // pumped by the next call.
    std::vector<std::shared_ptr<Detail::SocketCore>> live;
    auto& managers = _hub->managers;
    managers.erase(std::remove_if(managers.begin(), managers.end(), [](const auto& w) { return w.expired(); }), managers.end());
    for (const auto& weak : managers) {
        if (auto core = weak.lock()) {
            live.push_back(std::move(core));
        }
    }
    _hub->pumping = true;
    for (const auto& core : live) {
        // A handler of an earlier core may have destroyed this one's manager.
        if (!core->destroyed) {
            core->Pump();
        }
    }
    // Cleared before the flushes below, which would otherwise hold the WebSocket packets back
    // again.
    _hub->pumping = false;
    for (const auto& core : live) {
        if (!core->destroyed) {
            core->Flush();
        }
    }
    // Close requests are let go once done, whatever their outcome; nobody waits for it.
    auto& lingering = _hub->lingering;
    lingering.erase(std::remove_if(lingering.begin(), lingering.end(), [](const WebRequest& r) { return r.IsDone(); }),
                    lingering.end());
}

void SocketIo::WaitForActivity(int milliseconds)
{
    bool webSocket = false;
    for (const auto& weak : _hub->managers) {
        if (auto core = weak.lock()) {
            if (core->HasWaitingInput()) {
                // Something is ready already, so the caller should pump at once and not wait.
                return;
            }
            // An inbox exists only after StartProbe, which also made the loop, so the loop is
            // there whenever this is true.
            webSocket = webSocket || core->wsInbox != nullptr;
        }
    }
    NetManager& net = _hub->net;
    if (!webSocket) {
        // With polling alone, all that can arrive comes through the NetManager, and one wait there
        // covers it.
        net.WaitForActivity(milliseconds);
        return;
    }
    auto waiting = [this] {
        for (const auto& weak : _hub->managers) {
            if (auto core = weak.lock(); core && core->HasWaitingInput()) {
                return true;
            }
        }
        return false;
    };
    using Clock = std::chrono::steady_clock;
    if (net.RunningCount() > 0) {
        // Both kinds can bring something: a short look at each, then the caller pumps.
        _hub->loop->WaitUntil(Clock::now() + std::chrono::milliseconds(1));
        if (!waiting()) {
            net.WaitForActivity(1);
        }
        return;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // A wake-up may bring no core anything, so the wait resumes until input is there or the time
    // is up.
    while (!waiting() && Clock::now() < deadline) {
        _hub->loop->WaitUntil(deadline);
    }
}

std::vector<SocketFlow> SocketIo::Flows() const
{
    std::vector<SocketFlow> flows;
    for (const auto& weak : _hub->managers) {
        auto core = weak.lock();
        // Closed managers are left out, including those that wait for a retry.
        if (!core || core->destroyed || core->state == Detail::SocketCore::State::Closed) {
            continue;
        }
        SocketFlow flow;
        flow.uri = core->parsed.valid ? core->parsed.origin + core->parsed.path : core->uri;
        flow.sessionId = core->sid;
        flow.transport = core->transport;
        flow.packetsSent = core->packetsSent;
        flow.pollRunning = core->poll.Valid();
        flow.opening = core->state == Detail::SocketCore::State::Opening;
        using WsState = Detail::SocketCore::WsState;
        // A probe whose next event is already in the inbox waits for Pump and no longer for the
        // network. Counting it as upgrading would let NetSettle wait in vain, since it does not
        // pump.
        const bool answered = core->wsInbox && core->wsInbox->HasEvents();
        flow.upgrading = (core->wsState == WsState::Connecting || core->wsState == WsState::Probing) && !answered;
        flow.pausing = core->wsState == WsState::Pausing;
        flow.unread = core->HasWaitingInput();
        flows.push_back(std::move(flow));
    }
    return flows;
}

void SocketIo::MarkArrivals()
{
    // Nothing here turns this off again: from now on each Pump delivers only what a mark covers.
    _hub->markedDelivery = true;
    if (_hub->loop) {
        _hub->loop->Poll();
    }
    for (const auto& weak : _hub->managers) {
        if (auto core = weak.lock()) {
            core->markedInbox = core->wsInbox;
            // Set, not added: the inbox count already includes events left over from the previous
            // mark.
            core->marked = core->wsInbox ? core->wsInbox->Count() : 0;
        }
    }
}

bool SocketIo::RunWire(int milliseconds)
{
    if (!_hub->loop) {
        return false;
    }
    // Negative times count as 0. True means only that there was a loop to run, not that something
    // came.
    _hub->loop->WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0)));
    return true;
}

// ---------------------------------------------------------------------------------------
// Socket

Event<>& Socket::OnConnect() { return _core->onConnect; }
Event<const std::string&>& Socket::OnDisconnect() { return _core->onDisconnect; }
Event<const std::string&>& Socket::OnError() { return _core->onError; }

// Makes the event on first use. The reference stays valid as long as the core lives, across closes
// and reconnects, so one subscription is enough.
Event<const SocketArguments&>& Socket::On(std::string_view name)
{
    auto it = _core->events.find(name);
    if (it == _core->events.end()) {
        it = _core->events.try_emplace(std::string(name)).first;
    }
    return it->second;
}

bool Socket::IsConnected() const { return _core->connected; }

void Socket::Emit(std::string_view name, std::string_view argument)
{
    // Being open is not enough: until the namespace has connected, and again after it is lost,
    // events are dropped and not queued.
    if (!_core->connected) {
        Log::Debug("Socket.IO event '{}' dropped: not connected", name);
        return;
    }
    _core->Send(Wire::EncodeEventMessage(name, argument));
}

// ---------------------------------------------------------------------------------------
// SocketManager

SocketManager::SocketManager(SocketIo& io, std::string uri, SocketOptions options)
    : _core(std::make_shared<Detail::SocketCore>()), _socket(_core.get())
{
    // The hub must be in place before Open, which asks it for the time and sends through it.
    _core->hub = io._hub;
    _core->parsed = Detail::ParseUri(uri);
    _core->uri = std::move(uri);
    _core->options = options;
    // Stored weakly, so this registration does not keep the core alive; Pump sweeps out expired
    // entries.
    io._hub->managers.push_back(_core);
    if (options.autoConnect) {
        Open();
    }
}

SocketManager::~SocketManager()
{
    // A handler running right now can keep the core alive beyond this object. The flag makes the
    // loops it returns to stop, and prevents a new attempt.
    _core->destroyed = true;
    _core->skipReconnect = true;
    _core->reconnecting = false;
    if (_core->state == Detail::SocketCore::State::Open) {
        // Before the state and the session are cleared, since the packet needs the transport and
        // the sid.
        _core->SendClosePacket();
    }
    _core->state = Detail::SocketCore::State::Closed;
    _core->ResetSession();
    // Unlike Close, destruction raises no disconnect event.
    _core->connected = false;
}

void SocketManager::Open() { _core->Open(); }
void SocketManager::Close() { _core->Close(); }
const std::string& SocketManager::Uri() const { return _core->uri; }
SocketTransport SocketManager::Transport() const { return _core->transport; }
int SocketManager::ReconnectAttempts() const { return _core->attempts; }

} // namespace Engine
