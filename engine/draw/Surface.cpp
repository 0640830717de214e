#include "engine/draw/Surface.h"

#include "engine/draw/Blend.h"
#include "engine/draw/TurnedRow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace Engine::Drawing {

Blending BlendingOf(SDL_Texture* texture)
{
    Blending blending;
    SDL_GetTextureBlendMode(texture, &blending.mode);
    SDL_GetTextureColorMod(texture, &blending.r, &blending.g, &blending.b);
    SDL_GetTextureAlphaMod(texture, &blending.a);
    return blending;
}

// A turned copy worked out (what each of its rows needs to draw its pixels), a kept copy at its
// place, or an opaque fill of a rectangle.
struct Surface::QueuedDraw {
    SDL_Texture* texture = nullptr;      // locked until the copy is drawn; none for a fill
    std::optional<std::uint32_t> fill{}; // the fill's pixel
    // The kept copy and where its top left lies (x0 to x1, y0 to y1: its part inside the
    // drawable area).
    const PixelRows* kept = nullptr;
    SDL_Point keptAt{};
    const std::uint8_t* pictureRows = nullptr;
    std::ptrdiff_t rowBytes = 0;
    Blending blending{};
    bool blends = false, flipX = false, flipY = false, fits = false;
    // The pivot on the surface, the turn's cosine and sine, the pivot in the rectangle, the
    // rectangle's size and the picture's pixels a rectangle's pixel.
    double px = 0, py = 0, c = 0, s = 0, centreX = 0, centreY = 0, w = 0, h = 0, scaleX = 0, scaleY = 0;
    // The turned rectangle's left edge, its width in whole pixels, and the part inside the
    // drawable area (the fill's rectangle).
    int left = 0, span = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int lastColumn = 0, lastRow = 0;
    std::int64_t stepX = 0, stepY = 0, mirrorX = 0, mirrorY = 0;
};

Surface::Surface() { _turnedRows.resize(static_cast<std::size_t>(_workers.Threads())); }
Surface::~Surface() { Drop(); }

