#include "engine/crypto/Crypto.h"

// AES and SHA-1 are used through OpenSSL's block functions, not its EVP interface: EVP's first
// use of a cipher or digest builds the provider's table of every algorithm of that kind, about
// a millisecond of a program's start, where these need no set-up at all. OpenSSL 3 marks the
// block functions deprecated; they are the same code underneath.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace Engine::Crypto {

namespace {

Result<void> CheckKeyAndIv(ByteView key, ByteView iv)
{
    if (key.size() != AES128_KEY_SIZE) {
        return MakeError("AES-128 needs a 16-byte key, got " + std::to_string(key.size()) + " bytes");
    }
    if (iv.size() != AES_BLOCK_SIZE) {
        return MakeError("AES-CBC needs a 16-byte initialisation vector, got " + std::to_string(iv.size()) + " bytes");
    }
    return {};
}

// One CBC pass over `input`, padded (encrypting) or unpadded (decrypting) by PKCS7.
Result<Bytes> RunCipher(ByteView key, ByteView iv, ByteView input, bool encrypt)
{
    if (auto checked = CheckKeyAndIv(key, iv); !checked) {
        return checked.GetError();
    }
    if (input.size() > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE) {
        return MakeError("AES input too large");
    }
    AES_KEY schedule;
    const int keyBits = static_cast<int>(AES128_KEY_SIZE * 8);
    if ((encrypt ? AES_set_encrypt_key(key.data(), keyBits, &schedule)
                 : AES_set_decrypt_key(key.data(), keyBits, &schedule)) != 0) {
        return MakeError("AES: cipher set-up failed");
    }
    std::array<unsigned char, AES_BLOCK_SIZE> chain{};
    std::copy(iv.begin(), iv.end(), chain.begin());
    Bytes output;
    if (encrypt) {
        const std::size_t pad = AES_BLOCK_SIZE - input.size() % AES_BLOCK_SIZE;
        output.assign(input.begin(), input.end());
        output.resize(input.size() + pad, static_cast<std::uint8_t>(pad));
        AES_cbc_encrypt(output.data(), output.data(), output.size(), &schedule, chain.data(), AES_ENCRYPT);
    } else {
        output.resize(input.size());
        AES_cbc_encrypt(input.data(), output.data(), input.size(), &schedule, chain.data(), AES_DECRYPT);
        const std::size_t pad = output.empty() ? 0 : output.back();
        const bool padded = pad >= 1 && pad <= AES_BLOCK_SIZE && pad <= output.size() &&
                            std::all_of(output.end() - static_cast<std::ptrdiff_t>(pad), output.end(),
                                        [pad](std::uint8_t b) { return b == pad; });
        OPENSSL_cleanse(&schedule, sizeof schedule);
        if (!padded) {
            OPENSSL_cleanse(output.data(), output.size());
            return MakeError("AES: decryption failed (wrong key or corrupt data)");
        }
        output.resize(output.size() - pad);
        return output;
    }
    OPENSSL_cleanse(&schedule, sizeof schedule);
    return output;
}

// HMAC-SHA1 with the key's inner and outer blocks hashed once: each PBKDF2 round then costs
// two SHA-1 blocks.
class HmacSha1 {
public:
    explicit HmacSha1(ByteView key)
    {
        std::array<unsigned char, SHA_CBLOCK> block{};
        if (key.size() > block.size()) {
            SHA1(key.data(), key.size(), block.data());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<unsigned char, SHA_CBLOCK> pad{};
        for (std::size_t i = 0; i < block.size(); ++i) pad[i] = block[i] ^ 0x36;
        SHA1_Init(&_inner);
        SHA1_Update(&_inner, pad.data(), pad.size());
        for (std::size_t i = 0; i < block.size(); ++i) pad[i] = block[i] ^ 0x5c;
        SHA1_Init(&_outer);
        SHA1_Update(&_outer, pad.data(), pad.size());
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha1()
    {
        OPENSSL_cleanse(&_inner, sizeof _inner);
        OPENSSL_cleanse(&_outer, sizeof _outer);
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // The MAC of `first` followed by `second`, into `mac`.
    void Mac(ByteView first, ByteView second, unsigned char (&mac)[SHA_DIGEST_LENGTH]) const
    {
        SHA_CTX context = _inner;
        SHA1_Update(&context, first.data(), first.size());
        SHA1_Update(&context, second.data(), second.size());
        SHA1_Final(mac, &context);
        context = _outer;
        SHA1_Update(&context, mac, SHA_DIGEST_LENGTH);
        SHA1_Final(mac, &context);
        OPENSSL_cleanse(&context, sizeof context);
    }

private:
    SHA_CTX _inner{};
    SHA_CTX _outer{};
};

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

ByteView AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string ToString(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Result<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plaintext)
{
    return RunCipher(key, iv, plaintext, true);
}

Result<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext)
{
    if (ciphertext.empty() || ciphertext.size() % AES_BLOCK_SIZE != 0) {
        if (auto checked = CheckKeyAndIv(key, iv); !checked) {
            return checked.GetError();
        }
        return MakeError("AES: ciphertext of " + std::to_string(ciphertext.size()) + " bytes is not a whole number of blocks");
    }
    return RunCipher(key, iv, ciphertext, false);
}

Result<Bytes> Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t keyLength)
{
    if (iterations < 1) {
        return MakeError("PBKDF2: the iteration count must be at least 1");
    }
    if (keyLength < 1 || keyLength > static_cast<std::size_t>(INT_MAX)) {
        return MakeError("PBKDF2: the key length must be between 1 and INT_MAX bytes");
    }
    if (password.size() > static_cast<std::size_t>(INT_MAX) || salt.size() > static_cast<std::size_t>(INT_MAX)) {
        return MakeError("PBKDF2: password or salt too large");
    }
    Bytes key(keyLength);
    const HmacSha1 mac(password);
    unsigned char round[SHA_DIGEST_LENGTH];
    unsigned char sum[SHA_DIGEST_LENGTH];
    for (std::size_t offset = 0, block = 1; offset < keyLength; offset += SHA_DIGEST_LENGTH, ++block) {
        const std::array<std::uint8_t, 4> index{
            static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
            static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
        mac.Mac(salt, index, round);
        std::memcpy(sum, round, sizeof sum);
        for (int i = 1; i < iterations; ++i) {
            mac.Mac(ByteView(round, sizeof round), {}, round);
            for (std::size_t b = 0; b < sizeof sum; ++b) sum[b] ^= round[b];
        }
        std::memcpy(key.data() + offset, sum, std::min<std::size_t>(sizeof sum, keyLength - offset));
    }
    OPENSSL_cleanse(round, sizeof round);
    OPENSSL_cleanse(sum, sizeof sum);
    return key;
}

Bytes HmacSha256(ByteView key, ByteView data)
{
    Bytes mac(SHA256_SIZE);
    unsigned int length = 0;
    static const unsigned char EMPTY = 0;
    HMAC(EVP_sha256(), key.empty() ? &EMPTY : key.data(), static_cast<int>(key.size()),
         data.empty() ? &EMPTY : data.data(), data.size(), mac.data(), &length);
    mac.resize(length);
    return mac;
}

bool ConstantTimeEquals(ByteView a, ByteView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Base64Encode(ByteView bytes)
{
    if (bytes.empty()) {
        return {};
    }
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

Result<Bytes> Base64Decode(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!IsAsciiSpace(c)) {
            compact.push_back(c);
        }
    }
    if (compact.size() % 4 != 0) {
        return MakeError("Base64: length " + std::to_string(compact.size()) + " is not a multiple of 4");
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (c == '=') {
            // Padding may only fill the last one or two places of the text.
            if (i + 2 < compact.size() || (i + 2 == compact.size() && compact[i + 1] != '=')) {
                return MakeError("Base64: misplaced padding at position " + std::to_string(i));
            }
            ++padding;
        } else if (Base64Value(c) < 0) {
            return MakeError("Base64: invalid character at position " + std::to_string(i));
        }
    }
    if (compact.empty()) {
        return Bytes{};
    }
    if (compact.size() > static_cast<std::size_t>(INT_MAX)) {
        return MakeError("Base64: text too large");
    }
    Bytes bytes(compact.size() / 4 * 3);
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                        static_cast<int>(compact.size()));
    if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) {
        return MakeError("Base64: decoding failed");
    }
    // EVP_DecodeBlock counts the padding places as zero bytes.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

Result<Bytes> RandomBytes(std::size_t count)
{
    Bytes bytes(count);
    if (count == 0) {
        return bytes;
    }
    if (count > static_cast<std::size_t>(INT_MAX)) {
        return MakeError("random: too many bytes requested");
    }
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        return MakeError("random: the system's random source failed");
    }
    return bytes;
}

} // namespace Engine::Crypto
