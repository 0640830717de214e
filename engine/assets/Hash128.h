#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

// A 128-bit version hash, written as 32 hexadecimal digits. All zeros means "no hash".
struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    bool IsValid() const { return high != 0 || low != 0; }
    // 32 lower-case hexadecimal digits.
    std::string ToString() const;
    // Exactly 32 hexadecimal digits (either case); anything else gives the all-zero hash.
    static Hash128 Parse(std::string_view text);

    bool operator==(const Hash128&) const = default;
};

// The content hash of bundle bytes: the first 128 bits of their SHA-256.
Hash128 ContentHash(std::span<const std::uint8_t> bytes);
Hash128 ContentHash(std::string_view text);

} // namespace Engine
