// Feeds arbitrary bytes to the readers of the Socket.IO wire: the polling payload, a WebSocket
// frame, the open packet's data and a Socket.IO packet. Whatever the input, each ends in a value
// or an error; a payload read back from what it was written as gives the same packets; an event
// with a string argument written again reads back to the same name and text.
#include "engine/net/SocketIoWire.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace Engine::SocketIoWire;

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckPayload(std::string_view text)
{
    auto packets = DecodePayload(text);
    if (!packets) {
        Require(!packets.ErrorMessage().empty());
        return;
    }
    std::vector<std::string> encoded;
    for (const EnginePacket& p : packets.Value()) {
        encoded.push_back((p.binary ? "b" : "") + EncodePacket(p.type, p.data));
    }
    auto again = DecodePayload(EncodePayload(encoded));
    Require(again.Ok() && again->size() == packets->size());
    for (std::size_t i = 0; i < again->size(); ++i) {
        const EnginePacket& a = packets.Value()[i];
        const EnginePacket& b = again.Value()[i];
        Require(a.type == b.type && a.data == b.data && a.binary == b.binary);
    }
}

void CheckSocketPacket(std::string_view text)
{
    auto packet = DecodeSocketPacket(text);
    if (!packet) {
        Require(!packet.ErrorMessage().empty());
        return;
    }
    if (packet->type == SocketPacketType::Event && !packet->arguments.empty() && packet->arguments[0].isString) {
        const std::string message = EncodeEventMessage(packet->eventName, packet->arguments[0].text);
        Require(message.starts_with('4'));
        auto again = DecodeSocketPacket(std::string_view(message).substr(1));
        Require(again.Ok() && again->eventName == packet->eventName && again->arguments.size() == 1 &&
                again->arguments[0] == packet->arguments[0]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckPayload(text);
    if (auto frame = DecodePacket(text); frame && frame->type == EnginePacketType::Message) {
        CheckSocketPacket(frame->data);
    }
    CheckSocketPacket(text);
    (void)DecodeHandshake(text);
    (void)Utf16Length(text);
    return 0;
}
