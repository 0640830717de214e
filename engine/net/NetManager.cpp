#include "engine/net/NetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

#include <fmt/format.h>

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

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

// The state of one request, shared by its WebRequest and (while running) the NetCore.
struct Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    std::vector<std::uint8_t> body;
    // The open body file of a request that writes its answer to disk.
    std::FILE* file = nullptr;
    bool madeFile = false;
    std::uint64_t bodyBytes = 0;
    bool overLimit = false;
    bool writeFailed = false;
    HttpHeaders headers;
    std::string statusLine;
    long responseCode = 0;
    std::string error;
    bool done = false;
    bool networkError = false;
    curl_off_t received = 0;
    curl_off_t expected = 0;
    // Header and body bytes received, and when (on the frame clock) that count last moved.
    std::uint64_t wireBytes = 0;
    std::uint64_t stallMark = 0;
    double lastActivity = 0.0;
    Event<> completed;

    ~Transfer()
    {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
        EndBodyFile();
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

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->wireBytes += n;
    if (n > t->request.maxResponseBytes - t->bodyBytes) {
        t->overLimit = true;
        return 0;  // ends the transfer with a write error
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
    t->bodyBytes += n;
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->wireBytes += n;
    const std::string_view line = TrimWhitespace(std::string_view(data, n));
    if (line.starts_with("HTTP/")) {
        // A new status line (after a redirect or "100 Continue") starts a new header block.
        t->statusLine = std::string(line);
        t->headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        t->headers.emplace_back(std::string(TrimWhitespace(line.substr(0, colon))), std::string(TrimWhitespace(line.substr(colon + 1))));
    }
    return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    t->expected = dltotal;
    t->received = dlnow;
    return 0;
}

bool IsHttps(std::string_view url)
{
    constexpr std::string_view HTTPS = "https://";
    return url.size() >= HTTPS.size() && EqualsIgnoreCase(url.substr(0, HTTPS.size()), HTTPS);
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

// Prepares an easy handle for `t`; false (with t->error set) when curl refuses the request.
bool Configure(Transfer& t, const std::string& caFile)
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
    if (!caFile.empty()) {
        // The extra CA file plus the system's certificate directory.
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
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
    case HttpMethod::Get:
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Head:
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        break;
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
        // libcurl sends a request again, unasked, when a reused connection dies before any
        // answer; the server may have acted on the first copy (a second stake for one bet).
        // A request that is not safe to repeat therefore never goes over a reused connection.
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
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
    if (!r.bodyFile.empty()) {
        t.file = std::fopen(r.bodyFile.c_str(), "wb");
        if (!t.file) {
            t.error = "Cannot write '" + r.bodyFile.string() + "'";
            t.networkError = true;
            return false;
        }
        t.madeFile = true;
        // Each piece goes to the file as it comes (curl hands over at most 16 KiB at a time).
        std::setvbuf(t.file, nullptr, _IONBF, 0);
    }
    return true;
}

// Fills status, error and progress once curl has finished with `t`.
void Finish(Transfer& t, CURLcode code)
{
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.responseCode);
    t.done = true;
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    long redirects = 0;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        t.networkError = true;
        t.error = t.LimitError();
    } else if (t.writeFailed) {
        t.networkError = true;
        t.error = "Cannot write '" + t.request.bodyFile.string() + "'";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) {
        char* target = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &target);
        t.networkError = true;
        t.error = "Redirect to '" + std::string(target ? target : "") + "' refused: " +
                  (IsHttps(t.request.url) ? "it leaves https" : "not an http or https address");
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

struct NetCore {
    CURLM* multi = nullptr;
    std::string caFile;
    const Time* clock = nullptr;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<Transfer>> running;
    // Requests that ended before they started (refused, or answered in process): their
    // Completed is raised at the next Pump.
    std::vector<std::shared_ptr<Transfer>> failedAtStart;

    NetCore()
    {
        GlobalInit();
        multi = curl_multi_init();
    }
    ~NetCore()
    {
        for (auto& [id, t] : running) {
            Detach(*t);
            t->done = true;
            t->networkError = true;
            t->error = ABORTED_ERROR;
            t->EndBodyFile();
        }
        curl_multi_cleanup(multi);
    }

    void Detach(Transfer& t)
    {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
        }
    }

    double Now() const { return clock ? clock->RealtimeSinceStartup() : 0.0; }

    // Ends a running transfer here, as a transport error; the ended transfer, or null.
    std::shared_ptr<Transfer> End(std::uint64_t id, std::string error)
    {
        auto it = running.find(id);
        if (it == running.end()) {
            return nullptr;
        }
        std::shared_ptr<Transfer> t = it->second;
        running.erase(it);
        Detach(*t);
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->responseCode);
        t->done = true;
        t->networkError = true;
        t->error = std::move(error);
        t->EndBodyFile();
        return t;
    }

    void Abort(std::uint64_t id) { End(id, ABORTED_ERROR); }

    // Ends, into `ended`, every transfer that has gone its stall limit without a byte.
    void EndStalled(std::vector<std::shared_ptr<Transfer>>& ended)
    {
        const double now = Now();
        std::vector<std::uint64_t> stalled;
        for (auto& [id, t] : running) {
            if (t->request.stallSeconds <= 0.0f) continue;
            if (t->wireBytes != t->stallMark) {
                t->stallMark = t->wireBytes;
                t->lastActivity = now;
            } else if (now - t->lastActivity >= static_cast<double>(t->request.stallSeconds)) {
                stalled.push_back(id);
            }
        }
        for (std::uint64_t id : stalled) {
            const float seconds = running.at(id)->request.stallSeconds;
            ended.push_back(End(id, fmt::format("Transfer stalled: no data for {:g} seconds", seconds)));
        }
    }
};

} // namespace Detail

