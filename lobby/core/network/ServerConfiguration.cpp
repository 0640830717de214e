/*
 * Holds the current server domain, derives the REST base, the server root and the choice of
 * cashier host from it, and puts backend request bodies into the form they are sent in.
 * SetServerDomain changes the domain and the route flag together, so the two stay in step, while
 * the roots are computed anew on each call. The default root is the exception: it comes from the
 * settings and ignores the current domain.
 */
#include "lobby/core/network/ServerConfiguration.h"

#include "bridge/BodyCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"

namespace Tarvolim::Ondrith {

namespace {

constexpr std::string_view HTTP = "http://";
constexpr std::string_view HTTPS = "https://";

std::string_view WithoutPrefix(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text;
}

} // namespace

ServerConfiguration::ServerConfiguration(ServerSettings settings) : _settings(std::move(settings))
{
    // Reads the member, because the parameter has already been moved from.
    SetServerDomain(_settings.server11Domain);
}

bool ServerConfiguration::HasHttpScheme(std::string_view url)
{
    return Engine::EqualsIgnoreCase(url.substr(0, HTTP.size()), HTTP);
}

std::string ServerConfiguration::ToHttps(std::string url)
{
    if (SSL_ENABLED && HasHttpScheme(url)) {
        url.replace(0, HTTP.size(), HTTPS);
    }
    return url;
}

void ServerConfiguration::SetServerDomain(std::string url)
{
    _domain = ToHttps(std::move(url));
    const std::string_view second = WithoutPrefix(_settings.server22Domain, HTTP);
    const std::string_view current = WithoutPrefix(WithoutPrefix(_domain, HTTP), HTTPS);
    _serverRoute22 = second == current;
}

std::string ServerConfiguration::GetServerDomain(bool onlyDomain) const
{
    // The domain is only ever set through ToHttps.
    return onlyDomain ? _domain : _domain + REST_BASE;
}

std::string ServerConfiguration::RootOf(std::string_view domain) const
{
    const auto schemeEnd = domain.find("://");
    const std::size_t hostStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    std::string_view rest = domain.substr(hostStart);
    rest = rest.substr(0, rest.find('/'));
    // An IPv6 literal keeps its brackets; only a trailing ":port" goes.
    const auto bracket = rest.rfind(']');
    const auto colon = rest.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        rest = rest.substr(0, colon);
    }
    const int port = SSL_ENABLED ? _settings.sslPort : _settings.basicPort;
    return std::string(domain.substr(0, hostStart)) + std::string(rest) + ":" + std::to_string(port);
}

std::string ServerConfiguration::GetServerRoot() const { return RootOf(GetServerDomain(true)); }

std::string ServerConfiguration::GetDefaultServerRoot() const { return RootOf(ToHttps(_settings.server11Domain)); }

std::string ServerConfiguration::CryptRequestData(std::string_view data) const
{
    auto swapped = Common::CryptRequestData(data, {_settings.bodySwapHead, _settings.bodySwapTail});
    if (!swapped) {
        Engine::Log::Error("ServerConfiguration: a body of {} characters is too short for the swap", data.size());
        return std::string(data);
    }
    return std::move(swapped).Value();
}

std::string ServerConfiguration::EncryptRequestParameters(const Engine::JsonValue& parameters) const
{
    const std::string json = parameters.Dump();
    // Base64 comes before the swap, so only ASCII characters are moved around and no UTF-8
    // sequence is split. It also means ToAsciiBody leaves the body as it is when the request is
    // sent, and text outside ASCII survives.
    return CryptRequestData(Engine::Crypto::Base64Encode(Engine::Crypto::AsBytes(json)));
}

} // namespace Tarvolim::Ondrith
