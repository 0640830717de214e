#pragma once

#include "engine/core/Fwd.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// An answer made in process instead of by a server (see NetManager::SetResponder).
struct CannedAnswer {
    long statusCode = 200;
    std::string body;
    HttpHeaders headers;
};

struct NetSettings {
    // A CA certificate file trusted besides the system's (a local stand-in's test CA).
    // Certificates are always verified.
    std::string caFile;
    // The bound of a file download (a game bundle) when nothing smaller is known of it.
    std::uint64_t maxDownloadBytes = DEFAULT_DOWNLOAD_LIMIT;
    // How long a file download may go without a byte before it fails.
    float downloadStallSeconds = DEFAULT_DOWNLOAD_STALL_SECONDS;
    // A file download that gets fewer than downloadLowSpeedBytesPerSecond x
    // downloadLowSpeedSeconds bytes within downloadLowSpeedSeconds fails.
    std::uint64_t downloadLowSpeedBytesPerSecond = DEFAULT_DOWNLOAD_LOW_SPEED_BYTES_PER_SECOND;
    float downloadLowSpeedSeconds = DEFAULT_DOWNLOAD_LOW_SPEED_SECONDS;

    static constexpr std::uint64_t DEFAULT_DOWNLOAD_LIMIT = std::uint64_t{512} << 20;
    static constexpr float DEFAULT_DOWNLOAD_STALL_SECONDS = 30.0f;
    static constexpr std::uint64_t DEFAULT_DOWNLOAD_LOW_SPEED_BYTES_PER_SECOND = 1024;
    static constexpr float DEFAULT_DOWNLOAD_LOW_SPEED_SECONDS = 30.0f;
};

// The HTTP transport. Transfers run in libcurl on a transfer thread of the manager's own
// (connecting, TLS handshakes, reading answers), never on the frame thread; the certificates
// are read once, requests to one server go over a kept connection, and a new connection to a
// server met before resumes its TLS session. libcurl keeps the connections, one pool a server
// shared by every kind of request, and chooses which one a request takes; each request may take
// one that has stood idle (from the end of its last transfer, in libcurl's real time) less than
// KeptConnectionIdleLimit: a request safe to repeat (GET, HEAD, and any the caller marks
// HttpRequest::safeToRepeat) as long as the server keeps it open (its "Keep-Alive: timeout=N",
// noted under the server that answered, else 118 s), and goes out once more on a new connection
// when the kept one dies before any byte of its answer; any other one only well inside the
// server's timeout (half of it, and at least 2 s less), and takes a new connection when the one
// libcurl offers is older, closing none a read would take. Where the server states none, the
// longest a kept connection to it was seen standing idle and open stands for it (1 s before any
// was seen). A close of an idle connection the server was seen making, at idle X, holds what the
// client reckons of its keep-alive under X (stated or not) until one is seen open longer.
// Just before a request is sent over a kept connection, its socket and OpenSSL's buffer of it are
// asked: one the server has closed or sent bytes on that no request asked for carries nothing
// (libcurl closes it and the request, unsent, goes over another). A server seen closing a kept
// connection young (one a request not safe to repeat could have taken), by a FIN or a
// close_notify, holds those requests for one keep-alive of the server's (as it states it, else as
// long as one was seen kept; a minute at the most) of real time (the steady clock), renewed when it
// does so again, to kept connections well inside the idle time it closed one at, whatever is seen
// of the server meanwhile; where that is under a second (a close at once, one such a request met
// after it was sent, or unasked bytes), to new ones; its start and end are logged at info level,
// each new or reused connection at debug level. Requests ask for HTTP/1.1. A request that is
// not safe to repeat (POST, PUT, a verb of the caller's own) is sent once: when the kept
// connection it went over closes before any answer, it ends as a transport error instead of
// going out again. Pump, called once per frame in the Transport stage, takes the transfers that
// ended and completes them, so every Completed event, like every other call here, belongs to the
// frame thread, as do the log lines of the transfer thread.
class NetManager {
public:
    explicit NetManager(NetSettings settings = {});
    ~NetManager();
    NetManager(const NetManager&) = delete;
    NetManager& operator=(const NetManager&) = delete;

