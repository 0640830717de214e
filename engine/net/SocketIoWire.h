#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two layers of the Socket.IO wire as the client speaks them: Engine.IO revision 3
// (packets, the polling payload, the handshake) and the Socket.IO packets of protocol
// revision 4 carried in its message packets. Pure functions: every input is untrusted.
namespace Engine::SocketIoWire {

enum class EnginePacketType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Noop;
    std::string data;
    // Sent base64-encoded ("b<type><base64>"); `data` then holds the base64 text as it came.
    bool binary = false;
};

// One packet as a WebSocket text frame carries it: "<type digit><data>".
std::string EncodePacket(EnginePacketType type, std::string_view data = {});
Result<EnginePacket> DecodePacket(std::string_view frame);

// The polling payload: "<length>:<packet>" repeated, each length counted in UTF-16 code units
// of the packet text (what the server's string lengths count). An entry of length 0 is skipped;
// no packets at all are written as "0:".
std::string EncodePayload(const std::vector<std::string>& encodedPackets);
Result<std::vector<EnginePacket>> DecodePayload(std::string_view payload);

// The UTF-16 length of UTF-8 text; a byte that starts no valid sequence counts as one unit.
std::size_t Utf16Length(std::string_view utf8);

// The data of the open packet.
struct Handshake {
    std::string sid;
    std::vector<std::string> upgrades;
    // Milliseconds, as the server sends them.
    std::int64_t pingInterval = 0;
    std::int64_t pingTimeout = 0;
};
Result<Handshake> DecodeHandshake(std::string_view json);

enum class SocketPacketType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, Error = 4, BinaryEvent = 5, BinaryAck = 6 };

// One argument of a received event.
struct SocketArgument {
    bool isString = false;
    // The string itself when isString, else the argument's JSON text.
    std::string text;
    bool operator==(const SocketArgument&) const = default;
};

struct SocketPacket {
    SocketPacketType type = SocketPacketType::Connect;
    std::string nsp = "/";
    std::optional<std::int64_t> id;
    int attachments = 0;
    // Event and Ack: the event name (Event only) and the arguments after it.
    std::string eventName;
    std::vector<SocketArgument> arguments;
    // Every other type: the payload's JSON text, empty when there is none.
    std::string dataJson;
};

// Reads the content of an Engine.IO message packet. Event packets must carry a JSON array whose
// first entry is a string; Ack packets an array; Error packets any JSON value.
Result<SocketPacket> DecodeSocketPacket(std::string_view text);

// An event on the default namespace with one string argument as the Engine.IO message packet
// that carries it, written in one buffer: "4" then 2["name","argument"]. Text outside ASCII is
// written as \u escapes, invalid UTF-8 as U+FFFD.
std::string EncodeEventMessage(std::string_view name, std::string_view argument);

// Appends `text` as a JSON string literal (quotes included), ASCII only as above.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace Engine::SocketIoWire
