#pragma once

// Internal to the Socket.IO client (see SocketIo): the parts of a manager's URI.

#include <string>
#include <string_view>

namespace Engine::Detail {

// A value as it may stand in a URL's query: every byte but the unreserved ones percent-encoded.
std::string EscapeQueryValue(std::string_view value);

// The parts of the manager's URI that the two transports need.
struct ParsedUri {
    bool valid = false;
    bool tls = false;
    std::string host; // without brackets
    int port = 0;
    std::string origin; // scheme://host:port
    std::string path;   // ends with "/"
};

// The parts of `uri` ("https://host:port/path"); not valid when it is not such a URI.
ParsedUri ParseUri(std::string_view uri);

} // namespace Engine::Detail
