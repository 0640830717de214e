#include "engine/draw/Surface.h"

#include "engine/draw/Blend.h"
#include "engine/draw/TurnedRow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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
    Flush();
    const std::uint32_t pixel = SDL_MapRGBA(_surface->format, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    _covering.clear();
    for (const auto& [index, cover] : fills) {
        SDL_Rect part{};
        if (index > drawing && SDL_IntersectRect(&cover, &fill, &part)) _covering.push_back(part);
    }
    if (_covering.empty()) {
        for (int y = fill.y; y < fill.y + fill.h; ++y) std::fill_n(Row(y) + fill.x, fill.w, pixel);
        return;
    }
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
    const Blending blending = BlendingOf(texture);
    const bool blends = blending.mode != SDL_BLENDMODE_NONE;
    Flush();
    for (int y = part.y; y < part.y + part.h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - at.y);
        const std::uint32_t* from = copy.pixels.data() + row * static_cast<std::size_t>(copy.width) + (part.x - at.x);
        std::uint32_t* onto = Row(y) + part.x;
        if (blending.Tinted()) {
            TintRow(onto, from, part.w, blending.r, blending.g, blending.b, blending.a, blends);
            continue;
        }
        // Opaque runs are copied; what lies between the row's first and last see-through
        // pixels is blended.
        const auto [first, last] = copy.seeThrough[row];
        const int x0 = std::clamp(first - (part.x - at.x), 0, part.w);
        const int x1 = std::clamp(last + 1 - (part.x - at.x), x0, part.w);
        if (!blends || x0 >= x1) {
            std::memcpy(onto, from, static_cast<std::size_t>(part.w) * 4);
            continue;
        }
        std::memcpy(onto, from, static_cast<std::size_t>(x0) * 4);
        BlendRow(onto + x0, from + x0, x1 - x0);
        std::memcpy(onto + x1, from + x1, static_cast<std::size_t>(part.w - x1) * 4);
    }
}

namespace {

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

} // namespace

