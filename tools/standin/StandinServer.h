#pragma once

#include "config/Settings.h"
#include "engine/core/Result.h"
#include "tools/standin/Faults.h"
#include "tools/standin/State.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Standin {

struct ServerOptions {
    // The values shared with the client: body swap lengths, login password, registration
    // validation key, and the cashier hosts that the help backend answers.
    Config::Settings settings;
    std::string certFile; // PEM server certificate and key for the TLS listener
    std::string keyFile;
    int tlsPort = 0;    // 0 picks a free port
    int plainPort = -1; // the plain-HTTP listener of the ":81" root; -1 none, 0 a free port
    // Folder with <folder>/databundle, <folder>/databundle.manifest and <folder>/mainbundle.
    std::string bundleDir;
    std::uint64_t seed = 1;
    // How long an idle connection stays open (and what "Keep-Alive: timeout=N" says); the
    // library's own 5 s by default.
    int keepAliveSeconds = 5;
    // Whether answers say so in "Keep-Alive: timeout=N, max=M". Without it the connections are
    // kept just as long, but a client learns nothing of it, as from many web servers' defaults.
    bool statesKeepAlive = true;
    // A connection that has not sent its first request this long after its thread took it up
    // (its TLS handshake included) is closed.
    double firstRequestSeconds = 10.0;
    // As a front before a server: from `shorterKeepAliveAfter` seconds after the start (never
    // when negative) idle connections are kept `shorterKeepAliveSeconds`, whatever the answers
    // say; an idle connection's close reaches the client `lateCloseSeconds` after the server gave
    // it up (a request that comes meanwhile is reset); `bareFin`: idle connections end without a
    // TLS close_notify.
    double shorterKeepAliveAfter = -1.0;
    double shorterKeepAliveSeconds = 0.0;
    double lateCloseSeconds = 0.0;
    bool bareFin = false;
    // From this many seconds after the start (never when negative), the first kept connection to
    // stand idle half a second is closed, once (see ConnectionRules::earlyCloseAfter).
    double earlyCloseAfter = -1.0;
};

// A request to a per-game backend script, its body already unscrambled.
struct BackendRequest {
    std::string route;       // "backend_1", "keno", ...
    std::string json;        // the decoded JSON text
    std::string requestType; // its "requestType" (or "request_type"), "" when absent
};

struct BackendAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// Answers the requests of one backend route that it knows and returns nothing for others.
// Runs on a server thread; reach the players through StandinState::With.
using BackendHandler = std::function<std::optional<BackendAnswer>(const BackendRequest&)>;

// The stand-in for every server the client talks to: the cashier REST routes under
// "/mobile/v1", the help backend, the backend scripts, the bundle host, the registration
// form, the probe root "/" and the control routes under "/standin/control/". It listens on
// 127.0.0.1 only.
class StandinServer {
public:
    explicit StandinServer(ServerOptions options);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Binds the listeners and starts serving on background threads.
    Engine::Result<void> Start();
    // Releases held delays and stops for good (a stopped server is not started again);
    // also done by the destructor.
    void Stop();

    int TlsPort() const;
    int PlainPort() const; // -1 without the plain listener
    // "https://127.0.0.1:<tls port>"
    std::string TlsBaseUrl() const;
    // The connections the TLS listener has taken in since it started (a handshake that then
    // fails counts too).
    std::uint64_t TlsConnectionsAccepted() const;
    // The same for the plain listener.
    std::uint64_t PlainConnectionsAccepted() const;

    StandinState& State();
    FaultScript& Faults();

    // Adds a handler for "/krelvanti/backend/<route>/api-backend.php". Handlers of a route are
    // asked in the order added; the lobby's win-to-balance and wheel reward are on "backend_1".
    void AddBackendHandler(const std::string& route, BackendHandler handler);

    // Serves `bytes` as "/krelvanti/bundles/android/<folder>/<file>" ahead of the bundle folder.
    void PutBundleFile(const std::string& folder, const std::string& file, std::string bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Standin
