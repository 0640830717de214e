/*
 * Splits a manager's URI into checked parts and percent-encodes query values. ParseUri works on
 * views into the caller's text, cutting off scheme, authority and path in turn, and copies into
 * the result only once host and port have passed. The two functions share no state, and neither
 * throws on malformed text: a bad URI comes back with `valid` still false.
 */
#include "engine/net/SocketIoUri.h"

#include <charconv>

namespace Engine::Detail {

// A value as it may stand in a URL's query: every byte but the unreserved ones percent-encoded.
std::string EscapeQueryValue(std::string_view value)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        // Without the unsigned cast a byte past ASCII could be negative, and the shift below would
        // index outside HEX.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            // One byte becomes three characters: '/' is 0x2F, so it leaves as "%2F".
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 0x0F];
        }
    }
    return out;
}

ParsedUri ParseUri(std::string_view uri)
{
    // `valid` is set last, so each early return yields an invalid result, though `tls` or `port`
    // may already be filled.
    ParsedUri p;
    std::string_view rest;
    if (uri.starts_with("https://")) {
        p.tls = true;
        rest = uri.substr(8);
    } else if (uri.starts_with("http://")) {
        rest = uri.substr(7);
    } else {
        return p;
    }
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // No slash at all means the default path, while an explicit "/" stays the root.
    std::string_view path = slash == std::string_view::npos ? std::string_view("/socket.io/") : rest.substr(slash);
    if (const std::size_t q = path.find_first_of("?#"); q != std::string_view::npos) {
        path = path.substr(0, q);
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return p;
        }
        // Brackets keep an IPv6 address's own colons from being read as the port separator:
        // "[::1]:8080" gives host "::1" and port "8080".
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                return p;
            }
            port = authority.substr(close + 2);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return p;
    }
    p.port = p.tls ? 443 : 80;
    if (!port.empty()) {
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check refuses trailing text, so "80x" fails instead of reading as 80.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            return p;
        }
        p.port = value;
    }
    p.host = std::string(host);
    // The brackets removed above return here, since "::1:8080" would be ambiguous in an origin.
    const std::string hostPart = p.host.find(':') != std::string::npos ? "[" + p.host + "]" : p.host;
    p.origin = (p.tls ? "https://" : "http://") + hostPart + ":" + std::to_string(p.port);
    p.path = std::string(path.empty() ? std::string_view("/") : path);
    if (p.path.back() != '/') {
        p.path += '/';
    }
    p.valid = true;
    return p;
}

} // namespace Engine::Detail