// ---------------------------------------------------------------------------------------
// WebRequest

WebRequest::WebRequest(std::shared_ptr<Detail::Transfer> transfer, std::weak_ptr<Detail::NetCore> core)
    : _transfer(std::move(transfer)), _core(std::move(core))
{
}

WebRequest::~WebRequest() { Dispose(); }

WebRequest::WebRequest(WebRequest&& other) noexcept
    : _transfer(std::move(other._transfer)), _core(std::move(other._core))
{
}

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
    return std::clamp(static_cast<float>(static_cast<double>(_transfer->received) / static_cast<double>(_transfer->expected)),
                      0.0f, 1.0f);
}

std::uint64_t WebRequest::DownloadedBytes() const { return _transfer ? _transfer->bodyBytes : 0; }

std::string_view WebRequest::Text() const
{
    if (!_transfer) {
        return {};
    }
    return std::string_view(reinterpret_cast<const char*>(_transfer->body.data()), _transfer->body.size());
}

const std::vector<std::uint8_t>& WebRequest::Bytes() const
{
    static const std::vector<std::uint8_t> empty;
    return _transfer ? _transfer->body : empty;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const
{
    return _transfer ? FindHeader(_transfer->headers, name) : std::nullopt;
}

const HttpHeaders& WebRequest::ResponseHeaders() const
{
    static const HttpHeaders empty;
    return _transfer ? _transfer->headers : empty;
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
    : _core(std::make_shared<Detail::NetCore>()), _downloadLimit(settings.maxDownloadBytes),
      _downloadStallSeconds(settings.downloadStallSeconds)
{
    _core->caFile = std::move(settings.caFile);
}

NetManager::~NetManager() = default;

void NetManager::SetClock(const Time* clock) { _core->clock = clock; }

void NetManager::SetCaFile(std::string caFile) { _core->caFile = std::move(caFile); }
const std::string& NetManager::CaFile() const { return _core->caFile; }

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
    if (!Detail::Configure(*t, _core->caFile) || curl_multi_add_handle(_core->multi, t->easy) != CURLM_OK) {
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
    t->lastActivity = _core->Now();
    _core->running.emplace(t->id, t);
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
    if (_core->running.empty()) {
        for (const auto& t : finished) {
            t->completed.Raise();
        }
        return;
    }
    int stillRunning = 0;
    curl_multi_perform(_core->multi, &stillRunning);

    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(_core->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        Detail::Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        const CURLcode code = msg->data.result;
        auto it = raw ? _core->running.find(raw->id) : _core->running.end();
        if (it == _core->running.end()) {
            continue;
        }
        std::shared_ptr<Detail::Transfer> t = it->second;
        _core->running.erase(it);
        Detail::Finish(*t, code);
        _core->Detach(*t);
        finished.push_back(std::move(t));
    }
    _core->EndStalled(finished);
    // Handlers run after the bookkeeping: they may send, abort or dispose requests.
    for (const auto& t : finished) {
        t->completed.Raise();
    }
}

void NetManager::WaitForActivity(int milliseconds)
{
    if (_core->running.empty() || milliseconds <= 0) {
        return;
    }
    int events = 0;
    curl_multi_poll(_core->multi, nullptr, 0, milliseconds, &events);
}

HeadResponse NetManager::HeadBlocking(const std::string& url, float timeLimitSeconds)
{
    Detail::Transfer t;
    t.request.url = url;
    t.request.method = HttpMethod::Head;
    t.request.timeoutSeconds = timeLimitSeconds;
    HeadResponse response;
    if (!Detail::Configure(t, _core->caFile)) {
        response.error = t.error;
        return response;
    }
    const CURLcode code = curl_easy_perform(t.easy);
    Detail::Finish(t, code);
    response.statusCode = t.responseCode;
    response.error = t.error;
    response.headers = std::move(t.headers);
    return response;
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
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        const int family = a->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

} // namespace Engine
