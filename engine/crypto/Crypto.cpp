/*
 * Encrypts and decrypts with AES-128 in CBC mode, derives keys, computes and compares MACs,
 * converts Base64 and draws random bytes. The functions share no changing state: each works on
 * buffers of its own and returns the result by value. Operations that can refuse their input
 * return a Result, and they check sizes first because the library calls take raw pointers, some
 * with int lengths. AesCbcDecrypt undoes AesCbcEncrypt given the same key and initialisation
 * vector, including the padding.
 */
#include "engine/crypto/Crypto.h"

// The cipher, the key derivation and the MAC are Nettle's: they need no set-up, where
// OpenSSL's first use of each builds its tables of algorithms (about 2 ms of a first start).
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace Engine::Crypto {

namespace {

// Shared by both directions. Nettle's key set-up takes a bare pointer and reads 16 bytes from it,
// so a shorter key has to be stopped here.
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

// Nettle reads and writes through non-null pointers even for no bytes.
const std::uint8_t* DataOf(ByteView bytes)
{
    static const std::uint8_t EMPTY = 0;
    return bytes.empty() ? &EMPTY : bytes.data();
}

// The 6-bit value of a Base64 character, such as 27 for 'b', or -1 outside the alphabet. '=' also
// gives -1, so Base64Decode handles padding before it asks.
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

// A view of the same memory, not a copy: the text must outlive it.
ByteView AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies by length, so zero bytes inside the data are kept.
std::string ToString(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Result<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plaintext)
{
    if (auto checked = CheckKeyAndIv(key, iv); !checked) {
        return checked.GetError();
    }
    // Leaves room for a full block of padding, so the padded size still fits in an int.
    if (plaintext.size() > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE) {
        return MakeError("AES input too large");
    }
    // PKCS7: 1 to 16 bytes, each the count of them, fill the last block.
    const std::size_t padding = AES_BLOCK_SIZE - plaintext.size() % AES_BLOCK_SIZE;
    Bytes output(plaintext.begin(), plaintext.end());
    // 20 bytes get 12 more to make 32. A text of exactly 16 gets a whole extra block, so there is
    // always padding for decryption to read.
    output.insert(output.end(), padding, static_cast<std::uint8_t>(padding));
    aes128_ctx cipher{};
    aes128_set_encrypt_key(&cipher, key.data());
    // CBC overwrites its chaining block as it goes, so it works on a copy and the caller's vector
    // stays unchanged.
    std::uint8_t chain[AES_BLOCK_SIZE];
    std::copy(iv.begin(), iv.end(), chain);
    // Encrypts in place: source and destination are the same buffer, already padded to whole
    // blocks as CBC requires.
    cbc_encrypt(&cipher, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), AES_BLOCK_SIZE, chain, output.size(),
                output.data(), output.data());
    return output;
}

Result<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext)
{
    if (auto checked = CheckKeyAndIv(key, iv); !checked) {
        return checked.GetError();
    }
    // Empty input is refused too: even an empty plaintext encrypts to one block, and output.back()
    // below needs at least one byte.
    if (ciphertext.empty() || ciphertext.size() % AES_BLOCK_SIZE != 0) {
        return MakeError("AES: ciphertext of " + std::to_string(ciphertext.size()) + " bytes is not a whole number of blocks");
    }
    if (ciphertext.size() > static_cast<std::size_t>(INT_MAX)) {
        return MakeError("AES input too large");
    }
    Bytes output(ciphertext.size());
    aes128_ctx cipher{};
    // Decryption runs the inverse cipher, which needs its own key schedule.
    aes128_set_decrypt_key(&cipher, key.data());
    std::uint8_t chain[AES_BLOCK_SIZE];
    std::copy(iv.begin(), iv.end(), chain);
    cbc_decrypt(&cipher, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), AES_BLOCK_SIZE, chain,
                ciphertext.size(), output.data(), ciphertext.data());
    // The last byte says how many padding bytes there are, each holding that same number: a final
    // 3 must be preceded by two more 3s.
    const std::size_t padding = output.back();
    // The range test comes first: it keeps the start of the padding inside the last block before
    // all_of walks it.
    if (padding < 1 || padding > AES_BLOCK_SIZE ||
        !std::all_of(output.end() - static_cast<std::ptrdiff_t>(padding), output.end(),
                     [padding](std::uint8_t b) { return b == padding; })) {
        return MakeError("AES: decryption failed (wrong key or corrupt data)");
    }
    output.resize(output.size() - padding);
    return output;
}

Result<Bytes> Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t keyLength)
{
    // Tested while still signed; cast to unsigned, a negative count would become a huge one.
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
    // Password and salt may be empty, hence DataOf. The same inputs give the same key, filled to
    // the requested length.
    pbkdf2_hmac_sha1(password.size(), DataOf(password), static_cast<unsigned>(iterations), salt.size(), DataOf(salt),
                     key.size(), key.data());
    return key;
}

// Takes a key of any length, even none. The key must be set before data is added, and the digest
// comes last.
Bytes HmacSha256(ByteView key, ByteView data)
{
    Bytes mac(SHA256_SIZE);
    hmac_sha256_ctx context{};
    hmac_sha256_set_key(&context, key.size(), DataOf(key));
    hmac_sha256_update(&context, data.size(), DataOf(data));
    hmac_sha256_digest(&context, mac.size(), mac.data());
    return mac;
}

// The time taken doesn't depend on where the contents differ; only a difference in length returns
// early. Two empty views are equal, decided without handing their pointers to the comparison.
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
    // Four characters for each started group of 3 bytes, plus one for the terminating zero that
    // EVP_EncodeBlock writes: 5 bytes need 8 + 1.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    // The returned count leaves out the terminating zero, so this drops it.
    text.resize(static_cast<std::size_t>(written));
    return text;
}

// White space is removed first, so wrapped text decodes; lengths and positions in the error
// messages count the remaining characters. Padding is required: a text without its closing '='
// fails the multiple-of-4 test.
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
    // Counts the '=' characters, at most 2 once the loop has passed, to trim the output at the
    // end.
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
    // Empty or all-blank text is a success with no bytes.
    if (compact.empty()) {
        return Bytes{};
    }
    if (compact.size() > static_cast<std::size_t>(INT_MAX)) {
        return MakeError("Base64: text too large");
    }
    // Each 4 characters give 3 bytes before trimming: 8 characters with one '=' make 6, cut to 5.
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
    // Only a return of 1 means the buffer was filled; on anything else the bytes are not handed
    // out.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        return MakeError("random: the system's random source failed");
    }
    return bytes;
}

} // namespace Engine::Crypto
