/*
 * Builds PNG and JPEG files byte by byte and checks what ReadPictureHeader makes of them. The
 * helpers nest: numbers go into chunks or segments, and those into a whole file; some take a
 * claimed length or an odd field, so that a file can lie about itself. One table then pairs the
 * files with a verdict, which is the size for an accepted picture and a piece of the message for a
 * refused one.
 */
#include "engine/render/PictureHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Big-endian, as PNG stores its numbers: 64 goes out as 00 00 00 40.
void Put32(Bytes& to, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG chunk; its length is the data's unless `claimed` says otherwise. The CRC is not
// looked at before decoding, so it is left 0.
Bytes Chunk(const char* type, const Bytes& data, std::int64_t claimed = -1)
{
    Bytes out;
    // A signed 64-bit claim leaves -1 free to mean none, while 0x80000000 still arrives as a
    // positive number.
    Put32(out, static_cast<std::uint32_t>(claimed >= 0 ? claimed : static_cast<std::int64_t>(data.size())));
    // Exactly four bytes are taken, so even a damaged name must be four long.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, 0);
    return out;
}

Bytes Ihdr(std::uint32_t w, std::uint32_t h, std::uint8_t depth = 8, std::uint8_t colourType = 6)
{
    Bytes fields;
    Put32(fields, w);
    Put32(fields, h);
    // With the two sizes this makes the 13 bytes of an IHDR; the three zeros are compression,
    // filter and interlace.
    fields.insert(fields.end(), {depth, colourType, 0, 0, 0});
    return Chunk("IHDR", fields);
}

Bytes Png(const std::vector<Bytes>& chunks)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// A PNG of the given size with a little image data.
Bytes PngOf(std::uint32_t w, std::uint32_t h) { return Png({Ihdr(w, h), Chunk("IDAT", Bytes(20, 0)), Chunk("IEND", {})}); }

// A JPEG's start, its segments, then a little image data and its end.
Bytes Jpeg(const std::vector<Bytes>& segments)
{
    Bytes out{0xFF, 0xD8};
    for (const Bytes& s : segments) out.insert(out.end(), s.begin(), s.end());
    // A length of 2 covers only the length field, so this scan header is empty; two bytes of data
    // and the end marker follow.
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9});
    return out;
}

