#pragma once

// Internal to the transport (see NetManager): the thread libcurl runs the transfers on.

#include "engine/core/Log.h"
#include "engine/net/Transfer.h"

#include <curl/curl.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine::Detail {

// Runs every transfer in libcurl's multi interface on a thread of its own, so that connecting,
// TLS handshakes and reading answers never hold up a frame. The frame thread hands transfers
// over to start or to cancel; what ended comes back, and the frame thread takes it at its next
// Pump. A transfer's last reference is always dropped on the frame thread (its completion
// handlers belong to it), so the thread hands back cancelled transfers too.
class TransferThread {
public:
    struct Ended {
        std::shared_ptr<Transfer> transfer;
        CURLcode code = CURLE_OK;
    };

    explicit TransferThread(std::function<double()> steadyClock)
        : _multi(curl_multi_init()), _context{{[this] { return SteadyNow(); }, Noter()}, Noter()},
          _steadyClock(std::move(steadyClock))
    {
        // Each pool keeps the connections of ended transfers open (up to this many), and the next
        // request of the pool with the same settings goes over one of them: no new TCP
        // connection, TLS handshake or TLS context for request after request. One the server has
        // closed meanwhile is found dead and made again.
        curl_multi_setopt(_multi, CURLMOPT_MAXCONNECTS, KEPT_CONNECTIONS);
        // The certificates are read at the first TLS handshake, on this thread: a run that
        // never makes a TLS connection (no server up, or only plain HTTP) never reads them.
        _thread = std::thread([this] { Run(); });
    }

    ~TransferThread()
    {
        {
            std::lock_guard guard(_lock);
            _stop = true;
        }
        curl_multi_wakeup(_multi);
        _thread.join();
        curl_multi_cleanup(_multi);
    }
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    void Start(std::shared_ptr<Transfer> t)
    {
        {
            std::lock_guard guard(_lock);
            _toStart.push_back(std::move(t));
        }
        curl_multi_wakeup(_multi);
    }

    // For a transfer the frame thread has ended (and marked cancelled) itself.
    void Cancel(std::shared_ptr<Transfer> t)
    {
        {
            std::lock_guard guard(_lock);
            _toCancel.push_back(std::move(t));
        }
        curl_multi_wakeup(_multi);
    }

    // Moves what ended into `ended` (in the order libcurl finished them), what the thread let
    // go of into `released`, and the lines it has for the log into `notes`.
    void Take(std::vector<Ended>& ended, std::vector<std::shared_ptr<Transfer>>& released, std::vector<LogEntry>& notes)
    {
        std::lock_guard guard(_lock);
        ended.swap(_ended);
        released.swap(_released);
        notes.swap(_notes);
        _takenActivity = _activity;
    }

    // Waits up to `milliseconds` until `t` has ended on the thread; true when it has.
    bool WaitUntilEnded(const Transfer& t, int milliseconds)
    {
        std::unique_lock guard(_lock);
        return _news.wait_for(guard, std::chrono::milliseconds(milliseconds),
                              [this, &t] { return EndOf(t) != _ended.end(); });
    }

    // Takes the end of `t` alone out of what ended (what else ended stays for the next Take).
    std::optional<CURLcode> TakeEndOf(const Transfer& t)
    {
        std::lock_guard guard(_lock);
        const auto it = EndOf(t);
        if (it == _ended.end()) return std::nullopt;
        const CURLcode code = it->code;
        _ended.erase(it);
        return code;
    }

    // Waits up to `milliseconds` until the thread has moved a transfer on since the last Take.
    void WaitForActivity(int milliseconds)
    {
        std::unique_lock guard(_lock);
        _news.wait_for(guard, std::chrono::milliseconds(milliseconds),
                       [this] { return !_ended.empty() || _activity != _takenActivity; });
    }

