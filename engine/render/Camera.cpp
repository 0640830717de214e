/*
 * Converts between screen pixels and world points for a camera, and reads its settings from
 * fields. PixelRect finds the part of the screen drawn to, HalfExtents turns its shape into half
 * the visible world size at a distance, and the two conversions combine both around the camera's
 * position. They share the same rectangle and extents, so a change to either helper moves both
 * conversions together.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

Rect Camera::PixelRect(Vector2 screenSize) const
{
    // The finite check comes before the clamp because clamp would let a NaN through; infinities
    // become 0 as well.
    const auto share = [](float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); };
    const float x = share(rect.x), y = share(rect.y);
    // Width and height are cut to what remains beyond x and y, so the view cannot run off the
    // screen: x 0.75 with width 0.5 gives width 0.25.
    Rect pixels{x * screenSize.x, y * screenSize.y, std::min(share(rect.width), 1.0f - x) * screenSize.x,
                std::min(share(rect.height), 1.0f - y) * screenSize.y};
    if (fixedAspect > 0.0f && std::isfinite(fixedAspect) && pixels.height > 0.0f) {
        // Too wide: the height stays and the sides are trimmed equally. A full 2340 × 1080 view at
        // ratio 2 becomes 2160 wide, starting at x 90. At 1920 × 1080 the other branch gives
        // height 960, starting at y 60.
        if (pixels.width / pixels.height > fixedAspect) {
            const float width = pixels.height * fixedAspect;
            pixels.x += (pixels.width - width) * 0.5f;
            pixels.width = width;
        } else {
            const float height = pixels.width / fixedAspect;
            pixels.y += (pixels.height - height) * 0.5f;
            pixels.height = height;
        }
    }
    return pixels;
}

Vector2 Camera::HalfExtents(Vector2 screenSize, float distance) const
{
    const Rect view = PixelRect(screenSize);
    const float aspect = view.height > 0.0f ? view.width / view.height : 1.0f;
    // An orthographic view ignores the distance; a perspective one grows with it, so 60 degrees at
    // distance 10 gives a half height of about 5.77.
    const float halfHeight = orthographic ? orthographicSize
                                          : std::tan(fieldOfView * 0.5f * Mathf::DEG_TO_RAD) * distance;
    return {halfHeight * aspect, halfHeight};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const
{
    const Vector3 origin = GetTransform().Position();
    const Vector2 half = HalfExtents(screenSize, screen.z);
    const Rect view = PixelRect(screenSize);
    // Maps the view's left edge to -1, its centre to 0 and its right edge to 1; an empty view
    // counts as its centre.
    const float nx = view.width > 0.0f ? (screen.x - view.x) / view.width * 2.0f - 1.0f : 0.0f;
    const float ny = view.height > 0.0f ? (screen.y - view.y) / view.height * 2.0f - 1.0f : 0.0f;
    return {origin.x + nx * half.x, origin.y + ny * half.y, origin.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const
{
    const Vector3 origin = GetTransform().Position();
    const float distance = world.z - origin.z;
    const Vector2 half = HalfExtents(screenSize, distance);
    // A perspective camera has zero extents at distance 0; such a point lands in the view's centre
    // instead of dividing by zero.
    const float nx = half.x != 0.0f ? (world.x - origin.x) / half.x : 0.0f;
    const float ny = half.y != 0.0f ? (world.y - origin.y) / half.y : 0.0f;
    const Rect view = PixelRect(screenSize);
    return {view.x + (nx + 1.0f) * 0.5f * view.width, view.y + (ny + 1.0f) * 0.5f * view.height, distance};
}

Vector2 Camera::ModuleScreenSize() const
{
    const RenderSystem* render = GetModule<RenderSystem>();
    return render ? render->ScreenSize() : Vector2{1920.0f, 1080.0f};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const
{
    return ScreenToWorldPoint(screen, ModuleScreenSize());
}

void Camera::ReadFields(const FieldReader& fields)
{
    orthographic = fields.Bool("orthographic", orthographic);
    orthographicSize = fields.Float("orthographicSize", orthographicSize);
    fieldOfView = fields.Float("fieldOfView", fieldOfView);
    depth = fields.Float("depth", depth);
    backgroundColor = fields.Colour("backgroundColor", backgroundColor);
    isMain = fields.Bool("main", isMain);
    // The length is checked before indexing; a list without exactly four numbers is reported and
    // not copied into rect.
    if (fields.Has("rect")) {
        const std::vector<float> given = fields.Floats("rect");
        if (given.size() != 4)
            fields.Fail("rect must be [x, y, width, height]");
        else
            rect = {given[0], given[1], given[2], given[3]};
    }
    fixedAspect = fields.Float("fixedAspect", fixedAspect);
}

} // namespace Engine
