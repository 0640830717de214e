#pragma once

// Internal to the transport (see NetManager): one request as libcurl runs it, and the callbacks
// libcurl calls for it on the transfer thread.

#include "engine/core/Event.h"
#include "engine/net/ConnectionShare.h"
#include "engine/net/KeptConnectionRule.h"
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Engine::Detail {

struct ConnectionContext;

constexpr int MAX_RESENDS = HttpRequest::MAX_RESENDS;
// The wait before resend `resend` (1 for the first): none for the first, then 0.25 s doubling.
constexpr double ResendBackoffSeconds(int resend) { return resend <= 1 ? 0.0 : 0.25 * double(1 << (resend - 2)); }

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

    // A request safe to repeat whose connection died before its answer came whole goes out
    // again, on a new connection (see MAX_RESENDS): `resent` once it has, `resends` the times.
    // The first resend is made by the transfer thread at once; for a later one the thread ends
    // the transfer with `resendLater` set and the frame thread sends it again at `resendAt` (on
    // its frame clock), taking the answer from nothing.
    bool resent = false;
    int resends = 0;
    bool resendLater = false;
    double resendAt = 0.0;
    // When the request was first sent, on the frame clock: its time limit holds for every send.
    double sentAt = 0.0;

    // What the transfer thread's callbacks share (set while libcurl runs the transfer), and the
    // pool of connections the request takes one from (one of `trust`'s).
    ConnectionContext* context = nullptr;
    ConnectionShare* share = nullptr;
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

    // Makes the transfer ready to go out again from nothing after a connection died under it
    // (frame thread, while the transfer thread does not hold it): false when the body file cannot
    // be made again (the error is then set).
    bool PrepareResend()
    {
        std::lock_guard guard(lock);
        body.clear();
        headers.clear();
        statusLine.clear();
        statusSeen = 0;
        overLimit = false;
        sentOnce = false;
        repeatRefused = false;
        wireBytesAtSend = 0;
        passOvers = 0;
        resendLater = false;
        errorBuffer[0] = '\0';
        liveBodyBytes.store(0, std::memory_order_relaxed);
        liveWireBytes.store(0, std::memory_order_relaxed);
        liveReceived.store(0, std::memory_order_relaxed);
        liveExpected.store(0, std::memory_order_relaxed);
        localPortInUse.store(0, std::memory_order_relaxed);
        endedOnThread.store(false, std::memory_order_relaxed);
        TakeProgress();
        stallMark = speedMark = 0;
        if (file) {
            std::fclose(file);
            file = std::fopen(request.bodyFile.c_str(), "wb");
            if (!file) {
                writeFailed = true;
                return false;
            }
            std::setvbuf(file, nullptr, _IONBF, 0);
        }
        return true;
    }

    std::string LimitError() const
    {
        return "Answer larger than its limit of " + std::to_string(request.maxResponseBytes) + " bytes";
    }
};

// What a transfer's callbacks on the transfer thread share: the notes on the servers, and the log
// lines for the frame thread.
struct ConnectionContext {
    ServerNotes servers;
    ServerNotes::Note note;
};

// A header's value, matched without regard to case (the last one of that name).
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);
// "GET", "POST", ...
const char* MethodName(HttpMethod method);
// "METHOD url" without the query (which may carry a session's id): a request as the log and the
// tests name it.
std::string RequestName(const HttpRequest& request);
// The origin of `url` as libcurl keeps connections apart ("https://host:port", lower case);
// empty when it does not parse.
std::string OriginOf(const std::string& url);
// libcurl's socket callbacks (see TransferThread::Add).
int OnSocketMade(void* user, curl_socket_t socket, curlsocktype);
int OnCloseSocket(void* user, curl_socket_t socket);
// Prepares an easy handle for `t`; false (with t->error set) when curl refuses the request.
bool Configure(Transfer& t, const std::shared_ptr<TlsTrust>& trust);
// Fills status, error and progress once curl has finished with `t`.
void Finish(Transfer& t, CURLcode code);

} // namespace Engine::Detail