Result<void> Surface::Make(int width, int height, void* pixels, int pitch)
{
    // The software renderer's fast blitters draw onto this format.
    _surface = pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, FRAME_FORMAT)
                      : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, FRAME_FORMAT);
    if (!_surface) return MakeError(std::string("cannot make a drawing surface: ") + SDL_GetError());
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) return MakeError(std::string("cannot draw on the surface: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _width = width;
    _height = height;
    return {};
}

void Surface::Drop()
{
    if (_renderer) DrawQueued();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    _renderer = nullptr;
    _surface = nullptr;
    _width = 0;
    _height = 0;
}

SDL_Rect Surface::DrawableArea() const
{
    SDL_Rect area{0, 0, _width, _height};
    if (SDL_RenderIsClipEnabled(_renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(_renderer, &clip);
        if (!SDL_IntersectRect(&area, &clip, &area)) return {};
    }
    return area;
}

void Surface::SetColor(Color c) { SDL_SetRenderDrawColor(_renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)); }

void Surface::FillBlended(const SDL_Rect& r, Color c)
{
    const SDL_Rect area = DrawableArea();
    if (area.w <= 0 || area.h <= 0) return;
    SDL_Rect fill{};
    if (!SDL_IntersectRect(&r, &area, &fill)) return;
    Flush();
    // Each colour weighted by its alpha, plus the rest of what is below.
    const std::uint32_t sa = Byte(c.a);
    const std::uint32_t top = Over(sa, Byte(c.r), Byte(c.g), Byte(c.b), 0);
    for (int y = fill.y; y < fill.y + fill.h; ++y) {
        std::uint32_t* row = Row(y) + fill.x;
        for (int x = 0; x < fill.w; ++x) row[x] = top + Below(row[x], sa);
    }
}

void Surface::FillOpaque(const SDL_Rect& r, Color c, const OpaqueFills& fills, std::ptrdiff_t drawing)
{
    const SDL_Rect area = DrawableArea();
    SDL_Rect fill{};
    if (area.w <= 0 || area.h <= 0 || !SDL_IntersectRect(&r, &area, &fill)) return;
    const std::uint32_t pixel = SDL_MapRGBA(_surface->format, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    _covering.clear();
    for (const auto& [index, cover] : fills) {
        SDL_Rect part{};
        if (index > drawing && SDL_IntersectRect(&cover, &fill, &part)) _covering.push_back(part);
    }
    if (_covering.empty()) {
        // Queued with the turned copies that follow it (a background under sprites), so that
        // each band of it is filled while the band is drawn on.
        SDL_RenderFlush(_renderer);
        QueuedDraw& queued = _queued.emplace_back();
        queued.fill = pixel;
        queued.x0 = fill.x, queued.x1 = fill.x + fill.w, queued.y0 = fill.y, queued.y1 = fill.y + fill.h;
        return;
    }
    Flush();
    // Bands of rows between the covering fills' edges; in each, the gaps between them.
    _edges.assign({fill.y, fill.y + fill.h});
    for (const SDL_Rect& cover : _covering) _edges.insert(_edges.end(), {cover.y, cover.y + cover.h});
    std::sort(_edges.begin(), _edges.end());
    _edges.erase(std::unique(_edges.begin(), _edges.end()), _edges.end());
    for (std::size_t band = 0; band + 1 < _edges.size(); ++band) {
        const int y0 = _edges[band], y1 = _edges[band + 1];
        _spans.clear();
        for (const SDL_Rect& cover : _covering) {
            if (cover.y <= y0 && cover.y + cover.h >= y1) _spans.emplace_back(cover.x, cover.x + cover.w);
        }
        std::sort(_spans.begin(), _spans.end());
        int x = fill.x;
        auto gap = [&](int to) {
            if (to > x) {
                for (int y = y0; y < y1; ++y) std::fill_n(Row(y) + x, to - x, pixel);
            }
        };
        for (const auto& [from, to] : _spans) {
            gap(from);
            x = std::max(x, to);
        }
        gap(fill.x + fill.w);
    }
}

void Surface::DrawRows(const PixelRows& copy, const SDL_Rect& at, SDL_Texture* texture)
{
    const SDL_Rect area = DrawableArea();
    if (area.w <= 0 || area.h <= 0) return;
    SDL_Rect part{};
    if (!SDL_IntersectRect(&at, &area, &part)) return;
    // Queued with the turned copies and fills, after what the renderer has queued; the copy is
    // read when its bands are drawn (Pictures draws the queue before it lets a copy go).
    SDL_RenderFlush(_renderer);
    QueuedDraw& queued = _queued.emplace_back();
    queued.kept = &copy;
    queued.keptAt = {at.x, at.y};
    queued.blending = BlendingOf(texture);
    queued.blends = queued.blending.mode != SDL_BLENDMODE_NONE;
    queued.x0 = part.x, queued.x1 = part.x + part.w, queued.y0 = part.y, queued.y1 = part.y + part.h;
}

void Surface::DrawKeptRows(const QueuedDraw& queued, int from, int to) const
{
    const PixelRows& copy = *queued.kept;
    const Blending& blending = queued.blending;
    const int x = queued.x0 - queued.keptAt.x, w = queued.x1 - queued.x0;
    for (int y = from; y < to; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - queued.keptAt.y);
        const std::uint32_t* pixels = copy.pixels.data() + row * static_cast<std::size_t>(copy.width) + x;
        std::uint32_t* onto = Row(y) + queued.x0;
        if (blending.Tinted()) {
            TintRow(onto, pixels, w, blending.r, blending.g, blending.b, blending.a, queued.blends);
            continue;
        }
        // Opaque runs are copied; what lies between the row's first and last see-through
        // pixels is blended.
        const auto [first, last] = copy.seeThrough[row];
        const int x0 = std::clamp(first - x, 0, w);
        const int x1 = std::clamp(last + 1 - x, x0, w);
        if (!queued.blends || x0 >= x1) {
            std::memcpy(onto, pixels, static_cast<std::size_t>(w) * 4);
            continue;
        }
        std::memcpy(onto, pixels, static_cast<std::size_t>(x0) * 4);
        BlendRow(onto + x0, pixels + x0, x1 - x0);
        std::memcpy(onto + x1, pixels + x1, static_cast<std::size_t>(w - x1) * 4);
    }
}

namespace {

constexpr double ONE = 65536.0; // picture pixels in 16.16 fixed point

// The whole number at or above `x`, for |x| below 2^31, as std::ceil (which is a call on
// processors without SSE4.1).
inline int CeilToInt(double x)
{
    const int truncated = static_cast<int>(x);
    return truncated + (static_cast<double>(truncated) < x ? 1 : 0);
}

// The whole number at or below `x`, for |x| below 2^63, as std::floor.
inline std::int64_t FloorToInt64(double x)
{
    const auto truncated = static_cast<std::int64_t>(x);
    return truncated - (static_cast<double>(truncated) > x ? 1 : 0);
}

// ceil(x / y) as the division rounds it, cut to [-1, most + 1], by a multiplication by
// `inverse` (1 / y, rounded): the product is within four units in the last place of the
// quotient, so where no whole number lies that near, both have the same ceiling; where one
// does, the division decides.
inline int CeilOfQuotient(double x, double y, double inverse, int most)
{
    const double product = x * inverse;
    if (product < -1.5) return -1;
    if (product > most + 1.5) return most + 1;
    const double slack = std::fabs(product) * 1e-15 + 1e-300;
    const int below = CeilToInt(product - slack);
    if (below == CeilToInt(product + slack)) return below;
    return std::clamp(CeilToInt(x / y), -1, most + 1);
}

#ifdef CASINO_TURNED_ROW_AVX2

// What working out the rows of a turned copy needs (see DrawQueuedRows), for four rows at once.
struct RowMath {
    double py, dx0c, ndx0s, c, s, centreX, centreY, w, h, inverseU, inverseV, scaleX, scaleY;
    int span, firstAllowed, endAllowed; // the clip's columns from the rectangle's left edge
};
struct RowStarts {
    int t0[4], t1[4];                  // the first pixel drawn and the one past the last
    std::int64_t floorU[4], floorV[4]; // the row's left edge's point, 16.16, rounded down
};

// CeilOfQuotient's product and its answer for four rows, each exactly the same operations on
// the same numbers; false where a lane needs the division (or reads no number).
__attribute__((target("avx2"))) inline bool CeilOfProducts(__m256d product, double most, __m256d& answer)
{
    const __m256d low = _mm256_cmp_pd(product, _mm256_set1_pd(-1.5), _CMP_LT_OQ);
    const __m256d high = _mm256_cmp_pd(product, _mm256_set1_pd(most + 1.5), _CMP_GT_OQ);
    const __m256d absolute = _mm256_andnot_pd(_mm256_set1_pd(-0.0), product);
    const __m256d slack = _mm256_add_pd(_mm256_mul_pd(absolute, _mm256_set1_pd(1e-15)), _mm256_set1_pd(1e-300));
    constexpr int CEIL = _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC;
    const __m256d below = _mm256_round_pd(_mm256_sub_pd(product, slack), CEIL);
    const __m256d above = _mm256_round_pd(_mm256_add_pd(product, slack), CEIL);
    const __m256d decided = _mm256_or_pd(low, high);
    if (_mm256_movemask_pd(_mm256_andnot_pd(decided, _mm256_cmp_pd(below, above, _CMP_NEQ_UQ))) != 0) return false;
    answer = _mm256_blendv_pd(_mm256_blendv_pd(below, _mm256_set1_pd(most + 1), high), _mm256_set1_pd(-1.0), low);
    return true;
}

// Rows y to y + 3 of a copy whose points move along both coordinates, as the scalar steps in
// DrawQueuedRows work them out; false where one of them needs the division.
__attribute__((target("avx2"))) inline bool RowStartsAvx2(const RowMath& m, int y, RowStarts& out)
{
    const __m256d rows = _mm256_cvtepi32_pd(_mm_setr_epi32(y, y + 1, y + 2, y + 3));
    const __m256d dy = _mm256_sub_pd(_mm256_add_pd(rows, _mm256_set1_pd(0.5)), _mm256_set1_pd(m.py));
    const __m256d u0 = _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(m.dx0c), _mm256_mul_pd(dy, _mm256_set1_pd(m.s))),
                                     _mm256_set1_pd(m.centreX));
    const __m256d v0 = _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(m.ndx0s), _mm256_mul_pd(dy, _mm256_set1_pd(m.c))),
                                     _mm256_set1_pd(m.centreY));
    const double most = m.span;
    const __m256d negative = _mm256_set1_pd(-0.0);
    __m256d uA, uB, vA, vB;
    if (!CeilOfProducts(_mm256_mul_pd(_mm256_xor_pd(u0, negative), _mm256_set1_pd(m.inverseU)), most, uA) ||
        !CeilOfProducts(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(m.w), u0), _mm256_set1_pd(m.inverseU)), most, uB) ||
        !CeilOfProducts(_mm256_mul_pd(_mm256_xor_pd(v0, negative), _mm256_set1_pd(m.inverseV)), most, vA) ||
        !CeilOfProducts(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(m.h), v0), _mm256_set1_pd(m.inverseV)), most, vB))
        return false;
    // Whole numbers from here: the smaller and larger of each pair, cut as the scalar steps cut.
    const __m256d lo = _mm256_max_pd(_mm256_setzero_pd(), _mm256_max_pd(_mm256_min_pd(uA, uB), _mm256_min_pd(vA, vB)));
    const __m256d hi = _mm256_min_pd(_mm256_set1_pd(most), _mm256_min_pd(_mm256_max_pd(uA, uB), _mm256_max_pd(vA, vB)));
    const __m256d t0 = _mm256_max_pd(_mm256_set1_pd(m.firstAllowed), _mm256_min_pd(lo, _mm256_set1_pd(most)));
    const __m256d t1 = _mm256_min_pd(_mm256_set1_pd(m.endAllowed), _mm256_max_pd(hi, _mm256_setzero_pd()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.t0), _mm256_cvttpd_epi32(t0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.t1), _mm256_cvttpd_epi32(t1));
    constexpr int FLOOR = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m256d one = _mm256_set1_pd(ONE);
    alignas(32) double floorU[4], floorV[4];
    _mm256_store_pd(floorU, _mm256_round_pd(_mm256_mul_pd(_mm256_mul_pd(u0, _mm256_set1_pd(m.scaleX)), one), FLOOR));
    _mm256_store_pd(floorV, _mm256_round_pd(_mm256_mul_pd(_mm256_mul_pd(v0, _mm256_set1_pd(m.scaleY)), one), FLOOR));
    for (int k = 0; k < 4; ++k) {
        out.floorU[k] = static_cast<std::int64_t>(floorU[k]);
        out.floorV[k] = static_cast<std::int64_t>(floorV[k]);
    }
    return true;
}

