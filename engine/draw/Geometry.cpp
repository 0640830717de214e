/*
 * Turns rectangles of the screen, of canvases and of the world into surface pixels, and works out
 * turned shapes there. ViewOf makes the View for a camera and a frame size; the box methods then
 * bring their input to screen units and end in ToPixels, where y is flipped. Turns, quads and
 * their bounds work in surface pixels, already flipped. Nothing here keeps state between calls.
 */
#include "engine/draw/Geometry.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Engine::Drawing {

namespace {

// A pixel coordinate, held within a billion pixels of the origin so that a rectangle's
// sides and their difference stay numbers (a template may give any size).
int Pixel(float v)
{
    constexpr float FAR = 1e9f;
    return std::isnan(v) ? 0 : static_cast<int>(std::lround(std::clamp(v, -FAR, FAR)));
}

} // namespace

SDL_Rect View::ToPixels(const Rect& r) const
{
    // The edges are rounded, not the size, so rectangles that meet still meet in pixels: x 10.4
    // and width 5.2 give 10 to 16, six wide, and a neighbour starting at 15.6 starts at 16 too.
    const int x0 = Pixel(r.x);
    const int x1 = Pixel(r.x + r.width);
    const int y0 = Pixel(static_cast<float>(height) - (r.y + r.height));
    const int y1 = Pixel(static_cast<float>(height) - r.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect View::CanvasPixels(const Rect& r, bool worldUnits) const
{
    if (!worldUnits || !camera) return ToPixels(r);
    const Vector3 from = camera->WorldToScreenPoint({r.x, r.y, 0.0f}, screen);
    const Vector3 to = camera->WorldToScreenPoint({r.x + r.width, r.y + r.height, 0.0f}, screen);
    return ToPixels({from.x, from.y, to.x - from.x, to.y - from.y});
}

SDL_Rect View::WorldBox(Vector3 center, Vector2 size, Vector2 pivot) const
{
    // Needs a camera: it is used without the check that CanvasPixels makes.
    const Vector3 p = camera->WorldToScreenPoint(center, screen);
    const float w = size.x * pixelsPerUnit, h = size.y * pixelsPerUnit;
    // A negative size, as a mirrored scale gives, makes the same box as a positive one.
    Rect r{p.x - pivot.x * std::fabs(w), p.y - pivot.y * std::fabs(h), std::fabs(w), std::fabs(h)};
    return ToPixels(r);
}

SDL_Rect View::SpriteBox(const SpriteRenderer& sprite) const
{
    const Transform& t = sprite.GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector2 size = sprite.DrawSize();
    const SpritePtr picture = sprite.GetSprite();
    const Vector2 pivot = picture ? picture->Pivot() : Vector2{0.5f, 0.5f};
    return WorldBox(t.Position(), {size.x * scale.x, size.y * scale.y}, pivot);
}

SDL_FPoint Turn::operator()(SDL_FPoint p) const
{
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    // With y counted downwards a positive angle turns clockwise: at 90 degrees a point right of
    // the pivot goes below it.
    const double c = std::cos(radians), s = std::sin(radians);
    const double dx = p.x - pivot.x, dy = p.y - pivot.y;
    return {static_cast<float>(pivot.x + dx * c - dy * s), static_cast<float>(pivot.y + dx * s + dy * c)};
}

Quad TurnedQuad(const SDL_Rect& r, const Turn& turn)
{
    const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const auto x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    return {turn({x0, y0}), turn({x1, y0}), turn({x1, y1}), turn({x0, y1})};
}

bool Inside(const Quad& quad, float x, float y)
{
    bool below = false, above = false;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        const SDL_FPoint a = quad[i], b = quad[(i + 1) % quad.size()];
        // The sign tells on which side of this edge the point lies. Inside, the signs agree
        // whichever way the corners run; zero, on the edge's line, counts for neither side.
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        below = below || cross < 0.0f;
        above = above || cross > 0.0f;
    }
    return !(below && above);
}

SDL_Rect BoundsOf(const Quad& quad)
{
    float x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
    for (const SDL_FPoint& p : quad) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

std::optional<Turn> TurnOf(const Transform& transform, const View& view, bool worldUnits)
{
    const double degrees = -static_cast<double>(transform.EulerAngles().z); // the screen turns clockwise
    // Whole turns, such as 360 degrees, count as none, so callers get no Turn for an upright
    // thing.
    if (std::fmod(degrees, 360.0) == 0.0) return std::nullopt;
    Vector3 at = transform.Position();
    if (worldUnits && view.camera) at = view.camera->WorldToScreenPoint(at, view.screen);
    return Turn{degrees, {at.x, static_cast<float>(view.height) - at.y}};
}

View ViewOf(const Camera* camera, int width, int height)
{
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    if (!camera) return {camera, screen, 1.0f, width, height, std::nullopt};
    const Rect shown = camera->PixelRect(screen);
    // orthographicSize is half the height shown: 1080 pixels at size 5 give 108 per unit. A size
    // of zero or less falls back to 1 instead of dividing by it.
    const float ppu = camera->orthographicSize > 0.0f ? shown.height / (2.0f * camera->orthographicSize) : 1.0f;
    View view{camera, screen, ppu, width, height, std::nullopt};
    const SDL_Rect pixels{static_cast<int>(std::lround(shown.x)),
                          static_cast<int>(std::lround(screen.y - shown.y - shown.height)),
                          static_cast<int>(std::lround(shown.width)), static_cast<int>(std::lround(shown.height))};
    // Left empty where the camera covers the whole frame, so a clip means that some of it is cut
    // off.
    if (pixels.x > 0 || pixels.y > 0 || pixels.w < width || pixels.h < height) view.worldClip = pixels;
    return view;
}

} // namespace Engine::Drawing
