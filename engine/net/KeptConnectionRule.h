#pragma once

// Internal to the transport (see NetManager): how old a kept connection each request may take,
// and what the transfer thread notes of each server for it.

#include "engine/core/Log.h"
#include "engine/net/NetManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Detail {

// The kept-connection rule. libcurl owns its connections, the order it hands them out in and how
// long each has stood idle (from the end of its last transfer, on its own clock). A request safe
// to repeat (GET, HEAD) may take one as old as the server keeps them open, by its
// "Keep-Alive: timeout=N" where it gave one, else up to a long limit; one not safe to send twice
// only one well inside the server's timeout (half of it, and two seconds less at the least; see
// KeptConnectionIdleLimit). Where the server states none, the longest a kept connection to it
// was seen to stand idle and open (found so by its socket, or carrying a request to its answer
// after it) stands for its timeout, one second before any was seen; and a close of an idle
// connection the server was seen making (by the socket, by libcurl's check of it, or under a
// request) holds what the client reckons under that idle time, stated or not, until one is seen
// open longer.
// libcurl 7.88 applies the idle limit (CURLOPT_MAXAGE_CONN) of the transfer that looks for a
// connection to every idle connection of its share: once a second to all of them
// (prune_dead_connections, lib/url.c), and to each of the server's it meets as it looks for one
// (ConnectionExists, lib/url.c), closing those idle longer; and it takes the first idle one left
// of the server's, in the order it made them (bundle_add_conn appends, lib/conncache.c). So the
// requests to one server share one ConnectionShare and every one of them gives libcurl the
// reads' limit: no request's limit closes a connection a read would take. A request not safe to
// send twice goes to libcurl for a kept connection only when the one libcurl will offer stands
// inside its own limit (CurlSockets::NextTaken), and else asks for a new one
// (CURLOPT_FRESH_CONNECT). libcurl cannot be made to offer it a younger idle connection behind an
// older one without closing the older: a shorter idle limit of its own closes each it meets
// (conn_maxage via extract_if_dead, lib/url.c), and refusing one before the send ends the
// transfer early, which closes that connection (multi_done, lib/multi.c); so then it takes a new
// one, and the older stays for the reads. Just before a request is sent over a kept connection libcurl took,
// the connection's socket and OpenSSL's buffer of it are asked whether they have anything to read
// (see OnBeforeSend): one the server closed or sent bytes on that no request asked for carries
// nothing, nor one (taken unforeseen) too old for a request not safe to send twice. What libcurl
// cannot tell is noted per server (ServerNotes): the Keep-Alive it states (under the server the
// answer came from, after any redirect), how long it was seen keeping an idle connection and the
// shortest idle time it was seen closing one at, and whether it was lately seen closing a kept
// connection young.
constexpr double KEPT_CONNECTION_IDLE_SECONDS = 118.0;
constexpr double KEPT_CONNECTION_IDLE_SECONDS_SEND_ONCE = 1.0;
constexpr double SEND_ONCE_MARGIN_SECONDS = 2.0;
// How long, in seconds of real time from the latest young close seen, requests not safe to send
// twice to that server are held to it, at the most: one keep-alive of the server's (as stated,
// else as seen kept) where it is shorter. Every connection idle at the close is closed or taken
// again within one keep-alive, and what the close told of the server's keep-alive stays (see
// ServerNotes::ClosedAt).
constexpr double YOUNG_CLOSE_SECONDS = 60.0;

// The whole seconds a kept connection may have stood idle and still carry a request not safe to
// send twice, while a young close at `idleSeconds` holds: as if the server stated that as its
// keep-alive (0: a new connection).
inline long YoungCloseLimit(double idleSeconds) { return KeptConnectionIdleLimit(idleSeconds, true, std::nullopt); }

// "timeout=N" of a Keep-Alive header ("timeout=5, max=100"): how long the server keeps an
// idle connection open; nothing when it does not say.
std::optional<double> KeepAliveTimeout(std::string_view header);

