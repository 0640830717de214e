/*
 * Checks the structure of a PNG or JPEG from its raw bytes and reports its kind and size without
 * decoding a pixel. ReadPictureHeader picks the format by its opening bytes and hands the whole
 * span to ReadPng or ReadJpeg. Each of these walks the file by the lengths it declares, testing
 * every length against the bytes left before moving on, and passes the size through Bounded. The
 * readers keep no state between calls, and each refusal comes back as an error Result whose text
 * names what was found.
 */
#include "engine/render/PictureHeader.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Engine {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A PNG chunk's length and a PNG's sides are at most 2^31 - 1.
constexpr std::uint32_t PNG_MAX = 0x7FFFFFFFu;

// Big-endian, as both formats store their numbers. Neither this nor Be16 checks bounds: the caller
// must already know that the bytes from `at` on exist. Each byte is widened before its shift so
// that a high bit never lands in a signed int.
std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

std::uint32_t Be16(std::span<const std::uint8_t> b, std::size_t at)
{
    return (std::uint32_t{b[at]} << 8) | b[at + 1];
}

std::string Size(std::uint32_t w, std::uint32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Sides are tested before the area, and the product is taken in 64 bits. 8192 x 2048 is exactly
// 16777216 pixels and passes; 8192 x 2049 has legal sides but fails on area. Past these tests both
// sides fit an int, so the casts at the end lose nothing.
Result<PictureHeader> Bounded(PictureKind kind, std::uint32_t w, std::uint32_t h)
{
    if (w == 0 || h == 0) {
        return MakeError("the picture claims " + Size(w, h) + " pixels");
    }
    if (w > static_cast<std::uint32_t>(MAX_PICTURE_SIDE) || h > static_cast<std::uint32_t>(MAX_PICTURE_SIDE) ||
        static_cast<std::int64_t>(w) * h > MAX_PICTURE_PIXELS) {
        return MakeError("the picture is " + Size(w, h) + " pixels, past the limit of " +
                         std::to_string(MAX_PICTURE_SIDE) + " a side and " + std::to_string(MAX_PICTURE_PIXELS) +
                         " in all");
    }
    return PictureHeader{kind, static_cast<int>(w), static_cast<int>(h)};
}

// The pairs the PNG standard allows: grey (0) takes every depth, palette (3) stops at 8 bits since
// its samples are indices, and the colour and alpha types take 8 or 16.
bool PngDepthFits(std::uint8_t colourType, std::uint8_t depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Chunk types are four ASCII letters. The ranges are spelled out so that the answer doesn't depend
// on the locale. It also keeps unprintable bytes out of the error text that quotes the type.
bool ChunkName(std::string_view type)
{
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

Result<PictureHeader> ReadPng(std::span<const std::uint8_t> b)
{
    // IHDR comes first: length, type, 13 bytes of fields, CRC.
    if (b.size() < 8 + 25 || Be32(b, 8) != 13 ||
        std::string_view(reinterpret_cast<const char*>(b.data()) + 12, 4) != "IHDR") {
        return MakeError("a PNG without its IHDR chunk first");
    }
    // The fields start at byte 16: 8 of signature, 4 of length, 4 of type. The size test above
    // covers all 33 bytes up to the end of IHDR's CRC, so the fixed offsets up to 28 are in range.
    const std::uint32_t w = Be32(b, 16);
    const std::uint32_t h = Be32(b, 20);
    const std::uint8_t depth = b[24];
    const std::uint8_t colourType = b[25];
    if (w > PNG_MAX || h > PNG_MAX) {
        return MakeError("a PNG that claims " + Size(w, h) + " pixels");
    }
    if (!PngDepthFits(colourType, depth) || b[26] != 0 || b[27] != 0 || b[28] > 1) {
        return MakeError("a PNG of colour type " + std::to_string(colourType) + " at " + std::to_string(depth) +
                         " bits, compression " + std::to_string(b[26]) + ", filter " + std::to_string(b[27]) +
                         " and interlace " + std::to_string(b[28]));
    }
    auto bounded = Bounded(PictureKind::Png, w, h);
    if (!bounded.Ok()) {
        return bounded;
    }
    // Every chunk within the file up to IEND: a decoder never reads past the end.
    bool data = false;
    // Starts at IHDR again, so it goes through the same checks as the other chunks. `at` never
    // exceeds the file's size, which keeps the unsigned subtractions below from wrapping.
    for (std::size_t at = 8;;) {
        // 12 bytes are the least a chunk takes: length, type and CRC around no data.
        if (b.size() - at < 12) {
            return MakeError("a PNG cut off after " + std::to_string(at) + " bytes, before its IEND chunk");
        }
        const std::uint32_t length = Be32(b, at);
        const std::string_view type(reinterpret_cast<const char*>(b.data()) + at + 4, 4);
        if (!ChunkName(type)) {
            return MakeError("a PNG with a damaged chunk at byte " + std::to_string(at));
        }
        // The length is compared with what is left rather than added to `at`, so a huge claim
        // can't overflow. In a file of 100 bytes, a chunk at byte 33 may claim at most 100 - 33 -
        // 12 = 55.
        if (length > PNG_MAX || length > b.size() - at - 12) {
            return MakeError("a PNG whose '" + std::string(type) + "' chunk at byte " + std::to_string(at) +
                             " claims " + std::to_string(length) + " bytes, past the end of the file");
        }
        // Bytes after IEND are not looked at.
        if (type == "IEND") {
            break;
        }
        data = data || type == "IDAT";
        at += 12 + std::size_t{length};
    }
    if (!data) {
        return MakeError("a PNG without image data");
    }
    return bounded;
}

// C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding
// conditions), which share the range.
bool StartOfFrame(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The scans from `at` on, counted as a decoder meets their markers: whatever is not a marker
// (a scan's coded data, stray bytes) is passed over, a segment is skipped by its length, and
// the count stops at the image's end, at the file's, or once past MAX_JPEG_SCANS.
std::size_t JpegScans(std::span<const std::uint8_t> b, std::size_t at)
{
    std::size_t scans = 0;
    // The count ends at MAX_JPEG_SCANS + 1, enough for the caller to see that the limit is passed
    // without walking the rest.
    while (at < b.size() && scans <= static_cast<std::size_t>(MAX_JPEG_SCANS)) {
        if (b[at++] != 0xFF) {
            continue;
        }
        while (at < b.size() && b[at] == 0xFF) {
            ++at; // fill bytes
        }
        if (at >= b.size()) {
            break;
        }
        const std::uint8_t marker = b[at++];
        // Inside coded data a real 0xFF is written as FF 00, and restart markers (D0 to D7) carry
        // no length. Reading a length after either would skip over coded bytes and could miss a
        // scan.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // a coded 0xFF, or a marker without a segment
        }
        if (marker == 0xD9 || b.size() - at < 2) {
            break;
        }
        scans += marker == 0xDA;
        // A length counts its own two bytes, so one of 0 or 1 is taken as 2 and the walk still
        // moves forward. The jump may land past the end, which the loop's condition catches. After
        // a scan's header the coded data follows, and it is searched byte by byte.
        at += std::max<std::uint32_t>(Be16(b, at), 2);
    }
    return scans;
}

Result<PictureHeader> ReadJpeg(std::span<const std::uint8_t> b)
{
    // Starts after the two bytes of the start marker, which ReadPictureHeader has matched. Unlike
    // JpegScans, this walk is strict: each segment must begin with 0xFF exactly where the one
    // before it ended.
    for (std::size_t at = 2;;) {
        if (at >= b.size()) {
            return MakeError("a JPEG cut off before its frame header");
        }
        if (b[at] != 0xFF) {
            return MakeError("a JPEG with a damaged segment at byte " + std::to_string(at));
        }
        while (at < b.size() && b[at] == 0xFF) {
            ++at; // fill bytes
        }
        if (at >= b.size()) {
            return MakeError("a JPEG cut off before its frame header");
        }
        const std::uint8_t marker = b[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // markers without a segment
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return MakeError("a JPEG without a frame header before its image data");
        }
        if (b.size() - at < 2) {
            return MakeError("a JPEG cut off before its frame header");
        }
        const std::uint32_t length = Be16(b, at);
        // With at least 2 the walk passes the length field, and with no more than what is left
        // `at` stays within the file.
        if (length < 2 || length > b.size() - at) {
            return MakeError("a JPEG whose segment at byte " + std::to_string(at - 2) + " claims " +
                             std::to_string(length) + " bytes, past the end of the file");
        }
        if (StartOfFrame(marker)) {
            // Length (2), precision (1), height (2), width (2) and component count (1) make 8
            // bytes, so this test is what makes the reads up to at + 7 valid.
            if (length < 8) {
                return MakeError("a JPEG with a damaged frame header");
            }
            const std::uint8_t components = b[at + 7];
            if (components < 1 || components > 4) {
                return MakeError("a JPEG of " + std::to_string(components) + " colour components");
            }
            // Height before width.
            auto bounded = Bounded(PictureKind::Jpeg, Be16(b, at + 5), Be16(b, at + 3));
            if (!bounded.Ok()) {
                return bounded;
            }
            // Counting starts behind the frame header, so only a picture whose size has passed is
            // searched for scans.
            if (JpegScans(b, at + length) > static_cast<std::size_t>(MAX_JPEG_SCANS)) {
                return MakeError("a JPEG of more than " + std::to_string(MAX_JPEG_SCANS) +
                                 " scans, past the limit (each is a pass over the whole picture)");
            }
            return bounded;
        }
        at += length;
    }
}

} // namespace

Result<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= 8 && std::equal(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE), bytes.begin())) {
        return ReadPng(bytes);
    }
    // The third byte is the 0xFF of the first segment's marker, the byte where ReadJpeg begins.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ReadJpeg(bytes);
    }
    return MakeError("neither PNG nor JPEG");
}

} // namespace Engine