#endif

} // namespace

bool Surface::CopyTurned(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to, double degrees,
                         const SDL_FPoint& centre, bool flipX, bool flipY, bool stays)
{
    if (to.w <= 0.0f || to.h <= 0.0f || from.w <= 0 || from.h <= 0) return true;
    QueuedDraw copy;
    copy.blending = BlendingOf(texture);
    if (copy.blending.mode != SDL_BLENDMODE_NONE && copy.blending.mode != SDL_BLENDMODE_BLEND) return false;
    const SDL_Rect area = DrawableArea();
    if (area.w <= 0 || area.h <= 0) return true;
    // Quarter turns are exact: no rounding of the sine leaves a pixel on a wrong side.
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    const double turns = degrees / 90.0;
    double c = std::cos(radians), s = std::sin(radians);
    if (turns == std::floor(turns)) {
        const int quarter = static_cast<int>(((static_cast<long long>(turns) % 4) + 4) % 4);
        c = quarter == 0 ? 1.0 : quarter == 2 ? -1.0 : 0.0;
        s = quarter == 1 ? 1.0 : quarter == 3 ? -1.0 : 0.0;
    }
    const double px = static_cast<double>(to.x) + centre.x, py = static_cast<double>(to.y) + centre.y;
    const double w = to.w, h = to.h;
    // The turned rectangle's bounds, cut to the drawable area.
    double minX = px, maxX = px, minY = py, maxY = py;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
        const double dx = cx - centre.x, dy = cy - centre.y;
        const double x = px + dx * c - dy * s, y = py + dx * s + dy * c;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    copy.x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
    copy.x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(maxX)));
    copy.y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
    copy.y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(maxY)));
    if (copy.x0 >= copy.x1 || copy.y0 >= copy.y1) return true;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, &from, &locked, &pitch) != 0) return false;
    copy.texture = texture;
    copy.pictureRows = static_cast<const std::uint8_t*>(locked);
    copy.rowBytes = pitch;
    copy.blends = copy.blending.mode != SDL_BLENDMODE_NONE;
    copy.flipX = flipX, copy.flipY = flipY;
    copy.px = px, copy.py = py, copy.c = c, copy.s = s, copy.centreX = centre.x, copy.centreY = centre.y;
    copy.w = w, copy.h = h, copy.scaleX = from.w / w, copy.scaleY = from.h / h;
    copy.left = static_cast<int>(std::floor(minX));
    copy.span = static_cast<int>(std::ceil(maxX) - std::floor(minX));
    copy.lastColumn = from.w - 1, copy.lastRow = from.h - 1;
    copy.stepX = static_cast<std::int64_t>(std::llround(c * copy.scaleX * ONE));
    copy.stepY = static_cast<std::int64_t>(std::llround(-s * copy.scaleY * ONE));
    // The points inside the picture go through TurnedRow, which takes them in 32 bits.
    constexpr std::int64_t MOST = std::numeric_limits<std::int32_t>::max();
    copy.fits = from.w <= 32767 && from.h <= 32767 && std::llabs(copy.stepX) <= MOST &&
                std::llabs(copy.stepY) <= MOST && static_cast<std::int64_t>(from.h) * (copy.rowBytes / 4) <= MOST;
    // A mirrored picture is read from its other edge: column c of 16.16 point u is the last
    // column less c at point (lastColumn + 1) * ONE - 1 - u.
    copy.mirrorX = (static_cast<std::int64_t>(copy.lastColumn) << 16) + 0xffff;
    copy.mirrorY = (static_cast<std::int64_t>(copy.lastRow) << 16) + 0xffff;
    if (!stays) {
        // Drawn now (a text's picture may go as soon as its item is drawn).
        Flush();
        DrawQueuedRows(copy, copy.y0, copy.y1, _turnedRows[0]);
        SDL_UnlockTexture(texture);
        return true;
    }
    // After what the renderer has queued, before anything drawn after it.
    SDL_RenderFlush(_renderer);
    _queued.push_back(std::move(copy));
    return true;
}