// What the transfer thread knows of each server that libcurl cannot tell: the Keep-Alive timeout
// it states, the longest it was seen keeping an idle connection open (one idle that long was
// open by its socket, or carried a request to its answer), and a young close seen: a kept
// connection it closed, or sent unasked bytes on, that a request not safe to send twice could
// have taken (one idle less than their limit). Until one keep-alive of the server's (at most
// YOUNG_CLOSE_SECONDS) of real time has passed since the connection it closed young went idle,
// requests not safe to send twice to that server take a kept connection only well inside the idle time it was closed at (as if the server stated that as its keep-alive: see
// YoungCloseLimit), whatever is seen of the server meanwhile; where that leaves less than a
// second (a close met at once, or under such a request, or unasked bytes), they take new
// connections, each closed after its answer. Another young one seen meanwhile renews it, and the
// shortest idle time among them holds; it lifts by itself. The server's close of an older
// connection (its own idle close, met by a read) neither starts nor renews it. Its start and its
// end are noted for the log (which belongs to the frame thread: see TransferThread::Take).
class ServerNotes {
public:
    using Note = std::function<void(LogLevel, std::string)>;
    ServerNotes(std::function<double()> now, Note note) : _now(std::move(now)), _note(std::move(note)) {}

    double Now() const { return _now(); }

    // An answer came from `origin` (where the request ended, after any redirect); the server's
    // Keep-Alive timeout when the answer gave one.
    void Answered(const std::string& origin, std::optional<double> keepAlive)
    {
        if (!origin.empty() && keepAlive) _keepAlive[origin] = *keepAlive;
    }

    // A kept connection to `origin` that has stood idle `idleSeconds` was seen open (or carried
    // a request to its answer): the server keeps an idle connection at least that long.
    void KeptFor(const std::string& origin, double idleSeconds)
    {
        if (origin.empty()) return;
        double& seen = _keptFor[origin];
        seen = std::max(seen, idleSeconds);
        if (const auto closed = _closedAt.find(origin); closed != _closedAt.end() && idleSeconds >= closed->second) {
            _closedAt.erase(closed);
        }
    }

    // The server of `origin` closed a kept connection that had stood idle `idleSeconds` (seen by
    // its socket, by libcurl's check of it, or under a request): it keeps one less long than
    // that, whatever it states or was seen keeping before, until one is seen open longer.
    void ClosedAt(const std::string& origin, double idleSeconds)
    {
        if (origin.empty()) return;
        const auto seen = _keptFor.find(origin);
        if (seen != _keptFor.end()) seen->second = std::min(seen->second, idleSeconds);
        const auto [closed, made] = _closedAt.emplace(origin, idleSeconds);
        if (!made) closed->second = std::min(closed->second, idleSeconds);
    }

    // The whole seconds a kept connection to `origin` may have stood idle and still carry a
    // request (0: it takes a new one). A request not safe to send twice reckons the server's
    // keep-alive no longer than the shortest idle time at which it was seen closing one, and
    // while a young close holds, takes one no older than it allows.
    long IdleLimit(const std::string& origin, bool sendOnce) const
    {
        const long limit = KeepAliveLimit(origin, sendOnce);
        const auto young = _youngClose.find(origin);
        return sendOnce && young != _youngClose.end() ? std::min(limit, young->second.idleLimit) : limit;
    }

    // Whether a request not safe to send twice to `origin` is to take a new connection of its
    // own, closed after its answer: a young close holds that leaves it no kept connection.
    bool YoungCloseHolds(const std::string& origin)
    {
        LiftExpired();
        const auto young = _youngClose.find(origin);
        return young != _youngClose.end() && young->second.idleLimit < 1;
    }

    // How a kept connection was seen given up by its server: found closed before anything was
    // sent on it (by its socket, by libcurl's check of it, or as a request was to go over it),
    // found with bytes no request asked for, or closed under a request before any answer.
    enum class Close { Idle, UnaskedBytes, UnderRequest };