    // The CPU time the thread has used so far.
    double CpuSeconds()
    {
        clockid_t clock{};
        timespec used{};
        if (pthread_getcpuclockid(_thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0) {
            return 0.0;
        }
        return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }

    std::size_t Unfinished()
    {
        std::lock_guard guard(_lock);
        return _toStart.size() + _activeCount;
    }

    bool WaitUntilUnfinishedAtMost(std::size_t count, int milliseconds)
    {
        std::unique_lock guard(_lock);
        return _news.wait_for(guard, std::chrono::milliseconds(milliseconds),
                              [this, count] { return _toStart.size() + _activeCount <= count; });
    }

private:
    // Where `t` stands among what ended (under _lock).
    std::vector<Ended>::iterator EndOf(const Transfer& t)
    {
        return std::find_if(_ended.begin(), _ended.end(), [&t](const Ended& e) { return e.transfer.get() == &t; });
    }

    void Run()
    {
        std::unordered_map<CURL*, std::shared_ptr<Transfer>> active;
        std::vector<std::shared_ptr<Transfer>> starting;
        std::vector<std::shared_ptr<Transfer>> cancelling;
        std::vector<Ended> ended;
        for (;;) {
            {
                std::lock_guard guard(_lock);
                if (_stop) break;
                starting.swap(_toStart);
                cancelling.swap(_toCancel);
                _activeCount = active.size() + starting.size();
            }
            // libcurl chooses the connections in the perform below; the pre-request callback
            // looks at each kept one before a request goes over it (see OnBeforeSend).
            _context.servers.LiftExpired();
            for (std::shared_ptr<Transfer>& t : starting) {
                Serves(t->trust);
                if (Add(*t)) {
                    active.emplace(t->easy, std::move(t));
                } else {
                    ended.push_back({std::move(t), CURLE_FAILED_INIT});
                }
            }
            starting.clear();
            for (const std::shared_ptr<Transfer>& t : cancelling) {
                if (active.erase(t->easy) > 0) {
                    curl_multi_remove_handle(_multi, t->easy);
                }
            }
            int running = 0;
            curl_multi_perform(_multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(_multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* easy = msg->easy_handle;
                const CURLcode code = msg->data.result;
                const auto it = active.find(easy);
                if (it != active.end()) NoteEnd(*it->second, code);
                curl_multi_remove_handle(_multi, easy);
                if (it == active.end()) continue;
                if (PassedOver(*it->second, code) || SendAgain(*it->second, code)) {
                    if (Add(*it->second)) continue;
                }
                it->second->endedOnThread.store(true, std::memory_order_relaxed);
                ended.push_back({std::move(it->second), code});
                active.erase(it);
            }
            {
                std::lock_guard guard(_lock);
                std::move(ended.begin(), ended.end(), std::back_inserter(_ended));
                std::move(cancelling.begin(), cancelling.end(), std::back_inserter(_released));
                _activeCount = active.size();
                ++_activity;
            }
            ended.clear();
            cancelling.clear();
            LookForServerCloses();
            _news.notify_all();
            curl_multi_poll(_multi, nullptr, 0, IDLE_POLL_MILLISECONDS, nullptr);
        }
        std::lock_guard guard(_lock);
        for (auto& [easy, t] : active) {
            curl_multi_remove_handle(_multi, easy);
            _released.push_back(std::move(t));
        }
    }

    // Hands `t` to libcurl with how old a kept connection it may take, or that it is to get a
    // new one.
    bool Add(Transfer& t)
    {
        t.context = &_context;
        t.passedOver = false;
        t.socketsMade.clear();
        curl_easy_setopt(t.easy, CURLOPT_SOCKOPTFUNCTION, &OnSocketMade);
        curl_easy_setopt(t.easy, CURLOPT_SOCKOPTDATA, &t);
        curl_easy_setopt(t.easy, CURLOPT_CLOSESOCKETFUNCTION, &OnCloseSocket);
        curl_easy_setopt(t.easy, CURLOPT_CLOSESOCKETDATA, &t.share->sockets);
        NoteServerCloses(*t.share);
        if (t.sendOnce) NoteKeptIdle(t);
        // Every request of the pool gives libcurl the reads' limit, which it applies to each idle
        // connection of the pool it meets (closing the older ones): no request closes one a read
        // would take.
        const long readLimit = _context.servers.IdleLimit(t.origin, false);
        t.idleLimit = t.sendOnce ? _context.servers.IdleLimit(t.origin, true) : readLimit;
        // libcurl offers the first idle connection it made of those it keeps; a request not safe
        // to send twice goes to it only when that one stands inside its own limit, and else takes
        // a new one.
        const std::optional<double> offered =
            t.sendOnce ? t.share->sockets.NextTaken(SteadyNow(), readLimit) : std::nullopt;
        const bool tooOld = t.sendOnce && !(offered && *offered < static_cast<double>(t.idleLimit));
        // While the server is seen closing kept connections young at once (a young close that
        // leaves no kept connection to such a request), a request not safe to send twice goes
        // over a connection of its own, closed after its answer (so that these do not pile up
        // idle at the server).
        const bool ownConnection = t.sendOnce && _context.servers.YoungCloseHolds(t.origin);
        const bool fresh = t.resent || t.passOvers >= MAX_PASS_OVERS || t.idleLimit < 1 || tooOld || ownConnection;
        curl_easy_setopt(t.easy, CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
        curl_easy_setopt(t.easy, CURLOPT_FORBID_REUSE, ownConnection ? 1L : 0L);
        // Given n, libcurl takes a connection that has stood idle less than n + 1 seconds.
        curl_easy_setopt(t.easy, CURLOPT_MAXAGE_CONN, std::max(0L, readLimit - 1));
        return curl_multi_add_handle(_multi, t.easy) == CURLM_OK;
    }

    // Lines for the log, kept until the frame thread takes them.
    ServerNotes::Note Noter()
    {
        return [this](LogLevel level, std::string message) {
            std::lock_guard guard(_lock);
            _notes.push_back({level, std::move(message)});
        };
    }

    // Whether `t` ended because the connection libcurl took must not carry it: nothing of it was
    // sent, libcurl closed that connection, and it goes to libcurl again.
    static bool PassedOver(Transfer& t, CURLcode code)
    {
        if (!t.passedOver || code != CURLE_ABORTED_BY_CALLBACK) return false;
        std::lock_guard guard(t.lock);
        if (t.cancelled) return false;
        ++t.passOvers;
        t.errorBuffer[0] = '\0';
        t.localPortInUse.store(0, std::memory_order_relaxed);
        return true;
    }

    double SteadyNow()
    {
        {
            std::lock_guard guard(_lock);
            if (_steadyClock) return _steadyClock();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Notes how long the server of `t` is seen keeping an idle connection open: the longest that
    // one of its kept connections has stood idle and open until now.
    void NoteKeptIdle(Transfer& t)
    {
        _context.servers.KeptFor(t.origin, t.share->sockets.LongestKeptIdle(SteadyNow()));
    }

    // Notes each close the server of `pool` made of an idle connection since the last look, and
    // how long that one had stood idle.
    void NoteServerCloses(ConnectionShare& pool)
    {
        for (const double idle : pool.sockets.TakeServerCloses(SteadyNow())) {
            _context.servers.KeptConnectionClosed(pool.origin, idle, false, ServerNotes::Close::Idle);
        }
    }

    // Looks at the idle connections of every pool the thread has served, at most every
    // CLOSE_LOOK_SECONDS of real time: each the server closed tells how long it keeps one.
    void LookForServerCloses()
    {
        const double now = SteadyNow();
        if (now >= _lastCloseLook && now - _lastCloseLook < CLOSE_LOOK_SECONDS) return;
        _lastCloseLook = now;
        for (auto it = _trusts.begin(); it != _trusts.end();) {
            if (const std::shared_ptr<TlsTrust> trust = it->lock()) {
                trust->ForEachShare([this](ConnectionShare& pool) { NoteServerCloses(pool); });
                ++it;
            } else {
                it = _trusts.erase(it);
            }
        }
    }

    // Keeps `trust` among those whose pools LookForServerCloses looks at.
    void Serves(const std::shared_ptr<TlsTrust>& trust)
    {
        const bool known = std::any_of(_trusts.begin(), _trusts.end(),
                                       [&](const std::weak_ptr<TlsTrust>& w) { return w.lock() == trust; });
        if (!known) _trusts.push_back(trust);
    }

    // Notes, as `t` ends with `code`, when its connection (kept for the next) went idle, the
    // Keep-Alive timeout that the server its answer came from (after any redirect) stated in it,
    // and how long the kept connection it went over had stood idle.
    void NoteEnd(Transfer& t, CURLcode code)
    {
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(t.easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD) {
            t.share->sockets.Ended(socket, SteadyNow());
        }
        std::optional<std::string> keepAlive;
        {
            std::lock_guard guard(t.lock);
            keepAlive = FindHeader(t.headers, "Keep-Alive");
        }
        char* answeredBy = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &answeredBy);
        const std::string origin = answeredBy ? OriginOf(answeredBy) : t.origin;
        _context.servers.Answered(origin, keepAlive ? KeepAliveTimeout(*keepAlive) : std::nullopt);
        // The last send's connection is to the server that answered; its idle time counts for
        // the request's own server only when no redirect took it elsewhere.
        if (code == CURLE_OK && t.overKeptConnection && origin == t.origin) {
            _context.servers.KeptFor(origin, t.keptIdleSeconds);
        }
    }

    // Whether `t`, ended with `code`, went over a connection which died before any byte of its
    // answer came (libcurl's own second send refused, or a send or receive error there): a
    // request safe to repeat goes out once more at once, on a new connection. A new connection
    // can die so too: a busy server may reset one it took in but had no room for, or a front on a
    // mobile network one in its TLS handshake (libcurl's own second send included); such a
    // request then goes again later, up to MAX_RESENDS in all (see Transfer::resendLater), as does
    // one whose answer the connection cut in its middle. A request that never went at all (its
    // first connection died so) goes again whatever its kind: the server has had nothing of it.
    bool SendAgain(Transfer& t, CURLcode code)
    {
        const bool died = code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING ||
                          code == CURLE_SSL_CONNECT_ERROR;
        if (t.liveWireBytes.load(std::memory_order_relaxed) != 0) {
            // An answer cut before its end: a read is asked again, from nothing.
            if ((died || code == CURLE_PARTIAL_FILE) && !t.sendOnce && !t.overLimit && !t.writeFailed) {
                if (t.overKeptConnection) {
                    _context.servers.KeptConnectionClosed(t.origin, t.keptIdleSeconds, t.sendOnce,
                                                          ServerNotes::Close::UnderRequest);
                }
                t.overKeptConnection = false;
                ResendLater(t);
            }
            return false;
        }
        const bool refused = t.repeatRefused && code == CURLE_ABORTED_BY_CALLBACK;
        const bool unsent = !t.sentOnce && !t.repeatRefused;
        if (!refused && !died) return false;
        if (t.overKeptConnection) {
            _context.servers.KeptConnectionClosed(t.origin, t.keptIdleSeconds, t.sendOnce,
                                                  ServerNotes::Close::UnderRequest);
        }
        t.overKeptConnection = false;
        if (t.sendOnce && !unsent) return false;
        if (t.resent) {
            ResendLater(t);
            return false;
        }
        std::lock_guard guard(t.lock);
        if (t.cancelled) return false;
        t.resent = true;
        t.resends = 1;
        t.repeatRefused = false;
        t.sentOnce = false;
        t.errorBuffer[0] = '\0';
        t.localPortInUse.store(0, std::memory_order_relaxed);
        return true;
    }

    // Ends `t` on the thread to go out again from the frame thread, after its backoff, unless it
    // has gone its bound.
    static void ResendLater(Transfer& t)
    {
        std::lock_guard guard(t.lock);
        if (t.cancelled || t.resends >= MAX_RESENDS) return;
        t.resent = true;
        t.resendLater = true;
    }

    static constexpr int IDLE_POLL_MILLISECONDS = 1000;
    static constexpr double CLOSE_LOOK_SECONDS = 0.25;
    static constexpr long KEPT_CONNECTIONS = 16;
    // After this many connections passed over, a request gets a new one (each connection
    // passed over is closed, so there are never more than the kept ones).
    static constexpr int MAX_PASS_OVERS = static_cast<int>(KEPT_CONNECTIONS);

    CURLM* _multi;
    // Transfer thread only.
    ConnectionContext _context;
    std::vector<std::weak_ptr<TlsTrust>> _trusts;
    double _lastCloseLook = -1.0e9;
    std::mutex _lock;
    std::function<double()> _steadyClock; // under _lock
    std::condition_variable _news;
    std::vector<std::shared_ptr<Transfer>> _toStart;
    std::vector<std::shared_ptr<Transfer>> _toCancel;
    std::vector<Ended> _ended;
    std::vector<std::shared_ptr<Transfer>> _released;
    std::vector<LogEntry> _notes;
    std::uint64_t _activity = 0; // one more at every turn of the thread's loop
    std::uint64_t _takenActivity = 0;
    std::size_t _activeCount = 0; // started on the thread and not yet ended there
    bool _stop = false;
    std::thread _thread;
};

} // namespace Engine::Detail
