/*
 * Checks how manifest text is read and written, and the Hash128 and ContentHash values it carries.
 * The readers go by line position: the third line may give the size and the sixth the hash. Text
 * they cannot use yields an invalid hash or no size, so most tests are tables of inputs with the
 * expected result.
 */
#include "engine/assets/Manifest.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
const std::string HASH = "0123456789abcdef00112233445566ff";

// Puts the given text on the sixth line, after five fixed ones, so that a case varies only the
// line that carries the hash.
std::string Lines(std::string sixth, std::string lineEnd = "\n")
{
    return "ManifestFileVersion: 1" + lineEnd + "Bundle: databundle" + lineEnd + "Size: 10" + lineEnd + "CRC: 1" +
           lineEnd + "Assets: 2" + lineEnd + sixth + lineEnd;
}
} // namespace

TEST(Hash128, ParsesExactlyThirtyTwoHexDigits)
{
    // Upper and lower case digits are both accepted. 31 or 33 digits, or a single 'g', make the
    // whole text invalid, and so do 32 zeros, because the all-zero value means "no hash".
    struct Case { const char* text; bool valid; };
    const Case cases[] = {
        {"0123456789abcdef00112233445566ff", true},
        {"0123456789ABCDEF00112233445566FF", true},
        {"00000000000000000000000000000000", false},
        {"0123456789abcdef00112233445566f", false},
        {"0123456789abcdef00112233445566ff0", false},
        {"0123456789abcdef0011223344556g6f", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Hash128::Parse(c.text).IsValid(), c.valid);
    }
    // Printing gives lower case whatever the input used, so text forms of equal hashes compare
    // equal.
    EXPECT_EQ(Hash128::Parse("0123456789ABCDEF00112233445566FF").ToString(), HASH);
    EXPECT_EQ(Hash128{}.ToString(), std::string(32, '0'));
}

TEST(Manifest, SixthLineCarriesTheHash)
{
    // An empty hash means that no valid one is expected. The value is what stands between the
    // first colon and a second one, if there is any, without the surrounding blanks or a carriage
    // return.
    struct Case { const char* name; std::string text; std::string hash; };
    const Case cases[] = {
        {"plain", Lines("Hash: " + HASH), HASH},
        {"windows line ends", Lines("Hash: " + HASH, "\r\n"), HASH},
        {"any name before the colon", Lines("    Hash: " + HASH), HASH},
        {"text after a second colon is ignored", Lines("Hash: " + HASH + " : extra"), HASH},
        {"all zeros is no hash", Lines("Hash: " + std::string(32, '0')), ""},
        {"no colon", Lines("Hash " + HASH), ""},
        {"not hexadecimal", Lines("Hash: xyz"), ""},
        {"fewer than six lines", "ManifestFileVersion: 1\nHash: " + HASH + "\n", ""},
        {"five lines without a last line end", "a\nb\nc\nd\ne", ""},
        {"sixth line without a final line end", "a\nb\nc\nd\ne\nHash: " + HASH, HASH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hash128 h = ReadManifestHash(c.text);
        EXPECT_EQ(h.IsValid() ? h.ToString() : "", c.hash);
    }
}

TEST(Manifest, TheThirdLineMayAnnounceTheBundlesSize)
{
    // The label and the whole value must fit: "12 kB" is refused and not read as 12. The number
    // with twenty nines exceeds 18446744073709551615, the largest 64-bit value, and gives no size
    // instead of a wrapped one.
    struct Case { const char* name; std::string text; std::optional<std::uint64_t> size; };
    const Case cases[] = {
        {"plain", "ManifestFileVersion: 1\nBundle: b\nSize: 16768\n", 16768},
        {"windows line ends", "ManifestFileVersion: 1\r\nBundle: b\r\nSize: 16768\r\n", 16768},
        {"another line there", "ManifestFileVersion: 1\nBundle: b\nCRC: 16768\n", std::nullopt},
        {"not a number", "ManifestFileVersion: 1\nBundle: b\nSize: large\n", std::nullopt},
        {"a number and more", "ManifestFileVersion: 1\nBundle: b\nSize: 12 kB\n", std::nullopt},
        {"past 64 bits", "ManifestFileVersion: 1\nBundle: b\nSize: 99999999999999999999\n", std::nullopt},
        {"fewer than three lines", "ManifestFileVersion: 1\nSize: 1\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadManifestSize(c.text), c.size);
    }
    // "some bundle bytes" has 4 + 1 + 6 + 1 + 5 = 17 characters.
    EXPECT_EQ(ReadManifestSize(WriteManifest(DescribeBundle("databundle", "some bundle bytes", 3))), 17u);
}

// A manifest is read when it has the marker and a hash on its sixth line.
TEST(Manifest, AManifestWithoutTheMarkerOrAHashIsNotRead)
{
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"no marker", "a\nb\nc\nd\ne\nHash: " + HASH, false},
        {"fewer than six lines", "ManifestFileVersion: 1\n", false},
        {"no ':'", Lines("Hash"), false},
        {"not a valid hash", Lines("Hash: 0"), false},
        {"marker and hash", Lines("Hash: " + HASH), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both conditions are needed: the first case has a good hash but no marker, the second a
        // marker but no sixth line.
        EXPECT_EQ(ManifestHasVersionMarker(c.text) && ReadManifestHash(c.text).IsValid(), c.read);
    }
    EXPECT_EQ(ReadManifestHash(Lines("Hash: " + HASH)).ToString(), HASH);
}

TEST(Manifest, WrittenManifestReadsBack)
{
    const std::string bundle = "some bundle bytes";
    // The bytes are no real bundle; size, hash and CRC come from them as they are, while the asset
    // count is simply passed in.
    const BundleManifest m = DescribeBundle("databundle", bundle, 3);
    const std::string text = WriteManifest(m);
    EXPECT_TRUE(ManifestHasVersionMarker(text));
    EXPECT_EQ(ReadManifestHash(text), ContentHash(bundle));
    EXPECT_NE(text.find("Size: 17\n"), std::string::npos);
    EXPECT_NE(text.find("Assets: 3\n"), std::string::npos);
    // CRC-32 of the bytes, as zlib and every zip tool compute it.
    EXPECT_EQ(DescribeBundle("x", "123456789", 0).crc, 0xCBF43926u);
}

// SHA-256 gives 32 bytes and Hash128 holds 16, so the first 32 of the 64 hex digits remain. Taking
// another part would change the hash of every bundle.
TEST(Manifest, ContentHashIsTheStartOfSha256)
{
    // SHA-256("abc") = ba7816bf8f01cfea414140de5dae2223 b00361a396177a9cb410ff61f20015ad
    EXPECT_EQ(ContentHash(std::string_view("abc")).ToString(), "ba7816bf8f01cfea414140de5dae2223");
}
