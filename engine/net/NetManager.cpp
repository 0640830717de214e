#include "engine/net/NetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace Engine {

namespace {

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name)
{
    std::optional<std::string> found;
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) {
            found = value;
        }
    }
    return found;
}

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const std::string ABORTED_ERROR = "Request aborted";

} // namespace

namespace Detail {

// The sockets libcurl holds open in one pool, as its own socket callbacks tell (transfer thread
// only, and at the pool's end): the pre-request callback is told the connection's local port and
// peer, not its socket, and finds the socket here; when the last transfer over each ended (on
// the real-time clock of the young-close rule), so that a close met on it can be told young or
// not; and the order libcurl made them in, which is the order it offers its idle connections in
// (see NextTaken). Which one is idle, busy, or how old to libcurl, is libcurl's.
class CurlSockets {
public:
    void Opened(curl_socket_t socket) { _open[socket] = Socket{++_made, std::nullopt, false}; }
    // libcurl closes `socket`: when it stood idle and its server had closed it, that close is
    // kept for TakeServerCloses (its idle time counted when they are taken).
    void Closed(curl_socket_t socket);
    // A transfer over `socket` ended at `now`, leaving it idle.
    void Ended(curl_socket_t socket, double now)
    {
        if (const auto it = _open.find(socket); it != _open.end()) it->second.idleSince = now;
    }
    // Notes that its server's close is told (it is not told again as libcurl closes it);
    // whether it had been told already.
    bool CloseTold(curl_socket_t socket)
    {
        const auto it = _open.find(socket);
        if (it == _open.end()) return false;
        return std::exchange(it->second.closeTold, true);
    }
    // A request is sent over kept `socket`: it carries that one until its transfer ends.
    void Taken(curl_socket_t socket)
    {
        if (const auto it = _open.find(socket); it != _open.end()) it->second.idleSince = std::nullopt;
    }
    // How long `socket` has stood idle at `now`; 0 when no transfer over it has ended.
    double IdleSeconds(curl_socket_t socket, double now) const
    {
        const auto it = _open.find(socket);
        return it == _open.end() || !it->second.idleSince ? 0.0 : std::max(0.0, now - *it->second.idleSince);
    }
    // The longest any idle socket has stood idle at `now` with its server still keeping it open
    // (asked of the socket: it has nothing to read, so no end of the stream came); 0 when none has.
    double LongestKeptIdle(double now) const;
    // How long the idle connection that libcurl offers the next request has stood idle at `now`:
    // the first it made of those idle, not closed by their server, and idle less than
    // `limitSeconds` (libcurl closes the others as it meets them, or the pre-request check
    // refuses them); nothing when none is.
    std::optional<double> NextTaken(double now, long limitSeconds) const;
    // The idle times, at `now`, of the idle connections whose server has closed them since the
    // last call, found so by their sockets or by libcurl closing them; each is told once.
    std::vector<double> TakeServerCloses(double now);

    // The socket of the connection from `localPort` to `peerAddress`:`peerPort`, asked of each
    // socket itself; CURL_SOCKET_BAD when none is.
    curl_socket_t Find(long localPort, std::string_view peerAddress, long peerPort) const;

private:
    struct Socket {
        std::uint64_t made = 0;
        std::optional<double> idleSince; // when its last transfer ended; none while one runs
        bool closeTold = false;          // its server's close was told by TakeServerCloses
    };
    std::map<curl_socket_t, Socket> _open;
    std::uint64_t _made = 0;
    std::vector<double> _closedIdleSince; // closed by libcurl after its server did
};

// One pool of kept connections: libcurl's connection cache in a share of its own, with the TLS
// sessions and DNS answers of its transfers. libcurl applies the idle limit of the transfer that
// looks for a connection (CURLOPT_MAXAGE_CONN) to every idle connection of the pool it meets,
// and closes those older, so a pool holds the requests to one server (see TlsTrust::PoolFor),
// which all give it the same limit: the reads' (see TransferThread::Add).
struct ConnectionPool {
    explicit ConnectionPool(std::string poolOrigin);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<ConnectionPool*>(user)->locks.at(static_cast<std::size_t>(data) % LOCKS).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<ConnectionPool*>(user)->locks.at(static_cast<std::size_t>(data) % LOCKS).unlock();
    }

    static constexpr std::size_t LOCKS = CURL_LOCK_DATA_LAST;
    // "scheme://host:port" of its server.
    std::string origin;
    CURLSH* share = nullptr;
    std::array<std::mutex, LOCKS> locks;
    // Closed sockets are noted here to the pool's end, when libcurl closes what it kept.
    CurlSockets sockets;
};

ConnectionPool::ConnectionPool(std::string poolOrigin) : origin(std::move(poolOrigin)), share(curl_share_init())
{
    if (!share) return;
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &ConnectionPool::Lock);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &ConnectionPool::Unlock);
    curl_share_setopt(share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

ConnectionPool::~ConnectionPool()
{
    // Closes the connections it kept (their sockets are noted closed above).
    if (share) curl_share_cleanup(share);
}

// What every TLS transfer of a manager shares: the trusted certificates, read once (not at
// every handshake), and the pools of kept connections, each with the TLS sessions and DNS
// answers of its transfers, so that a new connection to a known server resumes its session
// instead of a full handshake. Transfers hold it, so that it outlives every easy handle that
// uses one of its pools, and the pools' connections close with it.
class TlsTrust {
public:
    explicit TlsTrust(std::string caFile) : _caFile(std::move(caFile)) { GlobalInit(); }
    ~TlsTrust()
    {
        _pools.clear();
        if (_store) X509_STORE_free(_store);
    }
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    const std::string& CaFile() const { return _caFile; }

    // The pool of the requests to `origin`, of every kind: a request not safe to send twice
    // takes an idle connection a read left, and a read one such a request left.
    ConnectionPool& PoolFor(const std::string& origin)
    {
        std::lock_guard guard(_poolsLock);
        std::unique_ptr<ConnectionPool>& pool = _pools[origin];
        if (!pool) pool = std::make_unique<ConnectionPool>(origin);
        return *pool;
    }

    // Calls `visit` with each pool (on the transfer thread, which alone touches their sockets).
    void ForEachPool(const std::function<void(ConnectionPool&)>& visit)
    {
        std::lock_guard guard(_poolsLock);
        for (auto& [origin, pool] : _pools) visit(*pool);
    }

    // Points `easy` at `pool` and the certificates. Where libcurl's TLS library cannot take a
    // certificate store from us, it reads the files itself, as it would anyway.
    void Apply(CURL* easy, ConnectionPool& pool)
    {
        if (pool.share) curl_easy_setopt(easy, CURLOPT_SHARE, pool.share);
        if (curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &TlsTrust::OnSslContext) == CURLE_OK) {
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
            // libcurl itself loads nothing; the store below holds the same certificates.
            curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        } else if (!_caFile.empty()) {
            // The extra CA file plus the system's certificate directory.
            curl_easy_setopt(easy, CURLOPT_CAINFO, _caFile.c_str());
            curl_easy_setopt(easy, CURLOPT_CAPATH, SYSTEM_CA_DIRECTORY);
        }
    }

private:
    static constexpr const char* SYSTEM_CA_DIRECTORY = "/etc/ssl/certs";

    // What libcurl would trust by itself: the extra CA file in place of its default bundle,
    // and the system's certificate directory.
    X509_STORE* Store()
    {
        std::lock_guard guard(_storeLock);
        if (_loaded) return _store;
        _loaded = true;
        _store = X509_STORE_new();
        if (!_store) return nullptr;
        std::string bundle = _caFile;
        std::string directory = SYSTEM_CA_DIRECTORY;
        if (bundle.empty()) {
            if (CURL* probe = curl_easy_init()) {
                char* path = nullptr;
                if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path) bundle = path;
                path = nullptr;
                if (curl_easy_getinfo(probe, CURLINFO_CAPATH, &path) == CURLE_OK && path) directory = path;
                curl_easy_cleanup(probe);
            }
        }
        if (!bundle.empty() && X509_STORE_load_locations(_store, bundle.c_str(), nullptr) != 1) {
            Log::Warning("The CA file '{}' could not be read", bundle);
        }
        if (!directory.empty()) {
            X509_STORE_load_locations(_store, nullptr, directory.c_str());
        }
        return _store;
    }

    static CURLcode OnSslContext(CURL*, void* sslContext, void* user)
    {
        X509_STORE* store = static_cast<TlsTrust*>(user)->Store();
        if (!store) return CURLE_SSL_CACERT_BADFILE;
        SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(sslContext), store);
        return CURLE_OK;
    }

    std::string _caFile;
    std::mutex _poolsLock;
    std::map<std::string, std::unique_ptr<ConnectionPool>> _pools;
    std::mutex _storeLock;
    bool _loaded = false;
    X509_STORE* _store = nullptr;
};

