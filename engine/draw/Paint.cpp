#include "engine/draw/Blend.h"
#include "engine/draw/DrawerImpl.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using namespace Drawing;

void FrameDrawer::Impl::FillRect(const SDL_Rect& r, Color c)
{
    if (c.a <= 0.0f || r.w <= 0 || r.h <= 0) return;
    const Noted noted = NoteOperation(Noting::Fill, r, c);
    if (noted) return;
    if (turn) {
        FillTurned(r, c);
        return;
    }
    if (Byte(c.a) == 255) {
        surface.FillOpaque(r, c, plan.fills, drawingItem);
        return;
    }
    surface.FillBlended(r, c);
}

void FrameDrawer::Impl::DrawText(const SDL_Rect& box, const std::string& text, std::uint64_t stamp, bool rich,
                                 Color color, int size, float scale, const std::string& alignment, float alpha,
                                 Overflow overflow)
{
    const Noted noted = NoteOperation(Noting::Text, box, text, rich, color, size, scale, alignment, alpha,
                                      overflow.wrap, overflow.truncate);
    if (noted) return;
    TextLayout& layout = texts.LaidOut(box, text, stamp, rich, color, size, scale, alignment, overflow);
    const SDL_Rect area = surface.DrawableArea();
    for (PlacedWord& placed : layout.words) {
        // Only the words that may show get pictures: a glyph may reach past its advance and its
        // line by a little of its size.
        const int reach = placed.size;
        const SDL_Rect room{box.x + placed.at.x - reach, box.y + placed.at.y - reach, placed.at.w + 2 * reach,
                            placed.at.h + 2 * reach};
        const SDL_Rect bounds = turn ? BoundsOf(TurnedQuad(room, *turn)) : room;
        if (!SDL_HasIntersection(&bounds, &area)) continue;
        const WordPicture* word = texts.PictureOf(placed);
        if (!word) continue;
        SDL_SetTextureColorMod(word->texture, Byte(placed.color.r), Byte(placed.color.g), Byte(placed.color.b));
        SDL_SetTextureAlphaMod(word->texture, Byte(placed.color.a * alpha));
        CopyInked(*word, box.x + placed.at.x, box.y + placed.at.y);
    }
}

void FrameDrawer::Impl::CopyInked(const WordPicture& word, int x, int y)
{
    if (word.inked.w <= 0 || word.inked.h <= 0) return;
    const SDL_Rect at{x + word.inked.x, y + word.inked.y, word.inked.w, word.inked.h};
    if (turn) {
        CopyTurned(
            word.texture, word.inked,
            {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w), static_cast<float>(at.h)});
        return;
    }
    SDL_RenderCopy(surface.Renderer(), word.texture, &word.inked, &at);
}

void FrameDrawer::Impl::CopyTurned(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to)
{
    const SDL_FPoint centre{turn->pivot.x - to.x, turn->pivot.y - to.y};
    if (!surface.CopyTurned(texture, from, to, turn->degrees, centre, false, false))
        SDL_RenderCopyExF(surface.Renderer(), texture, &from, &to, turn->degrees, &centre, SDL_FLIP_NONE);
}

