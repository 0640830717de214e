#pragma once

// Internal to the stand-in server: the route handlers and what they share.

#include "tools/standin/StandinServer.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
class Server;
}

namespace Standin {

struct RouteContext {
    const Config::Settings* settings = nullptr;
    StandinState* state = nullptr;
    FaultScript* faults = nullptr;
    int tlsPort = -1;
    int plainPort = -1;
    std::function<std::uint64_t()> tlsConnectionsAccepted;
    std::function<std::vector<BackendHandler>(const std::string& route)> findBackendHandlers;
    std::function<std::optional<std::string>(const std::string& folder, const std::string& file)> findBundleFile;
};

// Registers every route on `server`; the handlers refer to the returned object, which must
// outlive the server's listening.
std::shared_ptr<void> InstallRoutes(httplib::Server& server, const RouteContext& context, bool tls);

// The lobby's requests to "backend_1": win to balance and the wheel reward.
BackendHandler MakeLobbyBackendHandler(StandinState& state, const Config::Settings& settings);

// A backend script's refusal: 200 with {status:false, message}; the client shows it as a failure.
BackendAnswer BackendRefusal(const std::string& message);

// Why the JSON object `text` does not have exactly `keys`, in this order; nothing when it has.
// The client writes these bodies in one fixed order, which the stand-in holds it to.
std::optional<std::string> KeyOrderMismatch(const std::string& text, std::initializer_list<std::string_view> keys);

// A login token shaped like a JWT (three Base64url parts), random.
std::string NewToken(std::int64_t userId, std::int64_t now);

// `url` ("scheme://host[:port][/...]") with its port replaced by `port`.
std::string WithPort(const std::string& url, int port);

void StandinLog(const std::string& line);
// Seconds since the stand-in started, on the steady clock: the times its log gives.
double StandinSeconds();

} // namespace Standin
