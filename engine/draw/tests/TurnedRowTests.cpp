#include "engine/draw/TurnedRow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Engine::Drawing;

namespace {

// A picture of `width` x `height` pixels, `pitch` pixels a row, whose alphas are clear, opaque
// and every value between.
struct Picture {
    Picture(int w, int h, int p, std::mt19937& random) : width(w), height(h), pitch(p)
    {
        pixels.resize(static_cast<std::size_t>(pitch * height));
        for (std::uint32_t& pixel : pixels) {
            pixel = static_cast<std::uint32_t>(random());
            const std::uint32_t kind = random() % 4;
            if (kind == 0) pixel &= 0x00ffffffu;
            if (kind == 1) pixel |= 0xff000000u;
        }
    }
    TurnedRun Run(std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv) const
    {
        return {
            reinterpret_cast<const std::uint8_t*>(pixels.data()), static_cast<std::ptrdiff_t>(pitch) * 4, u, v, du, dv};
    }
    int width, height, pitch;
    std::vector<std::uint32_t> pixels;
};

} // namespace

// The point of each pixel moves by the run's step; the pixel is the picture's under it, in
// place of what was there or blended over it by the one pixel blend.
TEST(TurnedRows, EachPixelIsThePicturesPixelUnderItsPointInPlaceOrBlended)
{
    std::mt19937 random(7);
    const Picture picture(5, 4, 7, random);
    // From the middle of column 4, near the top of row 0, a column and a half left and three
    // quarters of a row down a pixel: columns 4, 3, 1 and rows 0, 0, 1.
    const TurnedRun run = picture.Run(0x48000, 0x1000, -0x18000, 0xc000);
    const std::uint32_t below[4] = {0xff102030u, 0x80405060u, 0x00708090u, 0xffa0b0c0u};
    const int columns[3] = {4, 3, 1}, rows[3] = {0, 0, 1};
    for (const bool blends : {false, true}) {
        SCOPED_TRACE(blends ? "blended" : "in place");
        std::uint32_t onto[4];
        std::copy(below, below + 4, onto);
        TurnedRow(run, onto, 3, blends);
        for (int i = 0; i < 3; ++i) {
            std::uint32_t want = below[i];
            const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(rows[i] * picture.pitch + columns[i])];
            if (blends) {
                BlendPixel(want, pixel);
            } else {
                want = pixel;
            }
            EXPECT_EQ(onto[i], want) << "pixel " << i;
        }
        EXPECT_EQ(onto[3], below[3]) << "past the count";
    }
}

// Eight at a time and one at a time draw the same pixels: every alpha over every kind of pixel
// below, on rows of every length around the eight (the rest one at a time), forwards, backwards
// and steep.
TEST(TurnedRows, EightAtATimeDrawsWhatOneAtATimeDraws)
{
#ifdef CASINO_TURNED_ROW_AVX2
    if (!TurnedRowHasVectors()) GTEST_SKIP() << "the processor has no AVX2";
    std::mt19937 random(11);
    const Picture picture(61, 47, 64, random);
    for (int count = 0; count <= 67; ++count) {
        for (const bool blends : {false, true}) {
            // Inside the picture for `count` pixels: from one end of a diagonal towards the other.
            const std::int32_t du = (count > 1 ? (60 << 16) / (count - 1) : 0) * (count % 2 ? 1 : -1);
            const std::int32_t dv = count > 1 ? (46 << 16) / (count - 1) - static_cast<std::int32_t>(random() % 7) : 0;
            const std::int32_t u = du >= 0 ? static_cast<std::int32_t>(random() % 0x8000) : (60 << 16) + 0x7fff;
            const TurnedRun run = picture.Run(u, static_cast<std::int32_t>(random() % 0x8000), du, dv);
            std::vector<std::uint32_t> scalar(static_cast<std::size_t>(count) + 1), vector;
            for (std::uint32_t& pixel : scalar) pixel = static_cast<std::uint32_t>(random());
            vector = scalar;
            TurnedRowScalar(run, 0, scalar.data(), count, blends);
            TurnedRowAvx2(run, vector.data(), count, blends);
            EXPECT_EQ(vector, scalar) << count << " pixels" << (blends ? ", blended" : "");
        }
    }
    // Every alpha over every alpha below, eight pixels at a time, blended.
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        std::vector<std::uint32_t> source(256), scalar(256), vector;
        for (std::uint32_t i = 0; i < 256; ++i) {
            source[i] = (alpha << 24) | (static_cast<std::uint32_t>(random()) & 0x00ffffffu);
            scalar[i] = (i << 24) | (static_cast<std::uint32_t>(random()) & 0x00ffffffu);
        }
        vector = scalar;
        const TurnedRun run{reinterpret_cast<const std::uint8_t*>(source.data()), 256 * 4, 0, 0, 1 << 16, 0};
        TurnedRowScalar(run, 0, scalar.data(), 256, true);
        TurnedRowAvx2(run, vector.data(), 256, true);
        ASSERT_EQ(vector, scalar) << "alpha " << alpha;
    }
#else
    GTEST_SKIP() << "no vector code on this processor";
#endif
}