Bytes Segment(std::uint8_t marker, const Bytes& body, int claimed = -1)
{
    // A segment's length counts its own two bytes but not the marker: a body of 14 gives 16,
    // written 00 10. A claimed 1 is therefore less than the field itself takes.
    const int length = claimed >= 0 ? claimed : static_cast<int>(body.size()) + 2;
    Bytes out{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Frame(int w, int h, std::uint8_t marker = 0xC0, std::uint8_t components = 3)
{
    // Height stands before width in a frame header, high byte first: a width of 640 is split into
    // 02 and 80.
    Bytes body{8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w >> 8),
               static_cast<std::uint8_t>(w), components};
    // Three bytes a component, and the segment's length grows with them, so a frame of five
    // components is wrong in their number alone.
    for (std::uint8_t c = 0; c < components; ++c) body.insert(body.end(), {static_cast<std::uint8_t>(c + 1), 0x11, 0});
    return Segment(marker, body);
}

const Bytes APP0 = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

// A progressive JPEG of `scans` scans, each a scan header and a few bytes of coded data (one
// of them a coded 0xFF, one a restart marker), with a table segment between every two.
Bytes ProgressiveJpeg(int scans)
{
    Bytes out{0xFF, 0xD8};
    const Bytes frame = Frame(100, 50, 0xC2, 1);
    out.insert(out.end(), frame.begin(), frame.end());
    for (int i = 0; i < scans; ++i) {
        // With i from 0, a table stands before the second, fourth and sixth scan and so on, so
        // scans follow one another both directly and across a segment.
        if (i % 2 == 1) {
            const Bytes table = Segment(0xC4, Bytes(17, 0));
            out.insert(out.end(), table.begin(), table.end());
        }
        out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00});
        // 0xFF 0x00 is a data byte and 0xFF 0xD0 a restart; neither ends the scan, so a reader has
        // to step over both to find the next marker.
        out.insert(out.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

} // namespace

TEST(PictureHeader, APictureIsDecodedOnlyWhenItsOwnHeaderSaysItFitsAndHoldsTogether)
{
    // Width and height are compared only for accepted files, the reason only for refused ones.
    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
        int width = 0, height = 0;
        const char* reason = ""; // a word the refusal names
    };
    Bytes cutIend = PngOf(16, 16);
    // An empty IEND chunk takes 12 bytes, so its length and the first two letters of its name
    // remain.
    cutIend.resize(cutIend.size() - 6);
    // The two largest sheets both hold 16,777,216 pixels. 4096 x 4097 goes over by area though its
    // sides fit, 8193 x 1 by its side alone.
    const Case cases[] = {
        {"a PNG", PngOf(64, 32), true, 64, 32},
        {"a PNG with text and a palette before its data",
         Png({Ihdr(4, 4, 8, 3), Chunk("PLTE", Bytes(6, 0)), Chunk("tEXt", Bytes(9, 'a')), Chunk("IDAT", Bytes(8, 0)),
              Chunk("IEND", {})}),
         true, 4, 4},
        {"the widest sheet", PngOf(8192, 2048), true, 8192, 2048},
        {"the largest square sheet", PngOf(4096, 4096), true, 4096, 4096},
        {"a chunk claiming 2^31 - 1 bytes after IHDR",
         [] {
             Bytes b = Png({Ihdr(16, 16), Chunk("tEXt", {}, 0x7FFFFFFF)});
             // The claiming chunk's data would start at byte 41, after 8 of signature, 25 of IHDR
             // and 8 of length and name, so just 100 bytes stand behind the claim.
             b.resize(141, 0);
             return b;
         }(),
         false, 0, 0, "past the end"},
        {"a last chunk one byte longer than the file", Png({Ihdr(16, 16), Chunk("IDAT", Bytes(20, 0), 21)}), false, 0,
         0, "past the end"},
        {"a chunk length past 2^31 - 1", Png({Ihdr(16, 16), Chunk("IDAT", Bytes(20, 0), 0x80000000), Chunk("IEND", {})}),
         false, 0, 0, "past the end"},
        {"60000 x 60000", PngOf(60000, 60000), false, 0, 0, "limit"},
        {"16384 x 16384", PngOf(16384, 16384), false, 0, 0, "limit"},
        {"a side one past the limit", PngOf(8193, 1), false, 0, 0, "limit"},
        {"an area one row past the limit", PngOf(4096, 4097), false, 0, 0, "limit"},
        {"a width of 2^32 - 1", PngOf(0xFFFFFFFFu, 1), false, 0, 0, "claims"},
        {"no pixels", PngOf(0, 10), false, 0, 0, "claims"},
        {"cut off before IEND", cutIend, false, 0, 0, "cut off"},
        {"no image data", Png({Ihdr(16, 16), Chunk("IEND", {})}), false, 0, 0, "image data"},
        {"IHDR not first", Png({Chunk("tEXt", Bytes(4, 'a')), Ihdr(16, 16), Chunk("IEND", {})}), false, 0, 0, "IHDR"},
        {"16-bit palette colours", Png({Ihdr(4, 4, 16, 3), Chunk("IDAT", Bytes(8, 0)), Chunk("IEND", {})}), false, 0, 0,
         "colour type"},
        {"a damaged chunk name", Png({Ihdr(4, 4), Chunk("ID\x01T", Bytes(8, 0)), Chunk("IEND", {})}), false, 0, 0,
         "damaged"},
        {"a JPEG", Jpeg({APP0, Segment(0xDB, Bytes(65, 1)), Frame(640, 480)}), true, 640, 480},
        {"a progressive JPEG after fill bytes", Jpeg({Bytes{0xFF, 0xFF}, Frame(100, 50, 0xC2, 1)}), true, 100, 50},
        {"a JPEG claiming 65500 x 65500", Jpeg({APP0, Frame(65500, 65500)}), false, 0, 0, "limit"},
        {"a JPEG of height 0", Jpeg({APP0, Frame(100, 0)}), false, 0, 0, "claims"},
        {"a JPEG segment past the end", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 'J', 'F'}, false, 0, 0, "past the end"},
        {"a JPEG segment shorter than its length field", Jpeg({Segment(0xE0, {}, 1), Frame(10, 10)}), false, 0, 0,
         "claims"},
        {"a JPEG without a frame before its data", Jpeg({APP0}), false, 0, 0, "frame header"},
        {"a JPEG cut off in its segments", Bytes{0xFF, 0xD8, 0xFF}, false, 0, 0, "cut off"},
        {"a JPEG of five components", Jpeg({Frame(10, 10, 0xC0, 5)}), false, 0, 0, "components"},
        {"a progressive JPEG of as many scans as may be", ProgressiveJpeg(MAX_JPEG_SCANS), true, 100, 50},
        {"one scan past the limit", ProgressiveJpeg(MAX_JPEG_SCANS + 1), false, 0, 0, "scans"},
        {"30000 scans", ProgressiveJpeg(30000), false, 0, 0, "scans"},
        {"scans past the limit after the image's end",
         [] {
             // This image closes with its own end marker, so the scans appended after it must not
             // count against it.
             Bytes b = ProgressiveJpeg(1);
             const Bytes more = ProgressiveJpeg(MAX_JPEG_SCANS + 1);
             b.insert(b.end(), more.begin(), more.end());
             return b;
         }(),
         true, 100, 50},
        {"scans past the limit after stray bytes and a cut-off end",
         [] {
             Bytes b = ProgressiveJpeg(MAX_JPEG_SCANS + 1);
             // The first scan's coded data are bytes 25 to 31, so the stray bytes land in the
             // middle of it and the scans behind must still be counted.
             b.insert(b.begin() + 30, {0x00, 0x11, 0x22});
             // Takes off the closing 0xFF 0xD9.
             b.resize(b.size() - 2);
             return b;
         }(),
         false, 0, 0, "scans"},
        {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, false, 0, 0, "neither"},
        {"nothing", Bytes{}, false, 0, 0, "neither"},
        {"a PNG signature alone", Png({}), false, 0, 0, "IHDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = ReadPictureHeader(c.bytes);
        // An ASSERT, because the branches below read a size or a message that goes with just one
        // of the outcomes.
        ASSERT_EQ(header.Ok(), c.accepted) << (header.Ok() ? "accepted" : header.ErrorMessage());
        if (c.accepted) {
            EXPECT_EQ(header->width, c.width);
            EXPECT_EQ(header->height, c.height);
        } else {
            // An empty reason would be found in any message, so a refused case has to name one.
            EXPECT_NE(header.ErrorMessage().find(c.reason), std::string::npos) << header.ErrorMessage();
        }
    }
}
