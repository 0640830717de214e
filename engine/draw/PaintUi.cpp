#include "engine/core/Log.h"
#include "engine/draw/Blend.h"
#include "engine/draw/DrawerImpl.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Engine {

using namespace Drawing;

namespace {

// The largest rectangle of the source's aspect centred in `r`.
SDL_Rect FitAspect(const SDL_Rect& r, const SDL_Rect& src)
{
    if (src.w <= 0 || src.h <= 0) return r;
    const double aspect = static_cast<double>(src.w) / src.h;
    SDL_Rect out = r;
    if (static_cast<double>(r.w) / r.h > aspect) {
        out.w = static_cast<int>(std::lround(r.h * aspect));
        out.x = r.x + (r.w - out.w) / 2;
    } else {
        out.h = static_cast<int>(std::lround(r.w / aspect));
        out.y = r.y + (r.h - out.h) / 2;
    }
    return out;
}

} // namespace

void FrameDrawer::Impl::DrawImage(const Image& image)
{
    const RectTransform* rt = image.GetRectTransform();
    if (!rt) return;
    const SDL_Rect r = view.CanvasPixels(rt->WorldRect(), worldUnits);
    const Color color = image.DrawnColor();
    const SpritePtr sprite = image.ActiveSprite();
    if (const Picture* picture = sprite ? pictures.Of(*sprite) : nullptr) {
        DrawPicture(image, *sprite, *picture, r, color);
        return;
    }
    // Without a picture: a rectangle of the image's colour, its share where it is filled.
    if (image.type == ImageType::Filled && image.FillAmount() < 1.0f) {
        DrawFilled(image, nullptr, r, r, color);
        return;
    }
    FillRect(r, color);
}

void FrameDrawer::Impl::DrawPicture(const Image& image, const Sprite& sprite, const Picture& picture, SDL_Rect r,
                                    Color tint)
{
    if (tint.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
    const SDL_Rect src = SourceRect(sprite, picture);
    Tint(picture.texture, tint, picture.OpaqueIn(src));
    const bool filled = image.type == ImageType::Filled && image.FillAmount() < 1.0f;
    if ((image.type == ImageType::Simple || image.type == ImageType::Filled) && image.preserveAspect) {
        r = FitAspect(r, src);
    }
    const Vector3 scale = image.GetTransform().LossyScale();
    const float unitScale = 100.0f / sprite.PixelsPerUnit();
    if (image.type == ImageType::Sliced && !sprite.Border().IsZero()) {
        DrawSliced(picture, src, sprite.Border(), r, {std::fabs(scale.x) * unitScale, std::fabs(scale.y) * unitScale});
    } else if (image.type == ImageType::Tiled) {
        DrawTiled(picture, src, r, {std::fabs(scale.x) * unitScale, std::fabs(scale.y) * unitScale});
    } else if (filled) {
        DrawFilled(image, &picture, src, r, tint);
    } else {
        Copy(picture.texture, src, r);
    }
}

void FrameDrawer::Impl::DrawSliced(const Picture& picture, const SDL_Rect& src, const SpriteBorder& border,
                                   const SDL_Rect& r, Vector2 scale)
{
    const auto clampSrc = [](float v, int limit) { return std::clamp(static_cast<int>(std::lround(v)), 0, limit); };
    const int sl = clampSrc(border.left, src.w), sr = clampSrc(border.right, src.w - sl);
    const int sb = clampSrc(border.bottom, src.h), st = clampSrc(border.top, src.h - sb);
    float dl = static_cast<float>(sl) * scale.x, dr = static_cast<float>(sr) * scale.x;
    float dt = static_cast<float>(st) * scale.y, db = static_cast<float>(sb) * scale.y;
    if (dl + dr > static_cast<float>(r.w) && dl + dr > 0.0f) {
        const float k = static_cast<float>(r.w) / (dl + dr);
        dl *= k, dr *= k;
    }
    if (dt + db > static_cast<float>(r.h) && dt + db > 0.0f) {
        const float k = static_cast<float>(r.h) / (dt + db);
        dt *= k, db *= k;
    }
    const int xs[4] = {src.x, src.x + sl, src.x + src.w - sr, src.x + src.w};
    const int ys[4] = {src.y, src.y + st, src.y + src.h - sb, src.y + src.h};
    const int xd[4] = {r.x, r.x + static_cast<int>(std::lround(dl)), r.x + r.w - static_cast<int>(std::lround(dr)),
                       r.x + r.w};
    const int yd[4] = {r.y, r.y + static_cast<int>(std::lround(dt)), r.y + r.h - static_cast<int>(std::lround(db)),
                       r.y + r.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect from{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            const SDL_Rect to{xd[col], yd[row], xd[col + 1] - xd[col], yd[row + 1] - yd[row]};
            if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) Copy(picture.texture, from, to);
        }
    }
}