void Surface::SetDrawThreads(int count)
{
    DrawQueued();
    _workers.SetThreads(count);
    _turnedRows.resize(static_cast<std::size_t>(_workers.Threads()));
}

void Surface::DrawQueued()
{
    if (_queued.empty()) return;
    // Band by band, each copy's rows in the band in their order: every pixel is drawn over by
    // the same copies in the same order as copy by copy, and a band of the frame stays in the
    // processor's cache while the copies over it are drawn. A band is drawn by one thread, on
    // rows of its own; the queue and what it reads stay as they are until every band is drawn.
    int top = _height, bottom = 0;
    std::int64_t pixels = 0;
    for (const QueuedDraw& copy : _queued) {
        top = std::min(top, copy.y0), bottom = std::max(bottom, copy.y1);
        pixels += static_cast<std::int64_t>(copy.x1 - copy.x0) * (copy.y1 - copy.y0);
    }
    const int bands = top < bottom ? (bottom - top + BAND_ROWS - 1) / BAND_ROWS : 0;
    const auto drawBand = [&](int band, int thread) {
        const int y0 = top + band * BAND_ROWS, y1 = std::min(bottom, y0 + BAND_ROWS);
        for (const QueuedDraw& copy : _queued) {
            const int from = std::max(copy.y0, y0), to = std::min(copy.y1, y1);
            if (from < to) DrawQueuedRows(copy, from, to, _turnedRows[static_cast<std::size_t>(thread)]);
        }
    };
    if (pixels >= PIXELS_FOR_THREADS) {
        _workers.Run(bands, drawBand);
    } else {
        for (int band = 0; band < bands; ++band) drawBand(band, 0);
    }
    for (const QueuedDraw& copy : _queued) {
        if (copy.texture) SDL_UnlockTexture(copy.texture);
    }
    _queued.clear();
}

