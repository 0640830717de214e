#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <span>

namespace Engine {

// The kinds of file a sprite's picture may be.
enum class PictureKind { Png, Jpeg };

struct PictureHeader {
    PictureKind kind = PictureKind::Png;
    int width = 0;
    int height = 0;
};

// The largest picture that is decoded: at most MAX_PICTURE_SIDE pixels a side and
// MAX_PICTURE_PIXELS in all (the area of 4096 x 4096, 64 MB once decoded), which the largest
// sheet of a real bundle fits.
constexpr int MAX_PICTURE_SIDE = 8192;
constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{4096} * 4096;
// The most scans a JPEG is decoded with. A decoder goes over the whole picture for each scan,
// however few bytes it holds; a progressive file has about ten (a sequential one a scan per
// component at most), while thousands of empty scans would hold the decoder for minutes.
constexpr int MAX_JPEG_SCANS = 256;

// Reads what a picture file says of itself, before any decoder sees it: a PNG's IHDR and
// every chunk after it, each within the file, up to its IEND; a JPEG's segments, each within
// the file, up to its frame header, and its scans after it (the markers a decoder would find,
// up to the end of the image or of the file). An error says why the picture is not to be
// decoded: another format, a damaged or cut-off structure, a size past the limits, or more
// scans than MAX_JPEG_SCANS.
Result<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes);

} // namespace Engine
