#pragma once

// The inner loop of a turned copy: a row of the frame's pixels read from a picture along a
// straight line, in 16.16 fixed point, every point inside the picture (the caller cuts the
// row to that part, so the loop has no bounds test). Eight pixels at a time with AVX2 where
// the processor has it, one at a time otherwise; both take the same integer steps and blend
// with the same arithmetic (Blend.h), so that every machine draws the same pixels.

#include "engine/draw/Blend.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CASINO_TURNED_ROW_AVX2 1
#endif

namespace Engine::Drawing {

// Where a row reads the picture: its rows from the top (`rowBytes` apart), the first pixel's
// point (u, v) and the step from one pixel's point to the next, in 16.16 picture pixels.
struct TurnedRun {
    const std::uint8_t* rows = nullptr;
    std::ptrdiff_t rowBytes = 0;
    std::int32_t u = 0, v = 0, du = 0, dv = 0;
};

// The picture's pixel under the point (u, v).
inline std::uint32_t PictureAt(const TurnedRun& run, std::int32_t u, std::int32_t v)
{
    return reinterpret_cast<const std::uint32_t*>(run.rows +
                                                  static_cast<std::ptrdiff_t>(v >> 16) * run.rowBytes)[u >> 16];
}

// `count` pixels of the run from its point `first` on: in place of `onto`'s, or over them
// where it `blends`.
inline void TurnedRowScalar(const TurnedRun& run, int first, std::uint32_t* onto, int count, bool blends)
{
    std::int32_t u = run.u + first * run.du, v = run.v + first * run.dv;
    for (int i = 0; i < count; ++i, u += run.du, v += run.dv) {
        const std::uint32_t pixel = PictureAt(run, u, v);
        if (blends) {
            BlendPixel(onto[i], pixel);
        } else {
            onto[i] = pixel;
        }
    }
}

#ifdef CASINO_TURNED_ROW_AVX2

// Eight pairs of channels (the low bytes of each pixel's halves, up to 255 x 255 each) divided
// by 255 as Div255Pairs does.
__attribute__((target("avx2"))) inline __m256i Div255Pairs8(__m256i pairs)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(pairs, _mm256_set1_epi32(0x00010001)),
                                         _mm256_and_si256(_mm256_srli_epi32(pairs, 8), low));
    return _mm256_and_si256(_mm256_srli_epi32(sum, 8), low);
}

// Eight pixels over eight others, as BlendPixel: Over itself gives the source where it is
// opaque and what is below where it is clear, so no pixel needs a case of its own.
__attribute__((target("avx2"))) inline __m256i Over8(__m256i source, __m256i below)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i alpha = _mm256_srli_epi32(source, 24);
    const __m256i alphas = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)); // in both halves
    const __m256i rests = _mm256_sub_epi32(low, alphas);                         // 255 - alpha
    // The products of two bytes fit the 16 bits of their half.
    const __m256i rb = Div255Pairs8(_mm256_mullo_epi16(_mm256_and_si256(source, low), alphas));
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(source, 8), _mm256_set1_epi32(0xff));
    const __m256i ag = _mm256_or_si256(Div255Pairs8(_mm256_mullo_epi16(green, alphas)), _mm256_slli_epi32(alpha, 16));
    const __m256i restRb = Div255Pairs8(_mm256_mullo_epi16(_mm256_and_si256(below, low), rests));
    const __m256i restAg = Div255Pairs8(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(below, 8), low), rests));
    return _mm256_add_epi32(_mm256_or_si256(rb, _mm256_slli_epi32(ag, 8)),
                            _mm256_or_si256(restRb, _mm256_slli_epi32(restAg, 8)));
}

__attribute__((target("avx2"))) inline void TurnedRowAvx2(const TurnedRun& run, std::uint32_t* onto, int count,
                                                          bool blends)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(run.u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(run.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(run.v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(run.dv)));
    const __m256i du = _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(run.du) * 8u));
    const __m256i dv = _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(run.dv) * 8u));
    const __m256i pitch = _mm256_set1_epi32(static_cast<std::int32_t>(run.rowBytes / 4));
    const int* const pixels = reinterpret_cast<const int*>(run.rows);
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i at =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), pitch), _mm256_srai_epi32(u, 16));
        const __m256i source = _mm256_i32gather_epi32(pixels, at, 4);
        auto* into = reinterpret_cast<__m256i*>(onto + i);
        if (!blends) {
            _mm256_storeu_si256(into, source);
        } else {
            // Eight clear pixels leave what is below, eight opaque ones replace it: only the
            // others read it (most of a sprite's pixels are one or the other).
            const __m256i alphas = _mm256_and_si256(source, opaque);
            if (!_mm256_testz_si256(alphas, alphas)) {
                const bool allOpaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, opaque)) == -1;
                _mm256_storeu_si256(into, allOpaque ? source : Over8(source, _mm256_loadu_si256(into)));
            }
        }
        u = _mm256_add_epi32(u, du);
        v = _mm256_add_epi32(v, dv);
    }
    TurnedRowScalar(run, i, onto + i, count - i, blends);
}

#endif

// Whether TurnedRow takes eight pixels at a time on this machine.
inline bool TurnedRowHasVectors()
{
#ifdef CASINO_TURNED_ROW_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// `count` pixels of the run: in place of `onto`'s, or over them where it `blends`. Every point
// of the run must be inside the picture, and the picture's rows no further than 2^31 bytes
// (2^29 pixels) from its top.
inline void TurnedRow(const TurnedRun& run, std::uint32_t* onto, int count, bool blends)
{
#ifdef CASINO_TURNED_ROW_AVX2
    if (TurnedRowHasVectors()) {
        TurnedRowAvx2(run, onto, count, blends);
        return;
    }
#endif
    TurnedRowScalar(run, 0, onto, count, blends);
}

} // namespace Engine::Drawing
