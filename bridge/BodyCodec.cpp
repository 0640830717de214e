#include "bridge/BodyCodec.h"

#include "engine/crypto/Crypto.h"

namespace Tarvolim::Ondrith::Common {

Engine::Result<std::string> CryptRequestData(std::string_view data, BodySwap swap)
{
    if (swap.head < 0 || swap.tail < 0) {
        return Engine::MakeError("body swap lengths must not be negative");
    }
    const auto head = static_cast<std::size_t>(swap.head);
    const auto tail = static_cast<std::size_t>(swap.tail);
    if (data.size() < head + tail) {
        return Engine::MakeError("request body of " + std::to_string(data.size()) + " characters is shorter than the swap (" +
                                 std::to_string(head + tail) + ")");
    }
    std::string out;
    out.reserve(data.size());
    out.append(data.substr(data.size() - tail));
    out.append(data.substr(head, data.size() - tail - head));
    out.append(data.substr(0, head));
    return out;
}

Engine::Result<std::string> EncryptRequestParameters(const Engine::JsonValue& parameters, BodySwap swap)
{
    const std::string json = parameters.Dump();
    const std::string base64 = Engine::Crypto::Base64Encode(Engine::Crypto::AsBytes(json));
    return CryptRequestData(base64, swap);
}

} // namespace Tarvolim::Ondrith::Common
