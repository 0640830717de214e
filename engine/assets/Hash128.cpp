/*
 * Converts 128-bit hashes to and from hexadecimal text and computes them from content with
 * OpenSSL's SHA-256. Both directions put the high half first, so parsing the text of a hash gives
 * the same hash back.
 */
#include "engine/assets/Hash128.h"

#include <openssl/evp.h>

#include <fmt/format.h>

namespace Engine {

std::string Hash128::ToString() const { return fmt::format("{:016x}{:016x}", high, low); }

Hash128 Hash128::Parse(std::string_view text)
{
    if (text.size() != 32) {
        return {};
    }
    Hash128 h;
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint64_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint64_t>(c - 'A' + 10);
        } else {
            return {};
        }
        // The first 16 digits fill the high half and the rest the low half. Each step shifts by
        // four bits, so "1f" builds 1 and then 31.
        std::uint64_t& part = i < 16 ? h.high : h.low;
        part = (part << 4) | digit;
    }
    return h;
}

Hash128 ContentHash(std::span<const std::uint8_t> bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    Hash128 h;
    // Takes bytes 0 to 7 and 8 to 15 of the digest, most significant first, so ToString prints
    // them in digest order.
    for (int i = 0; i < 8; ++i) {
        h.high = (h.high << 8) | digest[i];
        h.low = (h.low << 8) | digest[8 + i];
    }
    return h;
}

Hash128 ContentHash(std::string_view text)
{
    return ContentHash(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace Engine
