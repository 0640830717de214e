#pragma once

// The arithmetic of one pixel, and of a row of them, in the frame's format: four bytes b, g, r,
// a in memory (a, r, g, b from the high byte of a 32-bit pixel down), blended as the software
// renderer blends, so that what the drawer writes itself matches what the renderer would have.

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Engine::Drawing {

// A channel of a colour (0 to 1) as a byte.
inline std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Two channels at once, in the low bytes of a pixel's two halves, each (up to 255 x 255)
// divided by 255, rounded down: x / 255 is (x + 1 + x / 256) / 256 in that range.
inline std::uint32_t Div255Pairs(std::uint32_t pairs)
{
    return ((pairs + 0x00010001u + ((pairs >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// The rest of what is below a source of alpha `sa`: each of its channels weighted by 255 - sa.
inline std::uint32_t Below(std::uint32_t below, std::uint32_t sa)
{
    const std::uint32_t rest = 255 - sa;
    return Div255Pairs((below & 0x00ff00ffu) * rest) | (Div255Pairs(((below >> 8) & 0x00ff00ffu) * rest) << 8);
}

// Pixels of the frame's format over others, as the renderer blends a scaled copy: each colour
// of the source weighted by its alpha, plus the rest of what is below.
inline std::uint32_t Over(std::uint32_t sa, std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t below)
{
    const std::uint32_t rb = Div255Pairs(((sr << 16) | sb) * sa);
    const std::uint32_t ag = Div255Pairs(sg * sa) | (sa << 16);
    return (rb | (ag << 8)) + Below(below, sa);
}

// One pixel of the frame's format over another.
inline void BlendPixel(std::uint32_t& onto, std::uint32_t s)
{
    const std::uint32_t sa = s >> 24;
    if (sa == 255) {
        onto = s;
    } else if (sa != 0) {
        onto = Over(sa, (s >> 16) & 0xff, (s >> 8) & 0xff, s & 0xff, onto);
    }
}

// A row of pixels over another.
inline void BlendRow(std::uint32_t* onto, const std::uint32_t* from, int count)
{
    const auto blend = [&](int x) { BlendPixel(onto[x], from[x]); };
    // Eight at a time, copied where all eight are opaque.
    constexpr int RUN = 8;
    int x = 0;
    for (; x + RUN <= count; x += RUN) {
        std::uint32_t all = from[x];
        for (int i = 1; i < RUN; ++i) all &= from[x + i];
        if ((all >> 24) == 255) {
            std::memcpy(onto + x, from + x, RUN * 4);
        } else {
            for (int i = x; i < x + RUN; ++i) blend(i);
        }
    }
    for (; x < count; ++x) blend(x);
}

// The row tinted by (r, g, b, a) first, each channel scaled by its tint; over what is below
// where it `blends`, else in its place.
inline void TintRow(std::uint32_t* onto, const std::uint32_t* from, int count, std::uint32_t r, std::uint32_t g,
                    std::uint32_t b, std::uint32_t a, bool blends)
{
    for (int x = 0; x < count; ++x) {
        const std::uint32_t s = from[x];
        const std::uint32_t sa = (s >> 24) * a / 255;
        const std::uint32_t sr = ((s >> 16) & 0xff) * r / 255;
        const std::uint32_t sg = ((s >> 8) & 0xff) * g / 255;
        const std::uint32_t sb = (s & 0xff) * b / 255;
        if (!blends || sa == 255) {
            onto[x] = (sa << 24) | (sr << 16) | (sg << 8) | sb;
        } else if (sa != 0) {
            onto[x] = Over(sa, sr, sg, sb, onto[x]);
        }
    }
}

// Widens `span` (first and last column) to the see-through pixels of a row of the frame's format.
inline void NoteSeeThrough(const std::uint32_t* row, int count, std::pair<int, int>& span)
{
    for (int x = 0; x < count; ++x) {
        if ((row[x] >> 24) != 255) {
            span.first = std::min(span.first, x);
            span.second = x;
        }
    }
}

} // namespace Engine::Drawing
