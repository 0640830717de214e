#include "engine/draw/Surface.h"

#include "engine/draw/Blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

Result<void> Surface::Make(int width, int height)
{
    // The software renderer's fast blitters draw onto this format.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, FRAME_FORMAT);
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
    // rectangle are one run, found from where each coordinate enters and leaves it.
    const auto run = [](double at, double step, double size, double& lo, double& hi) {
        if (std::fabs(step) < 1e-12) {
            if (at < 0.0 || at >= size) hi = -1.0;
            return;
        }
        const double a = -at / step, b = (size - at) / step;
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
    const double span = std::ceil(maxX) - left;
    for (int y = y0; y < y1; ++y) {
        const double dy = y + 0.5 - py;
        const double dx0 = left + 0.5 - px;
        const double u0 = dx0 * c + dy * s + centre.x, v0 = -dx0 * s + dy * c + centre.y;
        double lo = 0.0, hi = span;
        run(u0, c, w, lo, hi);
        run(v0, -s, h, lo, hi);
        const int t0 = std::max(x0 - left, static_cast<int>(std::ceil(std::clamp(lo, 0.0, span))));
        const int t1 = std::min(x1 - left, static_cast<int>(std::ceil(std::clamp(hi, 0.0, span))));
        if (t0 >= t1) continue;
        const int first = left + t0, last = left + t1 - 1;
        auto fu = static_cast<std::int64_t>(std::floor(u0 * scaleX * ONE)) + stepX * t0;
        auto fv = static_cast<std::int64_t>(std::floor(v0 * scaleY * ONE)) + stepY * t0;
        std::uint32_t* onto = Row(y) + first;
        const int count = last - first + 1;
        // Untinted, each pixel goes straight onto the surface; tinted, the row is gathered
        // and tinted as a kept copy's row is.
        std::uint32_t* into = blending.Tinted() ? _turnedRow.data() : onto;
        for (int i = 0; i < count; ++i, fu += stepX, fv += stepY) {
            int sx = std::clamp(static_cast<int>(fu >> 16), 0, lastColumn);
            int sy = std::clamp(static_cast<int>(fv >> 16), 0, lastRow);
            if (flipX) sx = lastColumn - sx;
            if (flipY) sy = lastRow - sy;
            const std::uint32_t pixel =
                reinterpret_cast<const std::uint32_t*>(pictureRows + static_cast<std::ptrdiff_t>(sy) * rowBytes)[sx];
            if (into != onto || !blends) {
                into[i] = pixel;
            } else {
                BlendPixel(onto[i], pixel);
            }
        }
        if (into != onto) TintRow(onto, into, count, blending.r, blending.g, blending.b, blending.a, blends);
    }
    SDL_UnlockTexture(texture);
    return true;
}

} // namespace Engine::Drawing
