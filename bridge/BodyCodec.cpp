/*
 * Turns request parameters into the body text by dumping them as JSON, encoding that as Base64 and
 * rotating the two ends, with a bad swap length returned as an error.
 */
#include "bridge/BodyCodec.h"

#include "engine/crypto/Crypto.h"

namespace Tarvolim::Ondrith::Common {

namespace {

// Moves the last `moveToFront` characters to the front and the first `moveToBack` to the end.
Engine::Result<std::string> Rotate(std::string_view data, int moveToFront, int moveToBack)
{
    // Must precede the casts: a negative int would become a huge size_t.
    if (moveToFront < 0 || moveToBack < 0) {
        return Engine::MakeError("body swap lengths must not be negative");
    }
    const auto front = static_cast<std::size_t>(moveToFront);
    const auto back = static_cast<std::size_t>(moveToBack);
    // A length equal to the sum passes and leaves an empty middle.
    if (data.size() < front + back) {
        return Engine::MakeError("request body of " + std::to_string(data.size()) + " characters is shorter than the swap (" +
                                 std::to_string(front + back) + ")");
    }
    std::string out;
    out.reserve(data.size());
    // "ABCDEFGHIJ" with 3 to the front and 2 to the back gives "HIJ" + "CDEFG" + "AB".
    out.append(data.substr(data.size() - front));
    out.append(data.substr(back, data.size() - front - back));
    out.append(data.substr(0, back));
    return out;
}

} // namespace

Engine::Result<std::string> CryptRequestData(std::string_view data, BodySwap swap)
{
    // The tail is what moves to the front, hence the argument order. Swapping again with head and
    // tail exchanged restores the text.
    return Rotate(data, swap.tail, swap.head);
}

Engine::Result<std::string> EncryptRequestParameters(const Engine::JsonValue& parameters, BodySwap swap)
{
    const std::string json = parameters.Dump();
    const std::string base64 = Engine::Crypto::Base64Encode(Engine::Crypto::AsBytes(json));
    return CryptRequestData(base64, swap);
}

} // namespace Tarvolim::Ondrith::Common
