#include "engine/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace Engine::Crypto {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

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

// One EVP pass over `input`; padding is PKCS7 in both directions (OpenSSL's default).
Result<Bytes> RunCipher(ByteView key, ByteView iv, ByteView input, bool encrypt)
{
    if (auto checked = CheckKeyAndIv(key, iv); !checked) {
        return checked.GetError();
    }
    if (input.size() > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE) {
        return MakeError("AES input too large");
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        return MakeError("AES: out of memory");
    }
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        return MakeError("AES: cipher set-up failed");
    }
    Bytes output(input.size() + AES_BLOCK_SIZE);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
        return MakeError("AES: cipher update failed");
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) {
        return MakeError(encrypt ? "AES: encryption failed" : "AES: decryption failed (wrong key or corrupt data)");
    }
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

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
    // OpenSSL wants a non-null pointer even for an empty password or salt.
    static const unsigned char EMPTY = 0;
    const char* passwordData = password.empty() ? reinterpret_cast<const char*>(&EMPTY)
                                                : reinterpret_cast<const char*>(password.data());
    const unsigned char* saltData = salt.empty() ? &EMPTY : salt.data();
    if (PKCS5_PBKDF2_HMAC(passwordData, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(keyLength), key.data()) != 1) {
        return MakeError("PBKDF2: derivation failed");
    }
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
