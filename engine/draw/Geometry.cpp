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
    const int x0 = Pixel(r.x);
    const int x1 = Pixel(r.x + r.width);
    const int y0 = Pixel(static_cast<float>(height) - (r.y + r.height));
    const int y1 = Pixel(static_cast<float>(height) - r.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect View::WorldBox(Vector3 center, Vector2 size, Vector2 pivot) const
{
    const Vector3 p = camera->WorldToScreenPoint(center, screen);
    const float w = size.x * pixelsPerUnit, h = size.y * pixelsPerUnit;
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

View ViewOf(const Camera* camera, int width, int height)
{
    const Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
    const float ppu = camera && camera->orthographicSize > 0.0f ? screen.y / (2.0f * camera->orthographicSize) : 1.0f;
    return {camera, screen, ppu, width, height};
}

} // namespace Engine::Drawing