namespace {

// The tiles of w x h from the rectangle's bottom left that reach into `area`: columns from the
// first one past the area's left edge up to its right edge, rows (counted up from the
// rectangle's bottom) from the first one above the area's bottom edge up to its top edge.
struct TileWalk {
    std::int64_t left, right, top, bottom; // the rectangle's edges
    std::int64_t x0, xEnd;                 // the first column's left edge; the area's right edge, or the rectangle's
    std::int64_t y0, yEnd;                 // the first row's bottom edge; the area's top edge, or the rectangle's
    int w, h;                              // a tile's size

    TileWalk(const SDL_Rect& r, const SDL_Rect& area, int tileWidth, int tileHeight)
        : left(r.x), right(std::int64_t{r.x} + r.w), top(r.y), bottom(std::int64_t{r.y} + r.h), w(tileWidth),
          h(tileHeight)
    {
        x0 = left + (area.x > left ? (area.x - left) / w * w : 0);
        y0 = bottom - (bottom > std::int64_t{area.y} + area.h ? (bottom - area.y - area.h) / h * h : 0);
        xEnd = std::min(right, std::int64_t{area.x} + area.w);
        yEnd = std::max(top, std::int64_t{area.y});
    }
    std::int64_t Count() const
    {
        const std::int64_t columns = xEnd > x0 ? (xEnd - x0 + w - 1) / w : 0;
        const std::int64_t rows = y0 > yEnd ? (y0 - yEnd + h - 1) / h : 0;
        return columns * rows;
    }
};

} // namespace

void FrameDrawer::Impl::DrawTiled(const Picture& picture, const SDL_Rect& src, const SDL_Rect& r, Vector2 scale)
{
    const int tw = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * scale.x)));
    const int th = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.h) * scale.y)));
    // Only the tiles that reach into the drawable area are visited, however large the rectangle.
    const SDL_Rect area = surface.DrawableArea();
    if (area.w <= 0 || area.h <= 0) return;
    if (TileWalk(r, area, tw, th).Count() <= MAX_TILE_COPIES) {
        CopyTiles(picture.texture, src, r, tw, th, area);
        return;
    }
    // Tiles so small that the screen holds more than MAX_TILE_COPIES of them (a 1-pixel
    // picture's): drawn from a block of them, at least TILE_BLOCK pixels each way, made for the
    // frame. Noted once, as what it is made from, so that still frames stay still.
    const Noted noted = NoteOperation(Noting::Tile, picture.texture, BlendingOf(picture.texture), src, r, tw, th);
    if (noted) return;
    const int bw = tw < TILE_BLOCK ? tw * ((TILE_BLOCK + tw - 1) / tw) : tw;
    const int bh = th < TILE_BLOCK ? th * ((TILE_BLOCK + th - 1) / th) : th;
    SDL_Texture* block =
        std::int64_t{bw} * bh <= MAX_TILE_BLOCK_PIXELS ? TileBlock(picture.texture, src, tw, th, bw, bh) : nullptr;
    if (!block) {
        if (!tilesCutLogged) {
            Log::Error("a tiled image of {} x {} px tiles needs more than {} copies; it shows the first of them", tw,
                       th, MAX_TILE_COPIES);
            tilesCutLogged = true;
        }
        CopyTiles(picture.texture, src, r, tw, th, area, MAX_TILE_COPIES);
        return;
    }
    CopyTiles(block, {0, 0, bw, bh}, r, bw, bh, area);
    SDL_DestroyTexture(block);
}

