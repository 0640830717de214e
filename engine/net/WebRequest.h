#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class HttpMethod { Get, Post, Put, Head };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What to send. Headers go out in this order; the body is sent as it stands (POST, PUT).
struct HttpRequest {
    // The bound of every answer that is not a file: REST, backend and probe answers.
    static constexpr std::uint64_t SMALL_ANSWER_LIMIT = 4u << 20;

    std::string url;
    HttpMethod method = HttpMethod::Get;
    // When set, the verb sent in place of the method's name ("UPDATE", "DELETE"); the request
    // is otherwise sent as `method` says (a body with POST and PUT, none with GET).
    std::string customMethod;
    HttpHeaders headers;
    std::string body;
    // How many times a request safe to repeat goes out again, each time on a new connection,
    // before it is given up (see safeToRepeat).
    static constexpr int MAX_RESENDS = 4;

    // Whether the server may get this request twice: a POST, PUT or verb of the caller's own
    // that only reads the server's state, or sets one, is; one that moves money is not. GET
    // and HEAD always are. One that is goes out again, on a new connection, when the connection
    // it went over dies before its answer has come whole (reset in its TLS handshake, closed
    // under it as it came, or cut in the middle of the answer), up to MAX_RESENDS times: the first
    // at once, each later one after a short wait on the manager's frame clock (0.25 s, doubling),
    // and never past its time limit; the answer is then taken from nothing (a body file is
    // emptied). One that is not is sent once and takes a kept connection only well inside the
    // server's Keep-Alive timeout; only when nothing of it went out does it go again so.
    bool safeToRepeat = false;
    // Real seconds for the whole transfer; 0 means no limit.
    float timeoutSeconds = 0.0f;
    // Seconds of the manager's frame clock without a byte of the answer (from the start, or
    // since the last byte) that end the transfer as a transport error; 0 means no limit.
    float stallSeconds = 0.0f;
    // The low-speed limit, on the same clock: fewer than lowSpeedBytesPerSecond x
    // lowSpeedSeconds bytes of the answer (headers and body) within lowSpeedSeconds (from the
    // start, or from when that many last came) end the transfer as a transport error, so that
    // an answer trickled slower than that ends too; 0 in either means no limit.
    std::uint64_t lowSpeedBytesPerSecond = 0;
    float lowSpeedSeconds = 0.0f;
    // The most answer-body bytes taken in. A longer answer (announced or arriving) ends the
    // request as a transport error that names the bound. Small unless the caller says more,
    // which only downloads of files do.
    std::uint64_t maxResponseBytes = SMALL_ANSWER_LIMIT;
    // When set, the body is written to this file as it arrives instead of to memory (Bytes()
    // stays empty). The file is created, or emptied, when the request starts; it is removed
    // again when the request ends in any way but success.
    std::filesystem::path bodyFile;
};

// Names one request of a NetManager. Requests are never renumbered, so a handle of a
// finished or released request stays harmless: Abort is a no-op and IsDone answers true.
struct RequestHandle {
    std::uint64_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const RequestHandle&) const = default;
};

namespace Detail {
struct Transfer;
struct NetCore;
} // namespace Detail

// One HTTP exchange, sent by NetManager::Send and advanced by NetManager::Pump once per
// frame. Owns its result: destroying (or Dispose) a running request aborts it. Move-only.
class WebRequest {
public:
    WebRequest() = default;
    ~WebRequest();
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // False for a default-made or disposed request.
    bool Valid() const { return _transfer != nullptr; }
    RequestHandle Handle() const;

    // True once the transfer ended: answered, failed, timed out or aborted (and for an
    // invalid request).
    bool IsDone() const;
    // The HTTP status of the answer; 0 when no status came.
    long ResponseCode() const;
    // Empty while running and after success. Set on transport errors ("Timeout was reached",
    // a dropped connection, abort, a refused redirect) and on statuses of 400 and above
    // ("HTTP/1.1 404 Not Found").
    const std::string& Error() const;
    // A transport error: no complete answer came. A redirect from https to http, and any
    // redirect of a POST or PUT (never sent on), end the request this way.
    bool IsNetworkError() const;
    // An answer whose status is 400 or above; its body stays readable.
    bool IsHttpError() const;
    // 0 to 1: received bytes over the announced length (0 while unknown), 1 when done
    // without a transport error.
    float DownloadProgress() const;
    // Body bytes received so far (into memory or into the body file).
    std::uint64_t DownloadedBytes() const;

    // The answer body and headers: empty until the request is done (the transfer thread fills
    // them while it runs).
    std::string_view Text() const;
    const std::vector<std::uint8_t>& Bytes() const;
    // The value of a response header, matched without regard to case; the last one wins.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const HttpHeaders& ResponseHeaders() const;

    // Stops a running transfer (it ends with the error "Request aborted"); a no-op once done.
    void Abort();
    // Aborts when running and releases the result.
    void Dispose();

    // Raised once, during NetManager::Pump, when the transfer ends by itself (answer,
    // error or time-out; a request that could not start at all completes at the next Pump);
    // not raised on Abort. A handler may dispose the request.
    Event<>& Completed();

private:
    friend class NetManager;
    friend struct NetTestAccess;
    WebRequest(std::shared_ptr<Detail::Transfer> transfer, std::weak_ptr<Detail::NetCore> core);

    std::shared_ptr<Detail::Transfer> _transfer;
    std::weak_ptr<Detail::NetCore> _core;
};

} // namespace Engine