void Surface::DrawQueuedRows(const QueuedDraw& copy, int from, int to, std::vector<std::uint32_t>& turnedRow) const
{
    if (copy.fill) {
        for (int y = from; y < to; ++y) std::fill_n(Row(y) + copy.x0, copy.x1 - copy.x0, *copy.fill);
        return;
    }
    if (copy.kept) {
        DrawKeptRows(copy, from, to);
        return;
    }
    const double c = copy.c, s = copy.s;
    const int span = copy.span;
    // A pixel's centre, from the pivot, turned back: (dx c + dy s, -dx s + dy c), and from
    // there to the picture's pixels. Along a row the point moves by (c, -s) a pixel; the pixels
    // whose points fall inside the rectangle are one run, from where each coordinate enters it
    // to where it leaves it: the pixels from the whole number above one quotient to the one
    // above the other, cut to [0, span]. A row that one coordinate does not move along is
    // inside or not as a whole.
    struct Crossing {
        double step, size, inverse;
        bool moves;
    };
    const Crossing acrossU{c, copy.w, 1.0 / c, std::fabs(c) >= 1e-12};
    const Crossing acrossV{-s, copy.h, -1.0 / s, std::fabs(s) >= 1e-12};
    const auto run = [span](double at, const Crossing& along, int& lo, int& hi) {
        if (!along.moves) {
            if (at < 0.0 || at >= along.size) hi = -1;
            return;
        }
        const int a = CeilOfQuotient(-at, along.step, along.inverse, span);
        const int b = CeilOfQuotient(along.size - at, along.step, along.inverse, span);
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    };
    const std::int64_t stepX = copy.stepX, stepY = copy.stepY;
    const int lastColumn = copy.lastColumn, lastRow = copy.lastRow;
    const auto inside = [&](std::int64_t u, std::int64_t v) {
        return u >= 0 && (u >> 16) <= lastColumn && v >= 0 && (v >> 16) <= lastRow;
    };
    // Untinted, each pixel goes straight onto the surface; tinted, the row is gathered and
    // tinted as a kept copy's row is.
    const Blending& blending = copy.blending;
    const bool tinted = blending.Tinted();
    const bool blendsInto = copy.blends && !tinted;
    if (tinted) turnedRow.resize(static_cast<std::size_t>(copy.x1 - copy.x0));
    // Each row is worked out from the turned rectangle's own left edge, so that the clip (or
    // the band) changes which of its pixels are drawn and never what they show.
    const int left = copy.left;
    const double dx0 = left + 0.5 - copy.px;
    // Row y from its pixels t0 to t1 - 1, its left edge's point rounded down to 16.16 given.
    const auto drawRow = [&](int y, int t0, int t1, std::int64_t floorU, std::int64_t floorV) {
        if (t0 >= t1) return;
        const int first = left + t0, last = left + t1 - 1;
        const auto fu = floorU + stepX * t0;
        const auto fv = floorV + stepY * t0;
        std::uint32_t* onto = Row(y) + first;
        const int count = last - first + 1;
        std::uint32_t* into = tinted ? turnedRow.data() : onto;
        // The row's points move along a line: those inside the picture are one run, and the
        // few the rounding of its ends leaves outside take the nearest edge's pixels.
        int inner = 0, end = count;
        if (copy.fits) {
            while (inner < end && !inside(fu + stepX * inner, fv + stepY * inner)) ++inner;
            while (end > inner && !inside(fu + stepX * (end - 1), fv + stepY * (end - 1))) --end;
        } else {
            inner = end = count;
        }
        const auto atEdge = [&](int i) {
            int sx = std::clamp(static_cast<int>((fu + stepX * i) >> 16), 0, lastColumn);
            int sy = std::clamp(static_cast<int>((fv + stepY * i) >> 16), 0, lastRow);
            if (copy.flipX) sx = lastColumn - sx;
            if (copy.flipY) sy = lastRow - sy;
            const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(
                copy.pictureRows + static_cast<std::ptrdiff_t>(sy) * copy.rowBytes)[sx];
            if (blendsInto) {
                BlendPixel(into[i], pixel);
            } else {
                into[i] = pixel;
            }
        };
        for (int i = 0; i < inner; ++i) atEdge(i);
        for (int i = end; i < count; ++i) atEdge(i);
        if (inner < end) {
            const std::int64_t u = fu + stepX * inner, v = fv + stepY * inner;
            TurnedRun along{copy.pictureRows,
                            copy.rowBytes,
                            static_cast<std::int32_t>(copy.flipX ? copy.mirrorX - u : u),
                            static_cast<std::int32_t>(copy.flipY ? copy.mirrorY - v : v),
                            static_cast<std::int32_t>(copy.flipX ? -stepX : stepX),
                            static_cast<std::int32_t>(copy.flipY ? -stepY : stepY)};
            TurnedRow(along, into + inner, end - inner, blendsInto);
        }
        if (tinted) TintRow(onto, into, count, blending.r, blending.g, blending.b, blending.a, copy.blends);
    };
    const auto workOutRow = [&](int y) {
        const double dy = y + 0.5 - copy.py;
        const double u0 = dx0 * c + dy * s + copy.centreX, v0 = -dx0 * s + dy * c + copy.centreY;
        int lo = 0, hi = span;
        run(u0, acrossU, lo, hi);
        run(v0, acrossV, lo, hi);
        drawRow(y, std::max(copy.x0 - left, std::clamp(lo, 0, span)), std::min(copy.x1 - left, std::clamp(hi, 0, span)),
                FloorToInt64(u0 * copy.scaleX * ONE), FloorToInt64(v0 * copy.scaleY * ONE));
    };
    int y = from;
#ifdef CASINO_TURNED_ROW_AVX2
    // Four rows at a time where both coordinates move along a row (the same operations on the
    // same numbers as one at a time, so the same pixels).
    if (_rowsFourAtATime && acrossU.moves && acrossV.moves && TurnedRowHasVectors()) {
        const RowMath math{copy.py,         dx0 * c,      -dx0 * s,    c,      s,
                           copy.centreX,    copy.centreY, copy.w,      copy.h, acrossU.inverse,
                           acrossV.inverse, copy.scaleX,  copy.scaleY, span,   copy.x0 - left,
                           copy.x1 - left};
        RowStarts starts{};
        for (; y + 4 <= to; y += 4) {
            if (!RowStartsAvx2(math, y, starts)) {
                for (int k = 0; k < 4; ++k) workOutRow(y + k);
                continue;
            }
            for (int k = 0; k < 4; ++k) drawRow(y + k, starts.t0[k], starts.t1[k], starts.floorU[k], starts.floorV[k]);
        }
    }
#endif
    for (; y < to; ++y) workOutRow(y);
}

} // namespace Engine::Drawing
