/*
 * Turns finished bundle bytes into a six-line text manifest and picks single values back out of
 * such a text. WriteManifest fixes the order of the lines, and the readers go by line position
 * instead of searching for a label, so a line added, moved or removed there must be matched in the
 * indexes passed to LineAt. Text that does not fit yields an empty optional or the all-zero hash.
 */
#include "engine/assets/Manifest.h"

#include "engine/core/Text.h"

#include <fmt/format.h>
#include <zlib.h>

#include <cctype>
#include <charconv>

namespace Engine {

namespace {

enum class HashLine { Found, TooFewLines, NoColon };

// The line of index `n` (lines split at '\n'), or nothing when the text has fewer lines.
std::optional<std::string_view> LineAt(std::string_view text, int n)
{
    std::size_t start = 0;
    for (int line = 0; line < n; ++line) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            return std::nullopt;
        }
        // After a final '\n' this equals the text's size, which substr accepts, so "a\n" has an
        // empty line of index 1.
        start = lf + 1;
    }
    const std::string_view rest = text.substr(start);
    return rest.substr(0, rest.find('\n'));
}

// The text of the sixth line between its first and second ':'.
HashLine FindHashText(std::string_view text, std::string_view& out)
{
    const std::optional<std::string_view> line = LineAt(text, 5);
    if (!line) {
        return HashLine::TooFewLines;
    }
    const std::string_view sixth = *line;
    const std::size_t colon = sixth.find(':');
    if (colon == std::string_view::npos) {
        return HashLine::NoColon;
    }
    std::string_view rest = sixth.substr(colon + 1);
    // Without a second ':' find gives npos and the whole rest is taken; "Hash: ab:cd" gives "ab".
    out = TrimWhitespace(rest.substr(0, rest.find(':')));
    return HashLine::Found;
}

} // namespace

std::string WriteManifest(const BundleManifest& m)
{
    return fmt::format("{}: 1\nBundle: {}\nSize: {}\nCRC: {}\nAssets: {}\nHash: {}\n", MANIFEST_VERSION_MARKER,
                       m.bundleName, m.size, m.crc, m.assetCount, m.hash.ToString());
}

BundleManifest DescribeBundle(std::string bundleName, std::string_view bytes, std::size_t assetCount)
{
    BundleManifest m;
    m.bundleName = std::move(bundleName);
    m.size = bytes.size();
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB per call.
    for (std::size_t offset = 0; offset < bytes.size();) {
        // Pieces of 1 GiB fit zlib's 32-bit length, and passing the running value on gives the
        // checksum of a single pass: 2.5 GiB goes as 1, 1 and 0.5 GiB.
        const std::size_t n = std::min<std::size_t>(bytes.size() - offset, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + offset), static_cast<uInt>(n));
        offset += n;
    }
    m.crc = static_cast<std::uint32_t>(crc);
    m.assetCount = assetCount;
    m.hash = ContentHash(bytes);
    return m;
}

bool ManifestHasVersionMarker(std::string_view text) { return text.find(MANIFEST_VERSION_MARKER) != std::string_view::npos; }

Hash128 ReadManifestHash(std::string_view text)
{
    std::string_view hashText;
    if (FindHashText(text, hashText) != HashLine::Found) {
        return {};
    }
    return Hash128::Parse(hashText);
}

std::optional<std::uint64_t> ReadManifestSize(std::string_view text)
{
    const std::optional<std::string_view> line = LineAt(text, 2);
    // A missing line counts as one without ':', so the test below returns before it would
    // dereference the empty optional.
    const std::size_t colon = line ? line->find(':') : std::string_view::npos;
    if (colon == std::string_view::npos || TrimWhitespace(line->substr(0, colon)) != "Size") {
        return std::nullopt;
    }
    const std::string_view digits = TrimWhitespace(line->substr(colon + 1));
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    // from_chars stops at the first character that is not a digit, so the end is checked too: "12
    // kB" is refused, as is a number beyond 64 bits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return size;
}

} // namespace Engine
