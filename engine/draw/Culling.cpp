/*
 * Works out which pixels an item may touch and which it surely fills, so that hidden items can be
 * skipped. The two estimates err in opposite directions: Bounds may be too large, OpaqueFill too
 * small, since a mistake the other way would drop something visible. Plan::Make gathers the fills
 * of the whole list once, and Plan::Hidden then tests each item against the fills that come after
 * it.
 */
#include "engine/draw/Culling.h"

#include "engine/draw/Blend.h"
#include "engine/draw/Pictures.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Engine::Drawing {

namespace {

// A sprite's box on the screen when it is drawn upright; nullopt when it turns.
std::optional<SDL_Rect> UprightSpriteBox(const View& view, const SpriteRenderer& sprite)
{
    // A missing sprite gives nullopt as well, so a caller that treats nullopt as "turned" must
    // check the sprite itself.
    if (!sprite.GetSprite() || sprite.GetTransform().EulerAngles().z != 0.0f) return std::nullopt;
    return view.SpriteBox(sprite);
}

} // namespace

// An empty rectangle and nullopt mean different things: the first says that nothing shows, the
// second that the extent is unknown (text or particles, for example) and the item has to be drawn.
std::optional<SDL_Rect> Bounds(const Item& item, const View& view)
{
    if (InWorld(item) && !view.camera) return SDL_Rect{0, 0, 0, 0}; // nothing of the world shows
    std::optional<SDL_Rect> box;
    if (item.kind == ItemKind::Image) {
        const auto& image = static_cast<const Image&>(*item.component);
        if (const RectTransform* rt = image.GetRectTransform()) {
            box = view.CanvasPixels(rt->WorldRect(), item.worldUnits);
            if (const std::optional<Turn> turn = TurnOf(image.GetTransform(), view, item.worldUnits))
                box = BoundsOf(TurnedQuad(*box, *turn));
        }
    } else if (item.kind == ItemKind::Sprite) {
        const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
        box = UprightSpriteBox(view, sprite);
        if (box) {
            *box = {box->x - 1, box->y - 1, box->w + 2, box->h + 2}; // a picture's edge may round outwards
        } else if (sprite.GetSprite()) {
            // Turned about its pivot, it stays within its diagonal of the pivot.
            const SDL_Rect upright = view.SpriteBox(sprite);
            const Vector3 p = view.camera->WorldToScreenPoint(sprite.GetTransform().Position(), view.screen);
            // A box of 30 by 40 has a diagonal of 50, so the reach is 51 and the result a square
            // of 102 around the pivot, whatever the angle.
            const int reach = static_cast<int>(std::ceil(std::hypot(upright.w, upright.h))) + 1;
            const int x = static_cast<int>(std::lround(p.x));
            // The camera's point counts up from the bottom while rows count down from the top: at
            // height 600, a y of 100 is row 500.
            const int y = static_cast<int>(std::lround(static_cast<float>(view.height) - p.y));
            box = SDL_Rect{x - reach, y - reach, 2 * reach, 2 * reach};
        }
    }
    if (!box) return std::nullopt;
    const SDL_Rect screen{0, 0, view.width, view.height};
    if (item.clip && !SDL_IntersectRect(&*box, &*item.clip, &*box)) return SDL_Rect{0, 0, 0, 0};
    if (!SDL_IntersectRect(&*box, &screen, &*box)) return SDL_Rect{0, 0, 0, 0};
    return box;
}

