#include "engine/net/Transfer.h"

#include "engine/core/Text.h"

#include <fmt/format.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace Engine::Detail {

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

// A body or header callback's opening: the bytes count on the wire whatever becomes of them,
// and a cancelled transfer takes none of them (0 ends it); `take` takes them under the
// transfer's lock and says how many it took.
template <class Take>
std::size_t Receive(void* user, std::size_t size, std::size_t count, Take&& take)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->liveWireBytes.fetch_add(n, std::memory_order_relaxed);
    std::lock_guard guard(t->lock);
    if (t->cancelled) {
        return 0;
    }
    return take(*t, n);
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    return Receive(user, size, count, [data](Transfer& t, std::size_t n) -> std::size_t {
        const std::uint64_t taken = t.liveBodyBytes.load(std::memory_order_relaxed);
        if (n > t.request.maxResponseBytes - taken) {
            t.overLimit = true;
            return 0; // ends the transfer with a write error
        }
        if (t.file) {
            if (std::fwrite(data, 1, n, t.file) != n) {
                t.writeFailed = true;
                return 0;
            }
        } else {
            t.body.insert(t.body.end(), reinterpret_cast<const std::uint8_t*>(data),
                          reinterpret_cast<const std::uint8_t*>(data) + n);
        }
        t.liveBodyBytes.store(taken + n, std::memory_order_relaxed);
        return n;
    });
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    return Receive(user, size, count, [data](Transfer& t, std::size_t n) -> std::size_t {
        const std::string_view line = TrimWhitespace(std::string_view(data, n));
        if (line.starts_with("HTTP/")) {
            // A new status line (after a redirect or "100 Continue") starts a new header block.
            t.statusLine = std::string(line);
            t.statusSeen = StatusOf(line);
            t.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            t.headers.emplace_back(std::string(TrimWhitespace(line.substr(0, colon))),
                                   std::string(TrimWhitespace(line.substr(colon + 1))));
        }
        return n;
    });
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

std::string RequestName(const HttpRequest& request)
{
    const std::string& url = request.url;
    const std::string method = request.customMethod.empty() ? MethodName(request.method) : request.customMethod;
    return method + " " + url.substr(0, url.find('?'));
}

// The receive buffer of a download to a file: the pieces read from the connection and
// written to the file at a time (as large as the curl tool's; libcurl's default is 16 KiB).
constexpr long DOWNLOAD_BUFFER_BYTES = 100 * 1024;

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

// Called for every socket libcurl makes for a transfer (its own connections, never a reused one).
int OnSocketMade(void* user, curl_socket_t socket, curlsocktype)
{
    auto* t = static_cast<Transfer*>(user);
    t->socketsMade.push_back(socket);
    t->share->sockets.Opened(socket);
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
            context.servers.KeptConnectionClosed(t->origin, t->keptIdleSeconds, t->sendOnce,
                                                 ServerNotes::Close::UnderRequest);
        }
        t->overKeptConnection = false;
        if (t->sendOnce || t->resent || kept) {
            t->repeatRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        t->resent = true;
        t->resends = 1;
    } else if (kept) {
        const curl_socket_t socket = t->share->sockets.Find(localPort, peer, peerPort);
        t->keptIdleSeconds =
            socket == CURL_SOCKET_BAD ? 0.0 : t->share->sockets.IdleSeconds(socket, context.servers.Now());
        if ((socket != CURL_SOCKET_BAD && HasSomethingToRead(socket)) || HasUnreadTlsBytes(t->easy)) {
            // Nothing is sent on it: the transfer ends here, libcurl closes the connection (a
            // transfer that ends early never leaves its connection to another), and the request
            // goes to libcurl again (see TransferThread::PassedOver).
            const bool closed = socket != CURL_SOCKET_BAD && ServerClosed(socket);
            // A close seen already by its socket (see TransferThread::NoteServerCloses) is not
            // told twice.
            if (!closed || !t->share->sockets.CloseTold(socket)) {
                context.servers.KeptConnectionClosed(t->origin, t->keptIdleSeconds, t->sendOnce,
                                                     closed ? ServerNotes::Close::Idle
                                                            : ServerNotes::Close::UnaskedBytes);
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
        if (socket != CURL_SOCKET_BAD) t->share->sockets.Taken(socket);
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
    t.share = &trust->ShareFor(t.origin);
    trust->Apply(e, *t.share);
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

} // namespace Engine::Detail
