#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Symmetric encryption, key derivation, message authentication, Base64 and secure random
// bytes. Every failure (a wrong key length, a wrong key, corrupt data) is a returned Error.
namespace Engine::Crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

constexpr std::size_t AES_BLOCK_SIZE = 16;
constexpr std::size_t AES128_KEY_SIZE = 16;
constexpr std::size_t SHA256_SIZE = 32;

// The bytes of a text as they stand (UTF-8 stays UTF-8).
ByteView AsBytes(std::string_view text);
std::string ToString(ByteView bytes);

// AES-128 in CBC mode with PKCS7 padding. The key and the initialisation vector are 16 bytes
// each. The ciphertext is always a whole number of blocks (an empty plaintext gives one block).
Result<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plaintext);
// Fails on a wrong key or iv size, a ciphertext that is not whole blocks, and bad padding
// (a wrong key or corrupt data nearly always shows as bad padding).
Result<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext);

// PBKDF2 with HMAC-SHA1: `keyLength` bytes derived from the password and salt.
// `iterations` and `keyLength` must be at least 1.
Result<Bytes> Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t keyLength);

// HMAC-SHA256 of `data` under `key` (32 bytes).
Bytes HmacSha256(ByteView key, ByteView data);
// Compares in time that does not depend on where the inputs differ.
bool ConstantTimeEquals(ByteView a, ByteView b);

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(ByteView bytes);
// Decodes standard padded Base64. ASCII white space is skipped; any other character outside
// the alphabet, a length that is not a multiple of four, or misplaced padding is an error.
Result<Bytes> Base64Decode(std::string_view text);

// `count` bytes from the operating system's cryptographic random source.
Result<Bytes> RandomBytes(std::size_t count);

} // namespace Engine::Crypto