bool Surface::CopyTurned(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to, double degrees,
                         const SDL_FPoint& centre, bool flipX, bool flipY)
{
    if (to.w <= 0.0f || to.h <= 0.0f || from.w <= 0 || from.h <= 0) return true;
    const Blending blending = BlendingOf(texture);
    if (blending.mode != SDL_BLENDMODE_NONE && blending.mode != SDL_BLENDMODE_BLEND) return false;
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
    const int x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
    const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return true;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, &from, &locked, &pitch) != 0) return false;
    Flush();
    // A pixel's centre, from the pivot, turned back: (dx c + dy s, -dx s + dy c), and from
    // there to the picture's pixels.
    const double scaleX = from.w / w, scaleY = from.h / h;
    const bool blends = blending.mode != SDL_BLENDMODE_NONE;
    _turnedRow.resize(static_cast<std::size_t>(x1 - x0));
    // Along a row the point moves by (c, -s) a pixel; the pixels whose points fall inside the
    // rectangle are one run, from where each coordinate enters it to where it leaves it: the
    // pixels from the whole number above one quotient to the one above the other, cut to
    // [0, span]. A row that one coordinate does not move along is inside or not as a whole.
    const int span = static_cast<int>(std::ceil(maxX) - std::floor(minX));
    struct Crossing {
        double step, size, inverse;
        bool moves;
    };
    const Crossing acrossU{c, w, 1.0 / c, std::fabs(c) >= 1e-12}, acrossV{-s, h, -1.0 / s, std::fabs(s) >= 1e-12};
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
    constexpr double ONE = 65536.0; // picture pixels in 16.16 fixed point
    const auto stepX = static_cast<std::int64_t>(std::llround(c * scaleX * ONE));
    const auto stepY = static_cast<std::int64_t>(std::llround(-s * scaleY * ONE));
    // Each row is worked out from the turned rectangle's own left edge, so that the clip
    // changes which of its pixels are drawn and never what they show.
    const auto* const pictureRows = static_cast<const std::uint8_t*>(locked);
    const std::ptrdiff_t rowBytes = pitch;
    const int lastColumn = from.w - 1, lastRow = from.h - 1;
    const int left = static_cast<int>(std::floor(minX));
    // The points inside the picture go through TurnedRow, which takes them in 32 bits.
    constexpr std::int64_t MOST = std::numeric_limits<std::int32_t>::max();
    const bool fits = from.w <= 32767 && from.h <= 32767 && std::llabs(stepX) <= MOST && std::llabs(stepY) <= MOST &&
                      static_cast<std::int64_t>(from.h) * (rowBytes / 4) <= MOST;
    // A mirrored picture is read from its other edge: column c of 16.16 point u is the last
    // column less c at point (lastColumn + 1) * ONE - 1 - u.
    const std::int64_t mirrorX = (static_cast<std::int64_t>(lastColumn) << 16) + 0xffff;
    const std::int64_t mirrorY = (static_cast<std::int64_t>(lastRow) << 16) + 0xffff;
    const auto inside = [&](std::int64_t u, std::int64_t v) {
        return u >= 0 && (u >> 16) <= lastColumn && v >= 0 && (v >> 16) <= lastRow;
    };
    for (int y = y0; y < y1; ++y) {
        const double dy = y + 0.5 - py;
        const double dx0 = left + 0.5 - px;
        const double u0 = dx0 * c + dy * s + centre.x, v0 = -dx0 * s + dy * c + centre.y;
        int lo = 0, hi = span;
        run(u0, acrossU, lo, hi);
        run(v0, acrossV, lo, hi);
        const int t0 = std::max(x0 - left, std::clamp(lo, 0, span));
        const int t1 = std::min(x1 - left, std::clamp(hi, 0, span));
        if (t0 >= t1) continue;
        const int first = left + t0, last = left + t1 - 1;
        const auto fu = FloorToInt64(u0 * scaleX * ONE) + stepX * t0;
        const auto fv = FloorToInt64(v0 * scaleY * ONE) + stepY * t0;
        std::uint32_t* onto = Row(y) + first;
        const int count = last - first + 1;
        // Untinted, each pixel goes straight onto the surface; tinted, the row is gathered
        // and tinted as a kept copy's row is.
        const bool tinted = blending.Tinted();
        std::uint32_t* into = tinted ? _turnedRow.data() : onto;
        const bool blendsInto = blends && !tinted;
        // The row's points move along a line: those inside the picture are one run, and the
        // few the rounding of its ends leaves outside take the nearest edge's pixels.
        int inner = 0, end = count;
        if (fits) {
            while (inner < end && !inside(fu + stepX * inner, fv + stepY * inner)) ++inner;
            while (end > inner && !inside(fu + stepX * (end - 1), fv + stepY * (end - 1))) --end;
        } else {
            inner = end = count;
        }
        const auto atEdge = [&](int i) {
            int sx = std::clamp(static_cast<int>((fu + stepX * i) >> 16), 0, lastColumn);
            int sy = std::clamp(static_cast<int>((fv + stepY * i) >> 16), 0, lastRow);
            if (flipX) sx = lastColumn - sx;
            if (flipY) sy = lastRow - sy;
            const std::uint32_t pixel =
                reinterpret_cast<const std::uint32_t*>(pictureRows + static_cast<std::ptrdiff_t>(sy) * rowBytes)[sx];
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
            TurnedRun along{pictureRows,
                            rowBytes,
                            static_cast<std::int32_t>(flipX ? mirrorX - u : u),
                            static_cast<std::int32_t>(flipY ? mirrorY - v : v),
                            static_cast<std::int32_t>(flipX ? -stepX : stepX),
                            static_cast<std::int32_t>(flipY ? -stepY : stepY)};
            TurnedRow(along, into + inner, end - inner, blendsInto);
        }
        if (tinted) TintRow(onto, into, count, blending.r, blending.g, blending.b, blending.a, blends);
    }
    SDL_UnlockTexture(texture);
    return true;
}

} // namespace Engine::Drawing