namespace {
struct ConnectionContext;
} // namespace

// The state of one request, shared by its WebRequest, the NetCore and (while libcurl runs it)
// the transfer thread. While it runs, the transfer thread's callbacks fill the answer (under
// `lock`) and the live counters; the frame thread reads the answer only once the transfer
// thread has handed the transfer back, or after it ended the transfer itself under `lock`.
struct Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    std::shared_ptr<TlsTrust> trust;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::mutex lock;
    // Set by the frame thread when it ends the transfer before libcurl did: the callbacks
    // then touch nothing more and stop the transfer.
    bool cancelled = false;
    std::vector<std::uint8_t> body;
    // The open body file of a request that writes its answer to disk.
    std::FILE* file = nullptr;
    bool madeFile = false;
    bool overLimit = false;
    bool writeFailed = false;
    HttpHeaders headers;
    std::string statusLine;
    long statusSeen = 0; // the status of the latest status line
    // A request the server may act on twice (POST, PUT, a verb of the caller's own) goes out
    // once: libcurl's own second send, after a kept connection died before any answer, is
    // refused (transfer thread only).
    bool sendOnce = false;
    bool sentOnce = false;
    std::uint64_t wireBytesAtSend = 0;
    bool repeatRefused = false;

    // A request safe to repeat whose kept connection died before any byte of its answer goes
    // out once more, on a new connection (transfer thread only).
    bool resent = false;

    // What the transfer thread's callbacks share (set while libcurl runs the transfer), and the
    // pool of connections the request takes one from (one of `trust`'s).
    ConnectionContext* context = nullptr;
    ConnectionPool* pool = nullptr;
    // The sockets libcurl made for the transfer since it was last sent (transfer thread only).
    std::vector<curl_socket_t> socketsMade;
    // The request was handed back before it was sent, libcurl having taken a kept connection
    // that must carry nothing: it goes to libcurl again (transfer thread only).
    bool passedOver = false;
    int passOvers = 0;
    // The request last went out over a kept connection, not one made for it, which had stood
    // idle this long (on the young-close rule's clock).
    bool overKeptConnection = false;
    double keptIdleSeconds = 0.0;
    // The whole seconds a kept connection may have stood idle and still carry it, as it last
    // went to libcurl (transfer thread only).
    long idleLimit = 0;

    // Set by the transfer thread once libcurl has ended the transfer.
    std::atomic<bool> endedOnThread{false};
    // "scheme://host:port" of the URL (see OriginOf).
    std::string origin;
    // The local port of the connection the request last went out on (set by the transfer
    // thread as it sends); 0 before it went out.
    std::atomic<int> localPortInUse{0};

    // Counted by the transfer thread as bytes come.
    std::atomic<std::uint64_t> liveBodyBytes{0};
    std::atomic<std::uint64_t> liveWireBytes{0};
    std::atomic<curl_off_t> liveReceived{0};
    std::atomic<curl_off_t> liveExpected{0};

    // The frame thread's view, taken at each Pump (so that it holds still during a frame).
    std::uint64_t bodyBytes = 0;
    curl_off_t received = 0;
    curl_off_t expected = 0;
    long responseCode = 0;
    std::string error;
    bool done = false;
    bool networkError = false;
    // Header and body bytes received, and when (on the frame clock) that count last moved.
    std::uint64_t wireBytes = 0;
    std::uint64_t stallMark = 0;
    double lastActivity = 0.0;
    // The count at the start of the low-speed window, and when (on the frame clock) it started.
    std::uint64_t speedMark = 0;
    double speedMarkTime = 0.0;
    Event<> completed;

    ~Transfer()
    {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
        EndBodyFile();
    }

    // Takes the live counters into the frame thread's view.
    void TakeProgress()
    {
        bodyBytes = liveBodyBytes.load(std::memory_order_relaxed);
        wireBytes = liveWireBytes.load(std::memory_order_relaxed);
        received = liveReceived.load(std::memory_order_relaxed);
        expected = liveExpected.load(std::memory_order_relaxed);
    }

    // Closes the body file; a request that did not succeed leaves no file behind.
    void EndBodyFile()
    {
        if (file) {
            writeFailed = std::fclose(file) != 0 || writeFailed;
            file = nullptr;
            if (writeFailed && error.empty()) {
                networkError = true;
                error = "Cannot write '" + request.bodyFile.string() + "'";
            }
        }
        if (madeFile && !error.empty()) {
            std::error_code ignored;
            std::filesystem::remove(request.bodyFile, ignored);
            madeFile = false;
        }
    }

    std::string LimitError() const
    {
        return "Answer larger than its limit of " + std::to_string(request.maxResponseBytes) + " bytes";
    }
};

