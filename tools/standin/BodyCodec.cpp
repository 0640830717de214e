/*
 * Turns JSON text into the backend's request body and back. Encoding runs Base64 and then the
 * swap; decoding undoes the swap first and then checks and decodes the Base64. The encoding side
 * asserts its precondition, while the decoding side answers nullopt for input that does not fit.
 */
#include "tools/standin/BodyCodec.h"

#include <openssl/evp.h>

#include <cassert>
#include <vector>

namespace Standin {

// With head 2 and tail 3, "ABCDEFG" becomes "EFG" + "CD" + "AB".
std::string SwapHeadTail(std::string_view text, int head, int tail)
{
    const auto h = static_cast<std::size_t>(head);
    const auto t = static_cast<std::size_t>(tail);
    assert(head >= 0 && tail >= 0 && text.size() >= h + t && "body shorter than the swapped parts");
    std::string out;
    out.reserve(text.size());
    out.append(text.substr(text.size() - t));
    out.append(text.substr(h, text.size() - h - t));
    out.append(text.substr(0, h));
    return out;
}

std::optional<std::string> UnswapHeadTail(std::string_view text, int head, int tail)
{
    // Tested before the casts, which would turn a negative count into a huge one.
    if (head < 0 || tail < 0) return std::nullopt;
    const auto h = static_cast<std::size_t>(head);
    const auto t = static_cast<std::size_t>(tail);
    // The lengths below are unsigned differences and would wrap around if this did not hold.
    if (text.size() < h + t) return std::nullopt;
    // text = tail + middle + head
    std::string out;
    out.reserve(text.size());
    // The head now lies at the end: "EFGCDAB" with head 2 and tail 3 gives "AB" + "CD" + "EFG".
    out.append(text.substr(text.size() - h));
    out.append(text.substr(t, text.size() - t - h));
    out.append(text.substr(0, t));
    return out;
}

std::string Base64Encode(std::string_view bytes)
{
    // Each started group of 3 bytes takes 4 characters, so 5 bytes need 8. EVP_EncodeBlock also
    // writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // '=' may stand only in the last two places with nothing else after it: "QQ==" passes,
        // "QQ=A" does not.
        const bool pad = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alnum && c != '+' && c != '/' && !pad) return std::nullopt;
    }
    // Empty text is a valid encoding of no bytes, not an error.
    if (text.empty()) return std::string();
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.size() >= 1 && text.back() == '=') --size;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --size;
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

std::string EncodeBackendBody(std::string_view json, int head, int tail)
{
    return SwapHeadTail(Base64Encode(json), head, tail);
}

std::optional<std::string> DecodeBackendBody(std::string_view body, int head, int tail)
{
    auto base64 = UnswapHeadTail(body, head, tail);
    if (!base64) return std::nullopt;
    return Base64Decode(*base64);
}

} // namespace Standin
