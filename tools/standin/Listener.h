#pragma once

// Internal to the stand-in server: its listeners, the library's servers with the connection
// handling of a server that holds at its limit.

#include "tools/standin/ConnectionPool.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <functional>
#include <type_traits>
#include <utility>

namespace Standin {

// How a connection is served besides what the library's server is set to (keep-alive time,
// requests per connection, read and write time-outs).
struct ConnectionRules {
    // A connection that has not completed its handshake and sent its first request this long
    // after it is taken up is closed: a silent one holds a thread no longer.
    double firstRequestSeconds = 10.0;
    // A front's rules: from `shorterKeepAliveAfter` (in seconds since `started`; never when
    // negative) idle connections are kept `shorterKeepAliveSeconds` whatever the answers state.
    double shorterKeepAliveAfter = -1.0;
    double shorterKeepAliveSeconds = 0.0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // An idle connection's close reaches the client this much later than the server gave it up,
    // as over a network: a request that comes meanwhile is not served (its connection is reset).
    double lateCloseSeconds = 0.0;
    // Idle connections end by the end of the stream alone, without a TLS close_notify.
    bool bareFin = false;
    // One early close, as a front that drops a connection long before its keep-alive: from
    // `earlyCloseAfter` seconds since `started` (never when negative) the first kept connection to
    // stand idle `EARLY_CLOSE_IDLE_SECONDS` is closed then (with a close_notify), once in the run.
    double earlyCloseAfter = -1.0;
    std::shared_ptr<std::atomic<bool>> earlyClosed = std::make_shared<std::atomic<bool>>(false);
    static constexpr double EARLY_CLOSE_IDLE_SECONDS = 0.5;
};

struct ServeSettings {
    ConnectionRules rules;
    double keepAliveSeconds = 5.0;
    std::size_t requestsPerConnection = 5;
    double readSeconds = 5.0;
    double writeSeconds = 5.0;
};

using ProcessRequest =
    std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed, SSL* ssl)>;

// Serves the accepted socket `fd` until it closes, and closes it: the TLS handshake first when
// `tls` is given, then requests one by one through `process` while they come within the
// first-request time and then within the keep-alive. The pool serving it (ConnectionPool::
// Current) hears what it is doing, so that it may close it to make room.
bool ServeConnection(int fd, SSL_CTX* tls, const ServeSettings& settings, const ProcessRequest& process);

// A library server (httplib::Server or httplib::SSLServer) whose connections ServeConnection
// serves.
template <class Base>
class Listener final : public Base {
public:
    template <class... Args>
    explicit Listener(ConnectionRules rules, Args&&... args) : Base(std::forward<Args>(args)...), _rules(rules)
    {}

    // After binding: a listen backlog of a server's size in place of the library's 5, so a
    // burst of connects is not held back a second by the kernel.
    bool WidenBacklog() { return ::listen(this->svr_sock_, SOMAXCONN) == 0; }

private:
    bool process_and_close_socket(socket_t sock) override
    {
        ServeSettings settings;
        settings.rules = _rules;
        settings.keepAliveSeconds = static_cast<double>(this->keep_alive_timeout_sec_);
        settings.requestsPerConnection = this->keep_alive_max_count_;
        settings.readSeconds =
            static_cast<double>(this->read_timeout_sec_) + static_cast<double>(this->read_timeout_usec_) / 1e6;
        settings.writeSeconds =
            static_cast<double>(this->write_timeout_sec_) + static_cast<double>(this->write_timeout_usec_) / 1e6;
        SSL_CTX* tls = nullptr;
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) tls = this->ssl_context();
        return ServeConnection(sock, tls, settings,
                               [this](httplib::Stream& stream, bool close, bool& closed, SSL* ssl) {
                                   return this->process_request(stream, close, closed, [ssl](httplib::Request& req) {
                                       if (ssl) req.ssl = ssl;
                                   });
                               });
    }

    const ConnectionRules _rules;
};

using TlsListener = Listener<httplib::SSLServer>;
using PlainListener = Listener<httplib::Server>;

} // namespace Standin