namespace {

// The status number of a status line ("HTTP/1.1 200 OK"); 0 when it has none.
long StatusOf(std::string_view line)
{
    const std::size_t space = line.find(' ');
    long status = 0;
    for (std::size_t i = space == std::string_view::npos ? line.size() : space + 1;
         i < line.size() && i < space + 4 && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        status = status * 10 + (line[i] - '0');
    }
    return status;
}

// The callbacks run on the transfer thread.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->liveWireBytes.fetch_add(n, std::memory_order_relaxed);
    std::lock_guard guard(t->lock);
    if (t->cancelled) {
        return 0;
    }
    const std::uint64_t taken = t->liveBodyBytes.load(std::memory_order_relaxed);
    if (n > t->request.maxResponseBytes - taken) {
        t->overLimit = true;
        return 0; // ends the transfer with a write error
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body.insert(t->body.end(), reinterpret_cast<const std::uint8_t*>(data),
                       reinterpret_cast<const std::uint8_t*>(data) + n);
    }
    t->liveBodyBytes.store(taken + n, std::memory_order_relaxed);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->liveWireBytes.fetch_add(n, std::memory_order_relaxed);
    std::lock_guard guard(t->lock);
    if (t->cancelled) {
        return 0;
    }
    const std::string_view line = TrimWhitespace(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
        // A new status line (after a redirect or "100 Continue") starts a new header block.
        t->statusLine = std::string(line);
        t->statusSeen = StatusOf(line);
        t->headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        t->headers.emplace_back(std::string(TrimWhitespace(line.substr(0, colon))),
                                std::string(TrimWhitespace(line.substr(colon + 1))));
    }
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    t->liveExpected.store(dltotal, std::memory_order_relaxed);
    t->liveReceived.store(dlnow, std::memory_order_relaxed);
    return 0;
}

bool IsHttps(std::string_view url)
{
    constexpr std::string_view HTTPS = "https://";
    return url.size() >= HTTPS.size() && EqualsIgnoreCase(url.substr(0, HTTPS.size()), HTTPS);
}

// The scheme of `url` in lower case as libcurl reads it (http for one without); empty when it
// does not parse.
std::string SchemeOf(const std::string& url)
{
    std::string scheme;
    CURLU* parsed = curl_url();
    char* part = nullptr;
    if (parsed &&
        curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
        scheme = part;
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_free(part);
    curl_url_cleanup(parsed);
    return scheme;
}

const char* MethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Head: return "HEAD";
    }
    return "request";
}

// The receive buffer of a download to a file: the pieces read from the connection and
// written to the file at a time (as large as the curl tool's; libcurl's default is 16 KiB).
constexpr long DOWNLOAD_BUFFER_BYTES = 100 * 1024;

// The kept-connection rule. libcurl owns its connections, the order it hands them out in and how
// long each has stood idle (from the end of its last transfer, on its own clock); each transfer
// tells it how old a kept connection it may take (CURLOPT_MAXAGE_CONN, see
// KeptConnectionIdleLimit): a request safe to repeat (GET, HEAD) one as old as the server keeps
// them open, by its "Keep-Alive: timeout=N" where it gave one, else up to a long limit; one not
// safe to send twice only one well inside the server's timeout (half of it, and two seconds less
// at the least). Where the server states none, the longest a kept connection to it was seen to
// stand idle and open (found so by its socket, or carrying a request to its answer after it)
// stands for its timeout (the server kept it at least that long), one second before any was
// seen. libcurl applies the limit of the
// transfer looking for a connection to every idle one of its pool it meets, closing the older
// ones, so each kind of request to each server has a pool of its own (ConnectionPool): every
// transfer in a pool gives the same limit, and a POST's short one never closes a connection a
// read would take. Just before a request is sent over a kept connection libcurl took, the
// connection's socket and OpenSSL's buffer of it are asked whether they have anything to read
// (see OnBeforeSend): one the server closed or sent bytes on that no request asked for carries
// nothing. What libcurl cannot tell is noted per server (ServerNotes): the Keep-Alive it states
// (under the server the answer came from, after any redirect), how long it was seen keeping an
// idle connection, and whether it was lately seen closing a kept connection young.
constexpr double KEPT_CONNECTION_IDLE_SECONDS = 118.0;
constexpr double KEPT_CONNECTION_IDLE_SECONDS_SEND_ONCE = 1.0;
constexpr double SEND_ONCE_MARGIN_SECONDS = 2.0;
// How long, in seconds of real time from the latest young close seen, requests not safe to send
// twice to that server take new connections.
constexpr double YOUNG_CLOSE_SECONDS = 60.0;
// How long beyond its own time limit the caller of a blocking HEAD waits for its end (libcurl
// ends it at that limit), and how long it waits for one without a limit.
constexpr float HEAD_WAIT_MARGIN_SECONDS = 5.0f;
constexpr float HEAD_WAIT_WITHOUT_LIMIT_SECONDS = 60.0f;