    // A kept connection to `origin` that had stood idle `idleSeconds` was seen given up (`how`),
    // under a request not safe to send twice or as one was to go over it (`sendOnce`). It was
    // closed young when such a request could have taken it: `sendOnce` (one did, within its
    // limit), or it was idle less than their limit. A close holds what the client reckons of the
    // server's keep-alive under `idleSeconds` (see ClosedAt); a young one tells when the server
    // ends an idle connection only when found so before any request went over it.
    void KeptConnectionClosed(const std::string& origin, double idleSeconds, bool sendOnce, Close how)
    {
        if (origin.empty()) return;
        LiftExpired();
        const bool young = sendOnce || idleSeconds < static_cast<double>(KeepAliveLimit(origin, true));
        // Reckoned before the close lowers what was seen of the server.
        const double hold = HoldSeconds(origin);
        if (how != Close::UnaskedBytes) ClosedAt(origin, idleSeconds);
        if (!young) return;
        // Until the closed connection would have been closed by the server's keep-alive anyway
        // (one keep-alive after it went idle): by then no connection idle at that close is left.
        const double now = _now();
        const double until = now - idleSeconds + hold;
        // Unasked bytes tell nothing of when the server ends a connection, nor does a close that
        // a request not safe to send twice met after it was sent (it may have acted on it).
        const bool told = how == Close::Idle || (how == Close::UnderRequest && !sendOnce);
        const long limit = told ? YoungCloseLimit(idleSeconds) : 0;
        const auto it = _youngClose.find(origin);
        if (it == _youngClose.end()) {
            _youngClose.emplace(origin, YoungClose{until, limit});
            _note(LogLevel::Info,
                  limit < 1 ? fmt::format("Connections to {}: the server closed a kept connection well before its "
                                          "keep-alive; requests not safe to repeat take new connections for {:.1f} s",
                                          origin, until - now)
                            : fmt::format("Connections to {}: the server closed a kept connection well before its "
                                          "keep-alive (idle {:.1f} s); requests not safe to repeat take one only "
                                          "idle under {} s for {:.1f} s",
                                          origin, idleSeconds, limit, until - now));
        } else {
            it->second = YoungClose{std::max(it->second.until, until), std::min(it->second.idleLimit, limit)};
            _note(LogLevel::Debug, fmt::format("Connections to {}: closed young again (idle {:.1f} s); requests not "
                                               "safe to repeat take kept connections only idle under {} s for {:.1f} s "
                                               "more",
                                               origin, idleSeconds, it->second.idleLimit, it->second.until - now));
        }
    }

    // Ends each young close whose time is up.
    void LiftExpired()
    {
        if (_youngClose.empty()) return;
        const double now = _now();
        for (auto it = _youngClose.begin(); it != _youngClose.end();) {
            if (now < it->second.until) {
                ++it;
                continue;
            }
            _note(LogLevel::Info,
                  fmt::format("Connections to {}: requests not safe to repeat take kept connections again", it->first));
            it = _youngClose.erase(it);
        }
    }

private:
    // How long a young close of `origin` holds: one keep-alive of the server's, as it states it,
    // else as long as one of its connections was seen kept idle, and YOUNG_CLOSE_SECONDS at the
    // most (and where nothing is known); a second at the least.
    double HoldSeconds(const std::string& origin) const
    {
        double keepAlive = YOUNG_CLOSE_SECONDS;
        if (const auto stated = _keepAlive.find(origin); stated != _keepAlive.end()) {
            keepAlive = stated->second;
        } else if (const auto seen = _keptFor.find(origin); seen != _keptFor.end() && seen->second > 0.0) {
            keepAlive = seen->second;
        }
        return std::clamp(keepAlive, 1.0, YOUNG_CLOSE_SECONDS);
    }

    // IdleLimit by what is known of the server's keep-alive alone, whatever young close holds.
    long KeepAliveLimit(const std::string& origin, bool sendOnce) const
    {
        const auto stated = _keepAlive.find(origin);
        const auto seen = _keptFor.find(origin);
        std::optional<double> keepAlive =
            stated == _keepAlive.end() ? std::nullopt : std::optional<double>(stated->second);
        if (const auto closed = _closedAt.find(origin); sendOnce && keepAlive && closed != _closedAt.end()) {
            keepAlive = std::min(*keepAlive, closed->second);
        }
        return KeptConnectionIdleLimit(keepAlive, sendOnce,
                                       seen == _keptFor.end() ? std::nullopt : std::optional<double>(seen->second));
    }

    std::function<double()> _now;
    Note _note;
    std::map<std::string, double> _keepAlive;
    std::map<std::string, double> _keptFor;
    std::map<std::string, double> _closedAt;   // the shortest idle time a close was seen at
    struct YoungClose {
        double until = 0.0; // on _now
        long idleLimit = 0; // for requests not safe to send twice, while it holds
    };
    std::map<std::string, YoungClose> _youngClose;
};

} // namespace Engine::Detail