    void SetCaFile(std::string caFile);
    const std::string& CaFile() const;
    void SetDownloadLimit(std::uint64_t maxBytes) { _downloadLimit = maxBytes; }
    // Gives `request` the limits of a file download (a game bundle, its manifest, a data
    // file): the download limit (NetSettings::maxDownloadBytes unless set), the stall limit
    // and the low-speed limit of NetSettings.
    void LimitAsDownload(HttpRequest& request) const;
    // The frame clock that stall limits are measured on (unscaled time); without one they
    // never end a transfer. The clock outlives the manager.
    void SetClock(const Time* clock);

    // Starts a request. A URL that cannot be sent at all gives a request that is done at
    // once with its error set.
    WebRequest Send(HttpRequest request);
    WebRequest Get(std::string url);

    std::size_t RunningCount() const;
    // The running transfers the transfer thread is moving on: those not waiting on the frame
    // clock for a resend's backoff (no wait in real time brings those on).
    std::size_t OnTheWireCount() const;

    // Without waiting, takes what the transfer thread finished and completes it (the
    // Completed events are raised here), and takes the running transfers' progress
    // (DownloadProgress, DownloadedBytes and the stall limits move only here).
    void Pump();
    // Waits up to `milliseconds` of real time until the transfer thread has moved a running
    // transfer on since the last Pump (for loops that have nothing else to do); returns at
    // once when none runs. While arrivals are marked (Pump then completes only the transfers
    // that had ended at the latest mark), it marks when its wait ends: a loop that waits for the
    // network itself wants what came.
    void WaitForActivity(int milliseconds);
    // Waits up to `milliseconds` of real time until the transfer thread has ended the request
    // `handle` (its answer came, or it failed); true when it has, or when it is not running. Its
    // end, as every other one, waits for the next Pump (for a program that is ending, which
    // lets a last request reach its server before it goes).
    bool WaitUntilEnded(RequestHandle handle, int milliseconds);
    // As WaitUntilEnded, and then completes that request alone (its answer or error is there and
    // its Completed raised), the other ends staying for the next Pump: for a program that is
    // ending and will pump no more. False when it did not end in time (it runs on).
    bool CompleteWhenEnded(RequestHandle handle, int milliseconds);
    // Transfers the transfer thread has still to start or to end: the ones whose answers
    // have not all come.
    std::size_t UnfinishedCount() const;
    // Waits up to `milliseconds` of real time until at most `count` transfers are unfinished;
    // true when it came to that.
    bool WaitUntilUnfinishedAtMost(std::size_t count, int milliseconds);
    // The running requests as "METHOD url" without the query (what a test names when its
    // wait runs out); with `unfinishedOnly`, only those the transfer thread has not ended.
    std::vector<std::string> RunningRequests(bool unfinishedOnly = false) const;

    // The CPU time the transfer thread has used so far (0 before the first request went out),
    // for benchmarks.
    double TransferThreadCpuSeconds() const;

    // Whether the device has a network (a local network or mobile data). Nothing is sent:
    // by default an interface other than loopback is up. Tests inject their own answer.
    bool HasNetwork() const;
    void SetNetworkProbe(std::function<bool()> probe) { _networkProbe = std::move(probe); }

    // For harnesses that play a server without sockets (fuzzing): a request the responder
    // answers is not sent; it ends at the next Pump with that status, headers and body, as a
    // transfer that came back with them would. Requests it returns nullopt for go out as usual.
    using Responder = std::function<std::optional<CannedAnswer>(const HttpRequest& request)>;
    void SetResponder(Responder responder) { _responder = std::move(responder); }

private:
    friend struct NetTestAccess;
    std::shared_ptr<Detail::NetCore> _core;
    std::function<bool()> _networkProbe;
    std::uint64_t _downloadLimit;
    float _downloadStallSeconds;
    std::uint64_t _downloadLowSpeedBytesPerSecond;
    float _downloadLowSpeedSeconds;
    Responder _responder;
};

// The default network probe: an interface other than loopback is up and has an address.
bool DeviceHasNetworkInterface();

// How many whole seconds a kept connection may have stood idle and still carry a request, to a
// server that states the Keep-Alive timeout `keepAlive` (or none): as long as it keeps it open
// (at most 118 s) for a request safe to repeat; for one not safe to repeat, half of that and at
// least 2 s less. Where the server states none, a request not safe to repeat takes the longest a
// kept connection to it was seen standing idle and open (`seenKept`) for that timeout, and 1 s at
// the least. 0: the request takes a new connection.
long KeptConnectionIdleLimit(std::optional<double> keepAlive, bool notSafeToRepeat,
                             std::optional<double> seenKept = std::nullopt);

} // namespace Engine