void FrameDrawer::Impl::FillTurned(const SDL_Rect& r, Color c)
{
    const Quad quad = TurnedQuad(r, *turn);
    const SDL_Color colour{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    SDL_Vertex vertices[4];
    for (std::size_t i = 0; i < quad.size(); ++i) vertices[i] = {quad[i], colour, {0, 0}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(surface.Renderer(), nullptr, vertices, 4, indices, 6);
}

void FrameDrawer::Impl::Tint(SDL_Texture* texture, Color tint, bool opaque)
{
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    SDL_SetTextureBlendMode(texture, opaque && Byte(tint.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void FrameDrawer::Impl::Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to)
{
    if (to.w <= 0.0f || to.h <= 0.0f || from.w <= 0 || from.h <= 0) return;
    const Noted noted = NoteOperation(Noting::Copy, texture, BlendingOf(texture), from, to);
    if (noted) return;
    ++copies;
    if (turn) {
        CopyTurned(texture, from, to);
        return;
    }
    const SDL_Rect area = surface.DrawableArea();
    if (area.w <= 0 || area.h <= 0) return;
    const float x0 = std::max(to.x, static_cast<float>(area.x)), y0 = std::max(to.y, static_cast<float>(area.y));
    const float x1 = std::min(to.x + to.w, static_cast<float>(area.x + area.w));
    const float y1 = std::min(to.y + to.h, static_cast<float>(area.y + area.h));
    if (x1 <= x0 || y1 <= y0) return;
    if (const PixelRows* kept = pictures.ScaledCopyOf(texture, from, to)) {
        // Placed on the whole pixels the renderer would have scaled it onto (left of the
        // screen's edge, where it would have cut it first, on the pixels further out), and
        // cut at the clip exactly.
        const SDL_Rect at{static_cast<int>(std::floor(to.x)), static_cast<int>(std::floor(to.y)),
                          static_cast<int>(to.w), static_cast<int>(to.h)};
        surface.DrawRows(*kept, at, texture);
        return;
    }
    if (x0 == to.x && y0 == to.y && x1 == to.x + to.w && y1 == to.y + to.h) {
        SDL_RenderCopyF(surface.Renderer(), texture, &from, &to);
        return;
    }
    const float sx = static_cast<float>(from.w) / to.w, sy = static_cast<float>(from.h) / to.h;
    const int fx0 = from.x + static_cast<int>(std::floor((x0 - to.x) * sx));
    const int fy0 = from.y + static_cast<int>(std::floor((y0 - to.y) * sy));
    const int fx1 = from.x + static_cast<int>(std::ceil((x1 - to.x) * sx));
    const int fy1 = from.y + static_cast<int>(std::ceil((y1 - to.y) * sy));
    // The source cut on whole pixels; the target grows to match it so the scale holds.
    const SDL_Rect part{fx0, fy0, std::max(1, fx1 - fx0), std::max(1, fy1 - fy0)};
    const SDL_FRect onto{to.x + static_cast<float>(fx0 - from.x) / sx, to.y + static_cast<float>(fy0 - from.y) / sy,
                         static_cast<float>(part.w) / sx, static_cast<float>(part.h) / sy};
    if (onto.w > static_cast<float>(2 * area.w + 2) || onto.h > static_cast<float>(2 * area.h + 2)) {
        // A source pixel drawn far larger than the area: grown back to whole source pixels, the
        // target would be scaled through a picture of its whole size. Each row and column of
        // source pixels at the area's edges is copied alone onto its own part inside the area
        // (one source pixel magnified is that pixel's colour), the rest as it is.
        CopyMagnified(texture, part, onto, SDL_FRect{x0, y0, x1 - x0, y1 - y0});
        return;
    }
    SDL_RenderCopyF(surface.Renderer(), texture, &part, &onto);
}

namespace {

// One stretch of source pixels and the stretch of the target it is drawn on.
struct PixelSpan {
    int from = 0, count = 0;
    float to = 0.0f, length = 0.0f;
};

// Splits `count` source pixels from `from`, drawn over `length` from `to`, into at most three
// stretches inside [lo, hi): the first and last source pixels on their visible parts alone,
// the ones between whole.
int SplitSpan(int from, int count, float to, float length, float lo, float hi, PixelSpan (&out)[3])
{
    const float pixel = length / static_cast<float>(count);
    int n = 0;
    const auto add = [&](int first, int pixels) {
        const float start = to + static_cast<float>(first - from) * pixel;
        const float a = std::max(start, lo), b = std::min(start + static_cast<float>(pixels) * pixel, hi);
        if (pixels > 0 && b > a) out[n++] = {first, pixels, a, b - a};
    };
    if (count == 1) {
        add(from, 1);
        return n;
    }
    add(from, 1);
    add(from + 1, count - 2);
    add(from + count - 1, 1);
    return n;
}

} // namespace

void FrameDrawer::Impl::CopyMagnified(SDL_Texture* texture, const SDL_Rect& part, const SDL_FRect& onto,
                                      const SDL_FRect& inside)
{
    PixelSpan columns[3], rows[3];
    const int nc = SplitSpan(part.x, part.w, onto.x, onto.w, inside.x, inside.x + inside.w, columns);
    const int nr = SplitSpan(part.y, part.h, onto.y, onto.h, inside.y, inside.y + inside.h, rows);
    for (int r = 0; r < nr; ++r) {
        for (int c = 0; c < nc; ++c) {
            const SDL_Rect piece{columns[c].from, rows[r].from, columns[c].count, rows[r].count};
            const SDL_FRect at{columns[c].to, rows[r].to, columns[c].length, rows[r].length};
            SDL_RenderCopyF(surface.Renderer(), texture, &piece, &at);
        }
    }
}

void FrameDrawer::Impl::Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to)
{
    Copy(texture, from,
         SDL_FRect{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                   static_cast<float>(to.h)});
}

} // namespace Engine