void FrameDrawer::Impl::CopyTiles(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& r, int tw, int th,
                                  const SDL_Rect& area, std::int64_t most)
{
    const TileWalk walk(r, area, tw, th);
    for (std::int64_t y = walk.y0; y > walk.yEnd; y -= th) {
        const int h = static_cast<int>(std::min<std::int64_t>(th, y - walk.top));
        for (std::int64_t x = walk.x0; x < walk.xEnd; x += tw) {
            if (most-- <= 0) return;
            const int w = static_cast<int>(std::min<std::int64_t>(tw, walk.right - x));
            // The cut tile shows the part of the picture nearest the bottom left.
            const int fw = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.w) * static_cast<float>(w) /
                                                                    static_cast<float>(tw))));
            const int fh = std::max(1, static_cast<int>(std::lround(static_cast<float>(src.h) * static_cast<float>(h) /
                                                                    static_cast<float>(th))));
            const SDL_Rect from{src.x, src.y + src.h - fh, fw, fh};
            const SDL_Rect to{static_cast<int>(x), static_cast<int>(y) - h, w, h};
            Copy(texture, from, to);
        }
    }
}

SDL_Texture* FrameDrawer::Impl::TileBlock(SDL_Texture* texture, const SDL_Rect& src, int tw, int th, int bw, int bh)
{
    // The renderer copies the tiles as it would onto the frame: a row of them, then rows of
    // that row, untinted and unblended, so that the block is tinted and blended as the
    // picture's tiles would have been.
    SDL_Renderer* renderer = surface.Renderer();
    SDL_Texture* row = SDL_CreateTexture(renderer, FRAME_FORMAT, SDL_TEXTUREACCESS_TARGET, bw, th);
    SDL_Texture* block = SDL_CreateTexture(renderer, FRAME_FORMAT, SDL_TEXTUREACCESS_TARGET, bw, bh);
    const Blending tint = BlendingOf(texture);
    bool made = row && block;
    if (made) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(row, SDL_BLENDMODE_NONE);
        made = SDL_SetRenderTarget(renderer, row) == 0;
        for (int x = 0; made && x < bw; x += tw) {
            const SDL_Rect to{x, 0, tw, th};
            made = SDL_RenderCopy(renderer, texture, &src, &to) == 0;
        }
        made = made && SDL_SetRenderTarget(renderer, block) == 0;
        for (int y = 0; made && y < bh; y += th) {
            const SDL_Rect to{0, y, bw, th};
            made = SDL_RenderCopy(renderer, row, nullptr, &to) == 0;
        }
        SDL_SetRenderTarget(renderer, nullptr);
        for (SDL_Texture* tinted : {texture, block}) {
            SDL_SetTextureColorMod(tinted, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(tinted, tint.a);
            SDL_SetTextureBlendMode(tinted, tint.mode);
        }
    }
    if (row) SDL_DestroyTexture(row);
    if (!made && block) {
        SDL_DestroyTexture(block);
        block = nullptr;
    }
    if (!made) Log::Warning("a block of tiles was not made: {}", SDL_GetError());
    return block;
}