// "timeout=N" of a Keep-Alive header ("timeout=5, max=100"): how long the server keeps an
// idle connection open; nothing when it does not say.
std::optional<double> KeepAliveTimeout(std::string_view header)
{
    for (std::size_t at = 0; at < header.size();) {
        const std::size_t end = std::min(header.find(',', at), header.size());
        const std::string_view item = TrimWhitespace(header.substr(at, end - at));
        at = end + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos || !EqualsIgnoreCase(TrimWhitespace(item.substr(0, equals)), "timeout")) {
            continue;
        }
        const std::string_view value = TrimWhitespace(item.substr(equals + 1));
        long seconds = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error == std::errc() && rest == value.data() + value.size() && seconds >= 0) {
            return static_cast<double>(seconds);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The origin of `url` as libcurl keeps connections apart ("https://host:port", lower case);
// empty when it does not parse.
std::string OriginOf(const std::string& url)
{
    std::string origin;
    CURLU* parsed = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (parsed &&
        curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        origin = std::string(scheme) + "://" + host + ":" + port;
        std::transform(origin.begin(), origin.end(), origin.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(parsed);
    return origin;
}

// Whether a kept connection's socket has something to read before anything was sent on it: the
// server closed it (a TLS close_notify, an end of stream) or sent what no request asked for.
bool HasSomethingToRead(curl_socket_t socket)
{
    pollfd look{socket, POLLIN, 0};
    return ::poll(&look, 1, 0) != 0;
}

// Whether the server has ended a kept connection: its end of the stream (a FIN, after a TLS
// close_notify or bare) has reached the socket, whatever bytes wait before it. Bytes alone are an
// answer no request asked for, not a close.
bool ServerClosed(curl_socket_t socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    return info.tcpi_state == TCP_CLOSE_WAIT || info.tcpi_state == TCP_CLOSE || info.tcpi_state == TCP_LAST_ACK;
}

// Whether libcurl finds an idle connection dead as it looks for one to take (and closes it): its
// socket has reached the end of the stream or failed. One with bytes to read is alive to it (a
// close_notify too): the pre-request check refuses that one (see OnBeforeSend).
bool EndedUnderLibcurl(curl_socket_t socket)
{
    unsigned char first = 0;
    const ssize_t peeked = ::recv(socket, &first, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The local port of `socket` when it is an open TCP socket; 0 otherwise.
long LocalPortOf(curl_socket_t socket)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// The address and port `socket` is connected to, as libcurl names them ("127.0.0.1", 443);
// empty when it is connected to nothing.
std::pair<std::string, long> PeerOf(curl_socket_t socket)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        if (!::inet_ntop(AF_INET, &in.sin_addr, text.data(), text.size())) return {};
        return {text.data(), ntohs(in.sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(address);
        if (!::inet_ntop(AF_INET6, &in.sin6_addr, text.data(), text.size())) return {};
        return {text.data(), ntohs(in.sin6_port)};
    }
    return {};
}

} // namespace

void CurlSockets::Closed(curl_socket_t socket)
{
    const auto it = _open.find(socket);
    if (it == _open.end()) return;
    const Socket& closed = it->second;
    if (closed.idleSince && !closed.closeTold && ServerClosed(socket)) {
        _closedIdleSince.push_back(*closed.idleSince);
    }
    _open.erase(it);
}

double CurlSockets::LongestKeptIdle(double now) const
{
    double longest = 0.0;
    for (const auto& [socket, entry] : _open) {
        const std::optional<double>& idleSince = entry.idleSince;
        if (idleSince && now - *idleSince > longest && !HasSomethingToRead(socket)) longest = now - *idleSince;
    }
    return longest;
}

std::optional<double> CurlSockets::NextTaken(double now, long limitSeconds) const
{
    std::optional<std::pair<std::uint64_t, double>> first; // made, idle seconds
    for (const auto& [socket, entry] : _open) {
        if (!entry.idleSince || (first && entry.made > first->first)) continue;
        const double idle = std::max(0.0, now - *entry.idleSince);
        if (idle < static_cast<double>(limitSeconds) && !EndedUnderLibcurl(socket) && !ServerClosed(socket)) {
            first.emplace(entry.made, idle);
        }
    }
    return first ? std::optional<double>(first->second) : std::nullopt;
}

std::vector<double> CurlSockets::TakeServerCloses(double now)
{
    std::vector<double> closes;
    for (const double idleSince : _closedIdleSince) closes.push_back(std::max(0.0, now - idleSince));
    _closedIdleSince.clear();
    for (auto& [socket, entry] : _open) {
        if (!entry.idleSince || entry.closeTold || !ServerClosed(socket)) continue;
        entry.closeTold = true;
        closes.push_back(std::max(0.0, now - *entry.idleSince));
    }
    return closes;
}

curl_socket_t CurlSockets::Find(long localPort, std::string_view peerAddress, long peerPort) const
{
    for (const auto& [socket, entry] : _open) {
        if (LocalPortOf(socket) != localPort) continue;
        const auto [address, port] = PeerOf(socket);
        if (port == peerPort && address == peerAddress) return socket;
    }
    return CURL_SOCKET_BAD;
}

namespace {

// Whether OpenSSL holds bytes of the TLS connection `easy` is on that no answer took: they came
// in one TLS record with the end of the last answer (libcurl reads no further than an answer's
// length), so the socket shows nothing of them.
bool HasUnreadTlsBytes(CURL* easy)
{
    curl_tlssessioninfo* info = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &info) != CURLE_OK || !info ||
        info->backend != CURLSSLBACKEND_OPENSSL || !info->internals) {
        return false;
    }
    SSL* ssl = static_cast<SSL*>(info->internals);
    return SSL_pending(ssl) > 0 || SSL_has_pending(ssl) == 1;
}

// What the transfer thread knows of each server that libcurl cannot tell: the Keep-Alive timeout
// it states, the longest it was seen keeping an idle connection open (one idle that long was
// open by its socket, or carried a request to its answer), and a young close seen: a kept connection it closed, or sent unasked
// bytes on, that a request not safe to send twice could have taken (one idle less than their
// limit). A young close makes requests not safe to send twice to that server take new
// connections (each closed after its answer) for YOUNG_CLOSE_SECONDS of real time; another young
// one seen meanwhile renews it, and it lifts by itself. The server's close of an older connection
// (its own idle close, met by a read) neither starts nor renews it. Its start and its end are
// noted for the log (which belongs to the frame thread: see TransferThread::Take).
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
    // keep-alive no longer than the shortest idle time at which it was seen closing one.
    long IdleLimit(const std::string& origin, bool sendOnce) const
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

    // Whether a request not safe to send twice to `origin` is to take a new connection of its own.
    bool YoungCloseHolds(const std::string& origin)
    {
        LiftExpired();
        return _youngClose.contains(origin);
    }

    // A kept connection to `origin`, idle `idleSeconds`, was found closed (`closed`) or with
    // unasked bytes before anything was sent on it, or closed under a request before any answer
    // (`closed`). It was closed young when a request not safe to send twice could have taken it:
    // `sendOnce` (one did, within its limit), or it was idle less than their limit. A close holds
    // what the client reckons of the server's keep-alive under `idleSeconds` (see ClosedAt).
    void KeptConnectionClosed(const std::string& origin, double idleSeconds, bool sendOnce, bool closed)
    {
        if (origin.empty()) return;
        LiftExpired();
        const bool young = sendOnce || idleSeconds < static_cast<double>(IdleLimit(origin, true));
        if (closed) ClosedAt(origin, idleSeconds);
        if (!young) return;
        const double until = _now() + YOUNG_CLOSE_SECONDS;
        const auto it = _youngClose.find(origin);
        if (it == _youngClose.end()) {
            _youngClose.emplace(origin, until);
            _note(LogLevel::Info,
                  fmt::format("Connections to {}: the server closed a kept connection well before its keep-alive; "
                              "requests not safe to repeat take new connections for {:g} s",
                              origin, YOUNG_CLOSE_SECONDS));
        } else {
            it->second = until;
            _note(LogLevel::Debug, fmt::format("Connections to {}: closed young again (idle {:.1f} s); new connections "
                                               "for requests not safe to repeat for {:g} s more",
                                               origin, idleSeconds, YOUNG_CLOSE_SECONDS));
        }
    }

    // Ends each young close whose time is up.
    void LiftExpired()
    {
        if (_youngClose.empty()) return;
        const double now = _now();
        for (auto it = _youngClose.begin(); it != _youngClose.end();) {
            if (now < it->second) {
                ++it;
                continue;
            }
            _note(LogLevel::Info,
                  fmt::format("Connections to {}: requests not safe to repeat take kept connections again", it->first));
            it = _youngClose.erase(it);
        }
    }

private:
    std::function<double()> _now;
    Note _note;
    std::map<std::string, double> _keepAlive;
    std::map<std::string, double> _keptFor;
    std::map<std::string, double> _closedAt;   // the shortest idle time a close was seen at
    std::map<std::string, double> _youngClose; // until when, on _now
};

// What a transfer's callbacks on the transfer thread share: the notes on the servers, and the log
// lines for the frame thread.
struct ConnectionContext {
    ServerNotes servers;
    ServerNotes::Note note;
};

// Called for every socket libcurl makes for a transfer (its own connections, never a reused one).
int OnSocketMade(void* user, curl_socket_t socket, curlsocktype)
{
    auto* t = static_cast<Transfer*>(user);
    t->socketsMade.push_back(socket);
    t->pool->sockets.Opened(socket);
    return CURL_SOCKOPT_OK;
}

// libcurl closes one of its sockets (the callback's data is the connection's pool, not a
// transfer: a connection outlives the transfer that made it).
int OnCloseSocket(void* user, curl_socket_t socket)
{
    static_cast<CurlSockets*>(user)->Closed(socket);
    return ::close(socket);
}

// Called before each send of the request over the connection libcurl took: the first, one after
// a redirect, and the one libcurl makes by itself when a kept connection died before any byte of
// the answer came (the server may have acted on the first).
int OnBeforeSend(void* user, char* peerAddress, char*, int peerPort, int localPort)
{
    auto* t = static_cast<Transfer*>(user);
    const std::uint64_t wire = t->liveWireBytes.load(std::memory_order_relaxed);
    ConnectionContext& context = *t->context;
    const std::string_view peer = peerAddress ? peerAddress : "";
    // A connection libcurl made for this transfer since its last send is a new one; any other
    // is a kept one.
    const bool kept = std::none_of(t->socketsMade.begin(), t->socketsMade.end(),
                                   [&](curl_socket_t s) { return LocalPortOf(s) == localPort; });
    t->socketsMade.clear();
    if (t->sentOnce && wire == t->wireBytesAtSend) {
        // libcurl's own second send, the connection the first went over having died before any
        // answer: refused for a request not safe to send twice, and for one safe to repeat unless
        // it goes once, on a new connection (else it goes again from SendAgain, on a new one).
        if (t->overKeptConnection) {
            context.servers.KeptConnectionClosed(t->origin, t->keptIdleSeconds, t->sendOnce, true);
        }
        t->overKeptConnection = false;
        if (t->sendOnce || t->resent || kept) {
            t->repeatRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        t->resent = true;
    } else if (kept) {
        const curl_socket_t socket = t->pool->sockets.Find(localPort, peer, peerPort);
        t->keptIdleSeconds =
            socket == CURL_SOCKET_BAD ? 0.0 : t->pool->sockets.IdleSeconds(socket, context.servers.Now());
        if ((socket != CURL_SOCKET_BAD && HasSomethingToRead(socket)) || HasUnreadTlsBytes(t->easy)) {
            // Nothing is sent on it: the transfer ends here, libcurl closes the connection (a
            // transfer that ends early never leaves its connection to another), and the request
            // goes to libcurl again (see TransferThread::PassedOver).
            const bool closed = socket != CURL_SOCKET_BAD && ServerClosed(socket);
            // A close seen already by its socket (see TransferThread::NoteServerCloses) is not
            // told twice.
            if (!closed || !t->pool->sockets.CloseTold(socket)) {
                context.servers.KeptConnectionClosed(t->origin, t->keptIdleSeconds, t->sendOnce, closed);
            }
            context.note(LogLevel::Debug, fmt::format("Kept connection to {} from port {} refused: the server "
                                                      "closed it or sent on it (idle {:.1f} s)",
                                                      t->origin, localPort, t->keptIdleSeconds));
            t->passedOver = true;
            return CURL_PREREQFUNC_ABORT;
        }
        if (t->sendOnce && t->keptIdleSeconds >= static_cast<double>(t->idleLimit)) {
            // libcurl took another connection than the one foreseen for it (see
            // TransferThread::Add), one too old for a request not safe to send twice.
            context.note(LogLevel::Debug, fmt::format("Kept connection to {} from port {} refused: idle {:.1f} s, "
                                                      "beyond the limit of a request not safe to repeat",
                                                      t->origin, localPort, t->keptIdleSeconds));
            t->passedOver = true;
            return CURL_PREREQFUNC_ABORT;
        }
        if (socket != CURL_SOCKET_BAD) t->pool->sockets.Taken(socket);
    }
    context.note(LogLevel::Debug, kept ? fmt::format("Kept connection to {} from port {} reused", t->origin, localPort)
                                       : fmt::format("New connection to {} from port {}", t->origin, localPort));
    t->overKeptConnection = kept;
    t->localPortInUse.store(localPort, std::memory_order_relaxed);
    t->sentOnce = true;
    t->wireBytesAtSend = wire;
    return CURL_PREREQFUNC_OK;
}

// Prepares an easy handle for `t`; false (with t->error set) when curl refuses the request.
bool Configure(Transfer& t, const std::shared_ptr<TlsTrust>& trust)
{
    t.easy = curl_easy_init();
    if (!t.easy) {
        t.error = "Cannot create a transfer";
        return false;
    }
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves https, and a request with a body is never sent on to wherever
    // an answer points (it would carry the body, a password or an access code, there); its
    // redirect ends it as a failure (see Finish).
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(r.url) ? "https" : "http,https");
    const bool hasBody = r.method == HttpMethod::Post || r.method == HttpMethod::Put;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, hasBody ? 0L : 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    t.sendOnce = (hasBody || !r.customMethod.empty()) && !r.safeToRepeat;
    t.origin = OriginOf(r.url);
    t.trust = trust;
    t.pool = &trust->PoolFor(t.origin);
    trust->Apply(e, *t.pool);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // How old a kept connection the request may take is set as it goes to libcurl (see
    // TransferThread::Add).
    // The rule counts one request at a time on a connection, idle between them, as HTTP/1.1
    // has it (over HTTP/2 requests share a connection and a kept one is never idle alone).
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnBeforeSend);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    if (r.timeoutSeconds > 0.0f) {
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(r.timeoutSeconds * 1000.0f)));
    }
    if (r.method != HttpMethod::Head) {
        // Refuses an answer that announces more than its bound before any of it comes; the
        // body callback holds the bound for answers that announce nothing.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::uint64_t>(r.maxResponseBytes, INT64_MAX)));
    }

    bool hasContentType = false;
    for (const auto& [name, value] : r.headers) {
        hasContentType = hasContentType || EqualsIgnoreCase(name, "Content-Type");
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    switch (r.method) {
    case HttpMethod::Get: curl_easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Head: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Post:
    case HttpMethod::Put:
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        if (r.method == HttpMethod::Put) {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        }
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // The body is raw data: no form content type unless the caller names one, and no
        // "Expect: 100-continue" round trip.
        if (!hasContentType) {
            t.headerList = curl_slist_append(t.headerList, "Content-Type:");
        }
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        break;
    }
    if (!r.customMethod.empty()) {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.customMethod.c_str());
    }
    if (t.headerList) {
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    }
    if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) {
        t.error = "Invalid URL: " + r.url;
        t.networkError = true;
        return false;
    }
    // A scheme other than http and https is refused here, as libcurl would refuse it.
    if (const std::string scheme = SchemeOf(r.url); !scheme.empty() && scheme != "http" && scheme != "https") {
        t.error = "Protocol \"" + scheme + "\" not supported";
        t.networkError = true;
        return false;
    }
    if (!r.bodyFile.empty()) {
        t.file = std::fopen(r.bodyFile.c_str(), "wb");
        if (!t.file) {
            t.error = "Cannot write '" + r.bodyFile.string() + "'";
            t.networkError = true;
            return false;
        }
        t.madeFile = true;
        // Each piece goes to the file as it comes, in pieces of up to DOWNLOAD_BUFFER_BYTES.
        std::setvbuf(t.file, nullptr, _IONBF, 0);
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, DOWNLOAD_BUFFER_BYTES);
    }
    return true;
}

