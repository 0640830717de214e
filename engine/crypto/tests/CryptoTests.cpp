/*
 * Checks the crypto functions against known vectors, by round trips and with input that must be
 * refused. Byte strings are mostly written as hex text: one helper turns it into bytes for the
 * calls, the other turns results back so that a mismatch prints readably. Where ASSERT_TRUE guards
 * a Result, a failure ends that test before its value is read. The AES tests share a constant key,
 * initialisation vector and plaintext, and a test that needs a different key changes a copy, so no
 * test depends on another having run.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using namespace Engine::Crypto;

namespace {

// Takes two digits for each byte, so "2b7e" gives 0x2b, 0x7e. An odd last digit is dropped, and a
// pair in which std::stoi finds no number makes it throw.
Bytes FromHex(std::string_view hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// Writes the high half of a byte first, in lower case: 0x2b gives "2b". Expected texts must be
// lower case too, since they are compared character by character.
std::string ToHex(ByteView bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex.push_back(DIGITS[b >> 4]);
        hex.push_back(DIGITS[b & 15]);
    }
    return hex;
}

const Bytes NIST_KEY = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes NIST_IV = FromHex("000102030405060708090a0b0c0d0e0f");
const Bytes NIST_PLAINTEXT = FromHex(
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710");
// Kept as text because it is compared with the output of ToHex; the test that decrypts it turns it
// into bytes there.
const std::string NIST_CIPHERTEXT_HEX =
    "7649abac8119b246cee98e9b12e9197d"
    "5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e22229516"
    "3ff1caa1681fac09120eca307586e1a7";

} // namespace

TEST(Pbkdf2HmacSha1, MatchesPublishedVectors)
{
    using namespace std::string_literals;
    // The password and salt are std::string, not const char*, so that a zero byte inside them
    // counts as data and does not end the text.
    struct Case { std::string password; std::string salt; int iterations; std::size_t length; const char* expected; };
    // SHA-1 gives 20 bytes a block, so the lengths cover one whole block (20), part of one (16)
    // and a second block cut short (25 and 32). The s suffix keeps the full literal: "pass\0word"s
    // is 9 bytes long.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"pass\0word"s, "sa\0lt"s, 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
        // A password longer than a SHA-1 block is hashed first; the key spans two blocks.
        {std::string(100, 'p'), "salt", 2, 32, "01ea597c3f4afed0588e6820dca16da80ae34760bbb87ca97056b32d1a08c193"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password + " / " + std::to_string(c.iterations));
        auto key = Pbkdf2HmacSha1(AsBytes(c.password), AsBytes(c.salt), c.iterations, c.length);
        ASSERT_TRUE(key.Ok()) << key.ErrorMessage();
        EXPECT_EQ(ToHex(key.Value()), c.expected);
    }
}

TEST(Pbkdf2HmacSha1, RejectsZeroIterationsAndZeroLength)
{
    // Each call breaks one rule and keeps the other, so neither refusal can hide the loss of the
    // other.
    EXPECT_FALSE(Pbkdf2HmacSha1(AsBytes("p"), AsBytes("s"), 0, 16).Ok());
    EXPECT_FALSE(Pbkdf2HmacSha1(AsBytes("p"), AsBytes("s"), 1, 0).Ok());
    // An empty password and salt are legal inputs.
    EXPECT_TRUE(Pbkdf2HmacSha1({}, {}, 1, 16).Ok());
}

TEST(AesCbc, EncryptsTheNistCbcVectorFollowedByAFullPaddingBlock)
{
    auto encrypted = AesCbcEncrypt(NIST_KEY, NIST_IV, NIST_PLAINTEXT);
    ASSERT_TRUE(encrypted.Ok()) << encrypted.ErrorMessage();
    // A plaintext of whole blocks gains one block of sixteen 0x10 bytes.
    ASSERT_EQ(encrypted->size(), NIST_PLAINTEXT.size() + AES_BLOCK_SIZE);
    // Only the first 64 bytes have a published counterpart; the block after them is the encrypted
    // padding.
    EXPECT_EQ(ToHex(ByteView(encrypted.Value()).first(NIST_PLAINTEXT.size())), NIST_CIPHERTEXT_HEX);

    auto decrypted = AesCbcDecrypt(NIST_KEY, NIST_IV, encrypted.Value());
    ASSERT_TRUE(decrypted.Ok()) << decrypted.ErrorMessage();
    EXPECT_EQ(decrypted.Value(), NIST_PLAINTEXT);
}

TEST(AesCbc, RoundTripsEveryLengthAroundABlock)
{
    // The lengths sit on both sides of the block edges, where the amount of padding changes from
    // one byte to a full block.
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        SCOPED_TRACE(length);
        Bytes plain(length);
        // The product wraps at 256 (37 * 7 = 259 is stored as 3), yet no value repeats within 100
        // bytes, so a swapped or shifted byte shows.
        for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
        auto encrypted = AesCbcEncrypt(NIST_KEY, NIST_IV, plain);
        ASSERT_TRUE(encrypted.Ok());
        // Padding adds 1 to 16 bytes, hence the extra block for whole lengths: 15 gives 16, 16
        // gives 32 and 100 gives 112.
        EXPECT_EQ(encrypted->size(), (length / 16 + 1) * 16);
        auto decrypted = AesCbcDecrypt(NIST_KEY, NIST_IV, encrypted.Value());
        ASSERT_TRUE(decrypted.Ok()) << decrypted.ErrorMessage();
        EXPECT_EQ(decrypted.Value(), plain);
    }
}

TEST(AesCbc, CorruptOrUnpaddedCiphertextIsAnError)
{
    // The raw NIST ciphertext carries no padding: its last plaintext byte 0x10 claims sixteen
    // bytes of padding, which the rest of that block does not hold.
    EXPECT_FALSE(AesCbcDecrypt(NIST_KEY, NIST_IV, FromHex(NIST_CIPHERTEXT_HEX)).Ok());

    // Exactly one block of data, so the second block of the ciphertext holds nothing but padding.
    const Bytes plain(16, 0x41);
    Bytes encrypted = AesCbcEncrypt(NIST_KEY, NIST_IV, plain).Value();
    ASSERT_EQ(encrypted.size(), 32u);
    // Flipping the last bit of the first block flips the last padding byte 0x10 into 0x11.
    Bytes corrupt = encrypted;
    // CBC XORs each ciphertext block into the decryption of the next, so byte 15 here alters byte
    // 31 of the plaintext. The result, 0x11, claims 17 bytes of padding, more than a block holds.
    corrupt[15] ^= 0x01;
    EXPECT_FALSE(AesCbcDecrypt(NIST_KEY, NIST_IV, corrupt).Ok());

    // 31 bytes are not whole blocks. The empty input below is refused as well, since even an empty
    // plaintext encrypts to one block.
    Bytes truncated(encrypted.begin(), encrypted.end() - 1);
    EXPECT_FALSE(AesCbcDecrypt(NIST_KEY, NIST_IV, truncated).Ok());
    EXPECT_FALSE(AesCbcDecrypt(NIST_KEY, NIST_IV, {}).Ok());
}

TEST(AesCbc, AWrongKeyNeverGivesThePlaintextBack)
{
    const std::string text = R"({"wasLogined":false,"isMusicMuted":false})";
    Bytes encrypted = AesCbcEncrypt(NIST_KEY, NIST_IV, AsBytes(text)).Value();
    Bytes wrongKey = NIST_KEY;
    wrongKey[0] ^= 0x80;
    auto decrypted = AesCbcDecrypt(wrongKey, NIST_IV, encrypted);
    // Garbage can end in valid padding by chance, so success alone is no failure of the test; what
    // must not come back is the text.
    EXPECT_TRUE(!decrypted.Ok() || ToString(decrypted.Value()) != text);
}

TEST(AesCbc, WrongKeyOrIvSizesAreErrors)
{
    // One byte too short and one too long, so a check for only a least or a greatest size would be
    // caught.
    const Bytes shortKey(15, 1);
    const Bytes longIv(17, 1);
    EXPECT_FALSE(AesCbcEncrypt(shortKey, NIST_IV, NIST_PLAINTEXT).Ok());
    EXPECT_FALSE(AesCbcEncrypt(NIST_KEY, longIv, NIST_PLAINTEXT).Ok());
    // 32 bytes are two whole blocks, so the length of the ciphertext is not what is at fault here.
    EXPECT_FALSE(AesCbcDecrypt(shortKey, NIST_IV, Bytes(32)).Ok());
}

TEST(Base64, MatchesTheStandardVectorsBothWays)
{
    struct Case { const char* plain; const char* encoded; };
    // The lengths run through each remainder by three: one byte left over gives "==", two give
    // "=", none gives no padding.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Base64Encode(AsBytes(c.plain)), c.encoded);
        auto decoded = Base64Decode(c.encoded);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_EQ(ToString(decoded.Value()), c.plain);
    }
}

TEST(Base64, UsesTheStandardAlphabetForTheLastTwoSymbols)
{
    // In groups of six bits these bytes are 62, 63, 62, 63, the two symbols in which the URL-safe
    // alphabet differs.
    const Bytes bytes = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(Base64Encode(bytes), "+/+/");
    EXPECT_EQ(Base64Decode("+/+/").Value(), bytes);
}

TEST(Base64, RejectsInvalidText)
{
    // Five of the entries ("Z===", "Zg=a", "=Zg=", "Zm-v", "Zm9v====") have a length that is a
    // multiple of four, so a length check alone would let them through.
    const char* cases[] = {
        "Zg=",      // not a multiple of four
        "Zg",       // padding missing
        "Z===",     // three padding places
        "Zg=a",     // data after padding
        "=Zg=",     // padding first
        "Zm9v\x01", // control character
        "Zm-v",     // URL-safe alphabet
        "Zm9v====", // a block of padding only
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Base64Decode(text).Ok());
    }
}

TEST(Base64, SkipsWhiteSpaceSuchAsATrailingLineEnd)
{
    // The text has 11 characters, 8 without the white space, so the multiple of four must be
    // counted after skipping.
    auto decoded = Base64Decode("Zm9v\r\nYmFy\n");
    ASSERT_TRUE(decoded.Ok());
    EXPECT_EQ(ToString(decoded.Value()), "foobar");
}

TEST(HmacSha256, MatchesTheFirstStandardTestCase)
{
    // RFC 4231 test case 1.
    const Bytes key(20, 0x0b);
    EXPECT_EQ(ToHex(HmacSha256(key, AsBytes("Hi There"))),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
}

TEST(ConstantTimeEquals, ComparesContentAndLength)
{
    const Bytes a = {1, 2, 3};
    EXPECT_TRUE(ConstantTimeEquals(a, Bytes{1, 2, 3}));
    EXPECT_FALSE(ConstantTimeEquals(a, Bytes{1, 2, 4}));
    // A shorter input equal as far as it goes must still differ, so the lengths have to be
    // compared too.
    EXPECT_FALSE(ConstantTimeEquals(a, Bytes{1, 2}));
    EXPECT_TRUE(ConstantTimeEquals({}, {}));
}

TEST(RandomBytes, GivesTheRequestedCountAndDiffersBetweenCalls)
{
    auto a = RandomBytes(32);
    auto b = RandomBytes(32);
    ASSERT_TRUE(a.Ok() && b.Ok());
    EXPECT_EQ(a->size(), 32u);
    // Two honest draws of 32 bytes are equal with a chance of 1 in 2^256, so equality means a
    // source that repeats itself.
    EXPECT_NE(a.Value(), b.Value());
    EXPECT_TRUE(RandomBytes(0).Ok());
}