void FrameDrawer::Impl::DrawFilled(const Image& image, const Picture* picture, const SDL_Rect& src, const SDL_Rect& r,
                                   Color tint)
{
    const float amount = image.FillAmount();
    if (amount <= 0.0f) return;
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        SDL_Rect from = src, to = r;
        if (image.fillMethod == FillMethod::Horizontal) {
            to.w = static_cast<int>(std::lround(static_cast<float>(r.w) * amount));
            from.w = static_cast<int>(std::lround(static_cast<float>(src.w) * amount));
            if (image.fillOrigin == 1) to.x += r.w - to.w, from.x += src.w - from.w; // from the right
        } else {
            to.h = static_cast<int>(std::lround(static_cast<float>(r.h) * amount));
            from.h = static_cast<int>(std::lround(static_cast<float>(src.h) * amount));
            if (image.fillOrigin == 0) to.y += r.h - to.h, from.y += src.h - from.h; // from the bottom
        }
        if (!picture) {
            FillRect(to, tint);
        } else if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0) {
            Copy(picture->texture, from, to);
        }
        return;
    }
    // Directions in degrees on the screen, clockwise from up. The sector's centre and the
    // direction it starts from, by method and origin.
    const float fx = static_cast<float>(r.x), fy = static_cast<float>(r.y);
    const float fw = static_cast<float>(r.w), fh = static_cast<float>(r.h);
    const int origin = std::clamp(image.fillOrigin, 0, 3);
    SDL_FPoint centre{fx + fw * 0.5f, fy + fh * 0.5f};
    float start = 0.0f, sweep = 0.0f;
    if (image.fillMethod == FillMethod::Radial360) {
        static constexpr float STARTS[4] = {180.0f, 90.0f, 0.0f, 270.0f}; // bottom, right, top, left
        start = STARTS[origin];
        sweep = 360.0f * amount;
    } else if (image.fillMethod == FillMethod::Radial180) {
        static constexpr SDL_FPoint EDGES[4] = {{0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}};
        centre = {fx + fw * EDGES[origin].x, fy + fh * EDGES[origin].y};
        start = 270.0f + 90.0f * static_cast<float>(origin);
        sweep = 180.0f * amount;
        if (!image.fillClockwise) start += 180.0f;
    } else {
        static constexpr SDL_FPoint CORNERS[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        centre = {fx + fw * CORNERS[origin].x, fy + fh * CORNERS[origin].y};
        start = 90.0f * static_cast<float>(origin);
        sweep = 90.0f * amount;
        if (!image.fillClockwise) start += 90.0f;
    }
    if (!image.fillClockwise) sweep = -sweep;
    // The sector's outline: where rays from the centre leave the rectangle, at both ends
    // and at every corner between them.
    std::vector<float> angles{start, start + sweep};
    for (const SDL_FPoint corner :
         {SDL_FPoint{fx, fy}, SDL_FPoint{fx + fw, fy}, SDL_FPoint{fx + fw, fy + fh}, SDL_FPoint{fx, fy + fh}}) {
        const float dx = corner.x - centre.x, dy = corner.y - centre.y;
        if (std::fabs(dx) < 1e-3f && std::fabs(dy) < 1e-3f) continue;
        float a = std::atan2(dx, -dy) * 180.0f / Mathf::PI;
        const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
        while (a < lo) a += 360.0f;
        while (a > lo + 360.0f) a -= 360.0f;
        if (a > lo && a < hi) angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    const SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    if (!picture && tint.a <= 0.0f) return;
    SDL_Texture* texture = picture ? picture->texture : nullptr;
    const float tw = picture ? static_cast<float>(picture->width) : 1.0f;
    const float th = picture ? static_cast<float>(picture->height) : 1.0f;
    auto vertex = [&](SDL_FPoint p) {
        const float u = (static_cast<float>(src.x) + (p.x - fx) / fw * static_cast<float>(src.w)) / tw;
        const float v = (static_cast<float>(src.y) + (p.y - fy) / fh * static_cast<float>(src.h)) / th;
        return SDL_Vertex{Turned(p), col, {u, v}};
    };
    auto edgePoint = [&](float degrees) {
        const float a = degrees * Mathf::PI / 180.0f;
        const float dx = std::sin(a), dy = -std::cos(a);
        float t = std::numeric_limits<float>::max();
        if (dx > 1e-6f) t = std::min(t, (fx + fw - centre.x) / dx);
        if (dx < -1e-6f) t = std::min(t, (fx - centre.x) / dx);
        if (dy > 1e-6f) t = std::min(t, (fy + fh - centre.y) / dy);
        if (dy < -1e-6f) t = std::min(t, (fy - centre.y) / dy);
        return SDL_FPoint{centre.x + dx * t, centre.y + dy * t};
    };
    std::vector<SDL_Vertex> vertices{vertex(centre)};
    for (float a : angles) vertices.push_back(vertex(edgePoint(a)));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    const Noted noted = NoteOperation(Noting::Shape, texture, vertices, indices);
    if (noted) return;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(surface.Renderer(), SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(surface.Renderer(), texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void FrameDrawer::Impl::DrawUiText(const Text& text)
{
    const RectTransform* rt = text.GetRectTransform();
    if (!rt) return;
    // A text scaled to nothing (a popup growing from naught, a panel folded flat) shows nothing:
    // neither laid out in a box of no width nor counted among the frame's texts.
    const Vector3 lossy = text.GetTransform().LossyScale();
    if (std::fabs(lossy.x) < 1e-6f || std::fabs(lossy.y) < 1e-6f) return;
    const SDL_Rect box = view.CanvasPixels(rt->WorldRect(), worldUnits);
    // Screen pixels per unit of the text's own: in the world, through the camera.
    const float scale = std::fabs(lossy.y) * (worldUnits ? view.pixelsPerUnit : 1.0f);
    const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.DrawnFontSize()) * scale)));
    Color color = text.DrawnColor();
    const float alpha = color.a;
    color.a = 1.0f;
    DrawText(
        box, text.text, text.text.Stamp(), text.richText, color, size, scale, text.alignment, alpha,
        {text.horizontalOverflow == HorizontalOverflow::Wrap, text.verticalOverflow == VerticalOverflow::Truncate});
}

} // namespace Engine