// Fills status, error and progress once curl has finished with `t`.
void Finish(Transfer& t, CURLcode code)
{
    t.TakeProgress();
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.responseCode);
    t.done = true;
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    long redirects = 0;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        t.networkError = true;
        t.error = t.LimitError();
    } else if (t.repeatRefused) {
        t.networkError = true;
        t.error = t.sendOnce ? std::string("The connection closed before any answer; a ") +
                                   (t.request.customMethod.empty() ? MethodName(t.request.method)
                                                                   : t.request.customMethod.c_str()) +
                                   " is not sent twice"
                             : std::string("The connection closed before any answer, also when sent again");
    } else if (t.writeFailed) {
        t.networkError = true;
        t.error = "Cannot write '" + t.request.bodyFile.string() + "'";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) {
        char* target = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &target);
        t.networkError = true;
        t.error = "Redirect to '" + std::string(target ? target : "") +
                  "' refused: " + (IsHttps(t.request.url) ? "it leaves https" : "not an http or https address");
    } else if (code != CURLE_OK) {
        t.networkError = true;
        t.error = t.errorBuffer[0] != '\0' ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    } else if (location && t.responseCode >= 300 && t.responseCode < 400) {
        // Only a request with a body stops at a redirect; its answer is not the one asked for.
        t.networkError = true;
        t.error = "Redirect to '" + std::string(location) + "' not followed: a " + MethodName(t.request.method) +
                  " is never sent on";
    } else if (t.responseCode >= 400) {
        t.error = !t.statusLine.empty() ? t.statusLine : "HTTP/1.1 " + std::to_string(t.responseCode);
    }
    t.EndBodyFile();
}

} // namespace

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

    TransferThread(std::function<double()> steadyClock, long maxConnectionsPerServer)
        : _multi(curl_multi_init()), _context{{[this] { return SteadyNow(); }, Noter()}, Noter()},
          _steadyClock(std::move(steadyClock))
    {
        // Each pool keeps the connections of ended transfers open (up to this many), and the next
        // request of the pool with the same settings goes over one of them: no new TCP
        // connection, TLS handshake or TLS context for request after request. One the server has
        // closed meanwhile is found dead and made again.
        curl_multi_setopt(_multi, CURLMOPT_MAXCONNECTS, KEPT_CONNECTIONS);
        // A request beyond the limit of its pool waits for a connection of it to come free.
        curl_multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerServer);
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

    // The real time, in seconds, that a server's young close is remembered by (the steady clock
    // when empty). Set from the frame thread, read on the transfer thread.
    void SetSteadyClock(std::function<double()> seconds)
    {
        std::lock_guard guard(_lock);
        _steadyClock = std::move(seconds);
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

    // Waits up to `milliseconds` until no transfer is left to start or running on the thread.
    void WaitUntilSettled(int milliseconds)
    {
        std::unique_lock guard(_lock);
        _news.wait_for(guard, std::chrono::milliseconds(milliseconds),
                       [this] { return _toStart.empty() && _activeCount == 0; });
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
        curl_easy_setopt(t.easy, CURLOPT_CLOSESOCKETDATA, &t.pool->sockets);
        NoteServerCloses(*t.pool);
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
            t.sendOnce ? t.pool->sockets.NextTaken(SteadyNow(), readLimit) : std::nullopt;
        const bool tooOld = t.sendOnce && !(offered && *offered < static_cast<double>(t.idleLimit));
        // While the server is seen closing kept connections young, a request not safe to send
        // twice goes over a connection of its own, closed after its answer (so that these do not
        // pile up idle at the server).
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
    void NoteKeptIdle(Transfer& t) { _context.servers.KeptFor(t.origin, t.pool->sockets.LongestKeptIdle(SteadyNow())); }

    // Notes each close the server of `pool` made of an idle connection since the last look, and
    // how long that one had stood idle.
    void NoteServerCloses(ConnectionPool& pool)
    {
        for (const double idle : pool.sockets.TakeServerCloses(SteadyNow())) {
            _context.servers.KeptConnectionClosed(pool.origin, idle, false, true);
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
                trust->ForEachPool([this](ConnectionPool& pool) { NoteServerCloses(pool); });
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
            t.pool->sockets.Ended(socket, SteadyNow());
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
    // request safe to repeat goes out once more, on a new connection. A new connection can die
    // so too: a busy server may reset one it took in but had no room for.
    bool SendAgain(Transfer& t, CURLcode code)
    {
        if (t.liveWireBytes.load(std::memory_order_relaxed) != 0) return false;
        const bool refused = t.repeatRefused && code == CURLE_ABORTED_BY_CALLBACK;
        if (!refused && code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR && code != CURLE_GOT_NOTHING) return false;
        if (t.overKeptConnection) _context.servers.KeptConnectionClosed(t.origin, t.keptIdleSeconds, t.sendOnce, true);
        t.overKeptConnection = false;
        if (t.sendOnce || t.resent) return false;
        std::lock_guard guard(t.lock);
        if (t.cancelled) return false;
        t.resent = true;
        t.repeatRefused = false;
        t.sentOnce = false;
        t.errorBuffer[0] = '\0';
        t.localPortInUse.store(0, std::memory_order_relaxed);
        return true;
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

struct NetCore {
    std::shared_ptr<TlsTrust> trust;
    const Time* clock = nullptr;
    // Seconds of real time for the young-close rule; the steady clock when empty.
    std::function<double()> steadyClock;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<Transfer>> running;
    // Requests that ended before they started (refused, or answered in process): their
    // Completed is raised at the next Pump.
    std::vector<std::shared_ptr<Transfer>> failedAtStart;
    // Made at the first request that goes out (a manager that only answers in process has none).
    std::unique_ptr<TransferThread> thread;
    // Taken from the transfer thread and not yet completed (all of them at the next Pump).
    std::vector<TransferThread::Ended> ended;
    std::vector<TransferThread::Ended> taken;
    std::vector<std::shared_ptr<Transfer>> released;
    std::vector<LogEntry> notes;
    long maxConnectionsPerServer = 0;
    // Set by MarkArrivals: Pump completes only what `ended` holds.
    bool marked = false;

    explicit NetCore(std::string caFile) : trust(std::make_shared<TlsTrust>(std::move(caFile))) { GlobalInit(); }
    ~NetCore()
    {
        thread.reset();
        for (auto& [id, t] : running) {
            Cancel(*t, ABORTED_ERROR);
        }
    }
    NetCore(const NetCore&) = delete;
    NetCore& operator=(const NetCore&) = delete;

    double Now() const { return clock ? clock->RealtimeSinceStartup() : 0.0; }

    // The transfer thread, made at the first request that goes out.
    TransferThread& Thread()
    {
        if (!thread) thread = std::make_unique<TransferThread>(steadyClock, maxConnectionsPerServer);
        return *thread;
    }

    // Ends `t` on the frame thread, before libcurl did, as a transport error.
    static void Cancel(Transfer& t, std::string error)
    {
        std::lock_guard guard(t.lock);
        t.cancelled = true;
        t.TakeProgress();
        t.responseCode = t.statusSeen;
        t.done = true;
        t.networkError = true;
        t.error = std::move(error);
        t.EndBodyFile();
    }

    // Ends a running transfer here, as a transport error; the ended transfer, or null.
    std::shared_ptr<Transfer> End(std::uint64_t id, std::string error)
    {
        auto it = running.find(id);
        if (it == running.end()) {
            return nullptr;
        }
        std::shared_ptr<Transfer> t = it->second;
        running.erase(it);
        Cancel(*t, std::move(error));
        if (thread) thread->Cancel(t);
        return t;
    }

    void Abort(std::uint64_t id) { End(id, ABORTED_ERROR); }

    // Moves what the transfer thread finished, in its order, to the end of `ended`.
    void TakeEnded()
    {
        thread->Take(taken, released, notes);
        released.clear();
        for (const LogEntry& note : notes) Log::Write(note.level, note.message);
        notes.clear();
        std::move(taken.begin(), taken.end(), std::back_inserter(ended));
        taken.clear();
    }

    // Takes what the transfer thread finished (unless arrivals are marked: then what it had
    // finished at the mark) into `finished`, and every running transfer's progress.
    void TakeFinished(std::vector<std::shared_ptr<Transfer>>& finished)
    {
        if (!marked) TakeEnded();
        for (TransferThread::Ended& e : ended) {
            auto it = running.find(e.transfer->id);
            // One the frame thread ended meanwhile has had its end.
            if (it == running.end() || it->second != e.transfer) continue;
            running.erase(it);
            Finish(*e.transfer, e.code);
            finished.push_back(std::move(e.transfer));
        }
        ended.clear();
        for (auto& [id, t] : running) {
            t->TakeProgress();
        }
    }

    // Ends, into `stalledEnds`, every transfer that has gone its stall limit without a byte or
    // its low-speed window with fewer bytes than its limit asks.
    void EndStalled(std::vector<std::shared_ptr<Transfer>>& stalledEnds)
    {
        const double now = Now();
        std::vector<std::pair<std::uint64_t, std::string>> stalled;
        for (auto& [id, t] : running) {
            const HttpRequest& r = t->request;
            if (r.stallSeconds > 0.0f) {
                if (t->wireBytes != t->stallMark) {
                    t->stallMark = t->wireBytes;
                    t->lastActivity = now;
                } else if (now - t->lastActivity >= static_cast<double>(r.stallSeconds)) {
                    stalled.emplace_back(id, fmt::format("Transfer stalled: no data for {:g} seconds", r.stallSeconds));
                    continue;
                }
            }
            if (r.lowSpeedBytesPerSecond > 0 && r.lowSpeedSeconds > 0.0f) {
                const double window = static_cast<double>(r.lowSpeedSeconds);
                if (static_cast<double>(t->wireBytes - t->speedMark) >=
                    static_cast<double>(r.lowSpeedBytesPerSecond) * window) {
                    t->speedMark = t->wireBytes;
                    t->speedMarkTime = now;
                } else if (now - t->speedMarkTime >= window) {
                    stalled.emplace_back(id,
                                         fmt::format("Transfer too slow: less than {} bytes a second over {:g} seconds",
                                                     r.lowSpeedBytesPerSecond, r.lowSpeedSeconds));
                }
            }
        }
        for (auto& [id, error] : stalled) {
            stalledEnds.push_back(End(id, std::move(error)));
        }
    }
};

} // namespace Detail

// ---------------------------------------------------------------------------------------
// WebRequest

WebRequest::WebRequest(std::shared_ptr<Detail::Transfer> transfer, std::weak_ptr<Detail::NetCore> core)
    : _transfer(std::move(transfer)), _core(std::move(core))
{}

WebRequest::~WebRequest() { Dispose(); }

WebRequest::WebRequest(WebRequest&& other) noexcept
    : _transfer(std::move(other._transfer)), _core(std::move(other._core))
{}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept
{
    if (this != &other) {
        Dispose();
        _transfer = std::move(other._transfer);
        _core = std::move(other._core);
    }
    return *this;
}

RequestHandle WebRequest::Handle() const { return _transfer ? RequestHandle{_transfer->id} : RequestHandle{}; }

const std::string& WebRequest::Url() const
{
    static const std::string empty;
    return _transfer ? _transfer->request.url : empty;
}

bool WebRequest::IsDone() const { return !_transfer || _transfer->done; }
long WebRequest::ResponseCode() const { return _transfer ? _transfer->responseCode : 0; }

const std::string& WebRequest::Error() const
{
    static const std::string none = "Request released";
    return _transfer ? _transfer->error : none;
}

bool WebRequest::IsNetworkError() const { return !_transfer || _transfer->networkError; }
bool WebRequest::IsHttpError() const { return _transfer && !_transfer->networkError && _transfer->responseCode >= 400; }

float WebRequest::DownloadProgress() const
{
    if (!_transfer) {
        return 0.0f;
    }
    if (_transfer->done && !_transfer->networkError) {
        return 1.0f;
    }
    if (_transfer->expected <= 0) {
        return 0.0f;
    }
    return std::clamp(
        static_cast<float>(static_cast<double>(_transfer->received) / static_cast<double>(_transfer->expected)), 0.0f,
        1.0f);
}

std::uint64_t WebRequest::DownloadedBytes() const { return _transfer ? _transfer->bodyBytes : 0; }

std::string_view WebRequest::Text() const
{
    if (!_transfer || !_transfer->done) {
        return {};
    }
    return std::string_view(reinterpret_cast<const char*>(_transfer->body.data()), _transfer->body.size());
}

const std::vector<std::uint8_t>& WebRequest::Bytes() const
{
    static const std::vector<std::uint8_t> empty;
    return _transfer && _transfer->done ? _transfer->body : empty;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const
{
    return _transfer && _transfer->done ? FindHeader(_transfer->headers, name) : std::nullopt;
}

const HttpHeaders& WebRequest::ResponseHeaders() const
{
    static const HttpHeaders empty;
    return _transfer && _transfer->done ? _transfer->headers : empty;
}

void WebRequest::Abort()
{
    if (!_transfer || _transfer->done) {
        return;
    }
    if (auto core = _core.lock()) {
        core->Abort(_transfer->id);
    }
}

void WebRequest::Dispose()
{
    Abort();
    _transfer.reset();
    _core.reset();
}

Event<>& WebRequest::Completed()
{
    assert(_transfer && "Completed on a released request");
    return _transfer->completed;
}

// ---------------------------------------------------------------------------------------
// NetManager

std::optional<std::string> HeadResponse::GetHeader(std::string_view name) const { return FindHeader(headers, name); }

NetManager::NetManager(NetSettings settings)
    : _core(std::make_shared<Detail::NetCore>(std::move(settings.caFile))), _downloadLimit(settings.maxDownloadBytes),
      _downloadStallSeconds(settings.downloadStallSeconds),
      _downloadLowSpeedBytesPerSecond(settings.downloadLowSpeedBytesPerSecond),
      _downloadLowSpeedSeconds(settings.downloadLowSpeedSeconds)
{
    _core->maxConnectionsPerServer = static_cast<long>(settings.maxConnectionsPerServer);
}

void NetManager::LimitAsDownload(HttpRequest& request) const
{
    request.maxResponseBytes = _downloadLimit;
    request.stallSeconds = _downloadStallSeconds;
    request.lowSpeedBytesPerSecond = _downloadLowSpeedBytesPerSecond;
    request.lowSpeedSeconds = _downloadLowSpeedSeconds;
}

NetManager::~NetManager() = default;

void NetManager::SetClock(const Time* clock) { _core->clock = clock; }

void NetManager::SetSteadyClock(std::function<double()> seconds)
{
    _core->steadyClock = std::move(seconds);
    if (_core->thread) _core->thread->SetSteadyClock(_core->steadyClock);
}

void NetManager::SetCaFile(std::string caFile)
{
    // Sessions made under other certificates are not resumed under these.
    if (caFile != _core->trust->CaFile()) {
        _core->trust = std::make_shared<Detail::TlsTrust>(std::move(caFile));
    }
}
const std::string& NetManager::CaFile() const { return _core->trust->CaFile(); }

WebRequest NetManager::Send(HttpRequest request)
{
    auto t = std::make_shared<Detail::Transfer>();
    t->id = ++_core->nextId;
    t->request = std::move(request);
    if (_responder) {
        if (std::optional<CannedAnswer> answer = _responder(t->request)) {
            t->responseCode = answer->statusCode;
            t->headers = std::move(answer->headers);
            t->body.assign(answer->body.begin(), answer->body.end());
            t->received = t->expected = static_cast<curl_off_t>(t->body.size());
            t->done = true;
            if (t->responseCode >= 400) {
                t->error = "HTTP/1.1 " + std::to_string(t->responseCode);
            }
            _core->failedAtStart.push_back(t);
            return WebRequest(std::move(t), _core);
        }
    }
    if (!Detail::Configure(*t, _core->trust)) {
        t->done = true;
        t->networkError = true;
        if (t->error.empty()) {
            t->error = "Cannot start the request";
        }
        t->EndBodyFile();
        Log::Warning("Request to '{}' not sent: {}", t->request.url, t->error);
        _core->failedAtStart.push_back(t);
        return WebRequest(std::move(t), _core);
    }
    t->lastActivity = t->speedMarkTime = _core->Now();
    _core->running.emplace(t->id, t);
    _core->Thread().Start(t);
    return WebRequest(std::move(t), _core);
}

WebRequest NetManager::Get(std::string url)
{
    HttpRequest r;
    r.url = std::move(url);
    return Send(std::move(r));
}

void NetManager::Abort(RequestHandle handle) { _core->Abort(handle.id); }

bool NetManager::IsDone(RequestHandle handle) const { return !_core->running.contains(handle.id); }

std::size_t NetManager::RunningCount() const { return _core->running.size(); }

void NetManager::Pump()
{
    std::vector<std::shared_ptr<Detail::Transfer>> finished = std::move(_core->failedAtStart);
    _core->failedAtStart.clear();
    if (_core->thread) {
        _core->TakeFinished(finished);
        _core->EndStalled(finished);
    }
    // Handlers run after the bookkeeping: they may send, abort or dispose requests.
    for (const auto& t : finished) {
        t->completed.Raise();
    }
}

void NetManager::MarkArrivals()
{
    if (_core->thread) _core->TakeEnded();
    _core->marked = true;
}

void NetManager::StopMarkingArrivals() { _core->marked = false; }

void NetManager::WaitForActivity(int milliseconds)
{
    if (_core->running.empty() || !_core->thread || milliseconds <= 0) {
        return;
    }
    _core->thread->WaitForActivity(milliseconds);
    if (_core->marked) MarkArrivals();
}

void NetManager::WaitUntilSettled(int milliseconds)
{
    if (_core->running.empty() || !_core->thread || milliseconds <= 0) {
        return;
    }
    _core->thread->WaitUntilSettled(milliseconds);
    if (_core->marked) MarkArrivals();
}

double NetManager::TransferThreadCpuSeconds() const { return _core->thread ? _core->thread->CpuSeconds() : 0.0; }

bool NetManager::WaitUntilEnded(RequestHandle handle, int milliseconds)
{
    const auto it = _core->running.find(handle.id);
    if (it == _core->running.end() || !_core->thread) return true;
    return _core->thread->WaitUntilEnded(*it->second, std::max(milliseconds, 0));
}

std::size_t NetManager::UnfinishedCount() const
{
    return _core->thread && !_core->running.empty() ? _core->thread->Unfinished() : 0;
}

bool NetManager::WaitUntilUnfinishedAtMost(std::size_t count, int milliseconds)
{
    if (UnfinishedCount() <= count) {
        return true;
    }
    return _core->thread->WaitUntilUnfinishedAtMost(count, std::max(milliseconds, 0));
}

std::vector<std::string> NetManager::RunningRequests(bool unfinishedOnly) const
{
    std::vector<std::string> out;
    for (const auto& [id, t] : _core->running) {
        if (unfinishedOnly && t->endedOnThread.load(std::memory_order_relaxed)) continue;
        // Without the query, which may carry a session's id.
        const std::string& url = t->request.url;
        out.push_back(std::string(Detail::MethodName(t->request.method)) + " " + url.substr(0, url.find('?')));
    }
    return out;
}

HeadResponse NetManager::HeadBlocking(const std::string& url, float timeLimitSeconds)
{
    // It goes through the transfer thread like every other request, so that it may take a
    // kept connection (by the same rules) and leaves its own kept for the next; the calling
    // thread waits for its end alone, and the other requests' ends stay for the next Pump.
    auto t = std::make_shared<Detail::Transfer>();
    t->id = ++_core->nextId;
    t->request.url = url;
    t->request.method = HttpMethod::Head;
    t->request.safeToRepeat = true;
    t->request.timeoutSeconds = timeLimitSeconds;
    HeadResponse response;
    if (!Detail::Configure(*t, _core->trust)) {
        response.error = t->error;
        return response;
    }
    Detail::TransferThread& thread = _core->Thread();
    thread.Start(t);
    // libcurl ends it at its time limit; the wait's own bound only keeps a thread that never
    // answers from holding the caller for good.
    const float limit = timeLimitSeconds > 0.0f ? timeLimitSeconds : Detail::HEAD_WAIT_WITHOUT_LIMIT_SECONDS;
    const int waitMilliseconds = static_cast<int>(std::ceil((limit + Detail::HEAD_WAIT_MARGIN_SECONDS) * 1000.0f));
    if (!thread.WaitUntilEnded(*t, waitMilliseconds)) {
        {
            std::lock_guard guard(t->lock);
            t->cancelled = true;
        }
        thread.Cancel(t);
        response.error = "The request did not end in time";
        return response;
    }
    Detail::Finish(*t, thread.TakeEndOf(*t).value_or(CURLE_OPERATION_TIMEDOUT));
    response.statusCode = t->responseCode;
    response.error = t->error;
    response.headers = std::move(t->headers);
    return response;
}

long KeptConnectionIdleLimit(std::optional<double> keepAlive, bool notSafeToRepeat, std::optional<double> seenKept)
{
    using namespace Detail;
    const double timeout = std::min(keepAlive.value_or(KEPT_CONNECTION_IDLE_SECONDS), KEPT_CONNECTION_IDLE_SECONDS);
    auto wellInside = [](double seconds) { return std::min(seconds / 2.0, seconds - SEND_ONCE_MARGIN_SECONDS); };
    double limit = timeout;
    if (notSafeToRepeat && keepAlive) {
        limit = wellInside(timeout);
    } else if (notSafeToRepeat) {
        const double seen = std::min(seenKept.value_or(0.0), KEPT_CONNECTION_IDLE_SECONDS);
        limit = std::max(wellInside(seen), KEPT_CONNECTION_IDLE_SECONDS_SEND_ONCE);
    }
    return std::max(0L, static_cast<long>(std::floor(limit)));
}

bool NetManager::HasNetwork() const { return _networkProbe ? _networkProbe() : DeviceHasNetworkInterface(); }

bool DeviceHasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        const int family = a->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

} // namespace Engine