// Each doubt ends in nullopt, because items beneath the returned rectangle may be left out of the
// frame.
std::optional<SDL_Rect> OpaqueFill(const Item& item, const View& view, Pictures& pictures)
{
    const SDL_Rect screen{0, 0, view.width, view.height};
    if (InWorld(item) && !view.camera) return std::nullopt;
    if (item.kind == ItemKind::Sprite) {
        const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
        // Tested as the byte that is drawn: 0.999 rounds to 255 and counts as opaque, 0.998 gives
        // 254 and does not.
        if (Byte(sprite.color.a) != 255) return std::nullopt;
        std::optional<SDL_Rect> fill = UprightSpriteBox(view, sprite);
        if (!fill) return std::nullopt;
        // A sprite without a picture to show draws nothing.
        const Picture* picture = pictures.Of(*sprite.GetSprite());
        if (!picture || !picture->OpaqueIn(SourceRect(*sprite.GetSprite(), *picture))) return std::nullopt;
        *fill = {fill->x + 1, fill->y + 1, fill->w - 2, fill->h - 2}; // a picture's edge may round inwards
        if (item.clip && !SDL_IntersectRect(&*fill, &*item.clip, &*fill)) return std::nullopt;
        // A box two pixels wide or less has nothing left after the shrinking above; SDL finds no
        // overlap with an empty rectangle, so it ends here as no fill.
        if (!SDL_IntersectRect(&*fill, &screen, &*fill)) return std::nullopt;
        return fill;
    }
    if (item.kind != ItemKind::Image) return std::nullopt;
    const auto& image = static_cast<const Image&>(*item.component);
    const RectTransform* rt = image.GetRectTransform();
    if (!rt || Byte(image.EffectiveAlpha()) != 255) return std::nullopt;
    // A turned mask may cut away corners, and a turned image does not cover its upright rectangle.
    if (!item.shapes.empty() || TurnOf(image.GetTransform(), view, item.worldUnits)) return std::nullopt;
    if (image.type == ImageType::Filled && image.FillAmount() < 1.0f) return std::nullopt;
    // A picture covers its rectangle where it has no see-through pixels and is stretched
    // over all of it.
    const SpritePtr sprite = image.ActiveSprite();
    // An image without a picture skips this test and counts as a solid rectangle, unlike a sprite,
    // which then draws nothing.
    if (const Picture* picture = sprite ? pictures.Of(*sprite) : nullptr) {
        if (!picture->OpaqueIn(SourceRect(*sprite, *picture)) || image.preserveAspect) return std::nullopt;
    }
    SDL_Rect fill = view.CanvasPixels(rt->WorldRect(), item.worldUnits);
    if (item.clip && !SDL_IntersectRect(&fill, &*item.clip, &fill)) return std::nullopt;
    if (!SDL_IntersectRect(&fill, &screen, &fill)) return std::nullopt;
    return fill;
}

void Plan::Make(const std::vector<Item>& items, const View& view, Pictures& pictures)
{
    fills.clear();
    first = 0;
    covered = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const std::optional<SDL_Rect> fill = OpaqueFill(items[i], view, pictures)) {
            fills.emplace_back(static_cast<std::ptrdiff_t>(i), *fill);
            // The fill is already cut to the screen, so this holds only when it equals the screen.
            // The last such item wins: with covering items at 2 and 6, `first` ends as 6.
            if (fill->x <= 0 && fill->y <= 0 && fill->x + fill->w >= view.width && fill->y + fill->h >= view.height) {
                first = i;
                covered = true;
            }
        }
    }
}

// `nextFill` only moves forward, so a pass must start it at 0 and ask for items in rising order.
// With fills at 2, 5 and 9, asking for item 5 moves it to the fill at 9: an item is never hidden
// by its own fill.
bool Plan::Hidden(std::ptrdiff_t index, const std::optional<SDL_Rect>& bounds, std::size_t& nextFill) const
{
    while (nextFill < fills.size() && fills[nextFill].first <= index) ++nextFill;
    if (bounds && (bounds->w <= 0 || bounds->h <= 0)) return true;
    if (nextFill < fills.size() && bounds) {
        const auto inside = [&](const auto& fill) {
            const SDL_Rect& f = fill.second;
            return bounds->x >= f.x && bounds->y >= f.y && bounds->x + bounds->w <= f.x + f.w &&
                   bounds->y + bounds->h <= f.y + f.h;
        };
        // One fill must hold the whole box; two fills that cover half of it each do not hide the
        // item.
        if (std::any_of(fills.begin() + static_cast<std::ptrdiff_t>(nextFill), fills.end(), inside)) return true;
    }
    return false;
}

} // namespace Engine::Drawing
