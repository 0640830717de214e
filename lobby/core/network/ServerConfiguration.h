#pragma once

#include "engine/json/Fwd.h"

#include <string>
#include <string_view>

namespace Tarvolim::Ondrith {

// Values of the server configuration that are agreed with the servers or the deployment.
struct ServerSettings {
    // The two cashier hosts as "http://host[:port]".
    std::string server11Domain;
    std::string server22Domain;
    // Port of the server root (backend scripts, bundles, the connectivity probe) with and
    // without TLS.
    int sslPort = 446;
    int basicPort = 81;
    // Head and tail lengths of the body head-tail swap.
    int bodySwapHead = 0;
    int bodySwapTail = 0;
    // The connectivity probe's address; empty: the first cashier host's server root.
    std::string probeUrl;
};

// The server domain every URL is built on, the edition that follows from it, the request
// time-outs and the backend request-body rule. The service registry owns the one the lobby
// uses and hands it to the services that build addresses or bodies.
class ServerConfiguration {
public:
    static constexpr bool SSL_ENABLED = true;
    static constexpr const char* REST_BASE = "/mobile/v1";
    // Polls: 0.5 s apart; a request that has not finished by its 23rd poll has timed out.
    static constexpr float RESPONSE_CHECKTIME = 0.5f;
    static constexpr float REQUEST_TIMEOUT = 22.5f;
    static constexpr float REQUEST_TIMEOUT_MASSIVE = 3600.0f;

    // No hosts, no swap: every address is built on an empty domain.
    ServerConfiguration() = default;
    // Takes the deployment's values and sets the domain to the first cashier host.
    explicit ServerConfiguration(ServerSettings settings);

    const ServerSettings& Settings() const { return _settings; }

    // `url` with its "http://" scheme (in any case) turned into "https://" while TLS is on;
    // any other text unchanged. Every address the lobby sends to goes through this rule.
    static std::string ToHttps(std::string url);
    // `url` starts with "http://" in any case.
    static bool HasHttpScheme(std::string_view url);

    // Sets the domain as given, "http://" turned into "https://"; the edition follows.
    void SetServerDomain(std::string url);
    // The domain, or the domain + "/mobile/v1".
    std::string GetServerDomain(bool onlyDomain) const;
    // The domain is the second cashier host.
    bool ServerRoute22() const { return _serverRoute22; }
    // The domain's scheme and host with the server-root port (":446" with TLS); a port of
    // the domain is replaced, a path dropped.
    std::string GetServerRoot() const;
    // The server root of the first cashier host, whatever the current domain.
    std::string GetDefaultServerRoot() const;

    static float GetRequestTimeout() { return REQUEST_TIMEOUT; }
    static float GetMassiveRequestTimeout(bool deviceHasNetwork)
    {
        return deviceHasNetwork ? REQUEST_TIMEOUT_MASSIVE : REQUEST_TIMEOUT;
    }
    static float CheckResponseTime() { return RESPONSE_CHECKTIME; }

    // The body head-tail swap: the last T characters, then the middle, then the first H.
    // A text shorter than H + T cannot be swapped; it is logged and returned unchanged.
    std::string CryptRequestData(std::string_view data) const;
    // The backend request body: the ordered object as compact JSON, UTF-8, standard Base64,
    // then the head-tail swap.
    std::string EncryptRequestParameters(const Engine::JsonValue& parameters) const;

private:
    std::string RootOf(std::string_view domain) const;

    ServerSettings _settings;
    std::string _domain;
    bool _serverRoute22 = false;
};

} // namespace Tarvolim::Ondrith
