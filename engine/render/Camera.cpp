#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace Engine {

Vector2 Camera::HalfExtents(Vector2 screenSize, float distance) const
{
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    const float halfHeight = orthographic ? orthographicSize
                                          : std::tan(fieldOfView * 0.5f * Mathf::DEG_TO_RAD) * distance;
    return {halfHeight * aspect, halfHeight};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const
{
    const Vector3 origin = GetTransform().Position();
    const Vector2 half = HalfExtents(screenSize, screen.z);
    const float nx = screenSize.x > 0.0f ? screen.x / screenSize.x * 2.0f - 1.0f : 0.0f;
    const float ny = screenSize.y > 0.0f ? screen.y / screenSize.y * 2.0f - 1.0f : 0.0f;
    return {origin.x + nx * half.x, origin.y + ny * half.y, origin.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const
{
    const Vector3 origin = GetTransform().Position();
    const float distance = world.z - origin.z;
    const Vector2 half = HalfExtents(screenSize, distance);
    const float nx = half.x != 0.0f ? (world.x - origin.x) / half.x : 0.0f;
    const float ny = half.y != 0.0f ? (world.y - origin.y) / half.y : 0.0f;
    return {(nx + 1.0f) * 0.5f * screenSize.x, (ny + 1.0f) * 0.5f * screenSize.y, distance};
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

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    return WorldToScreenPoint(world, ModuleScreenSize());
}

void Camera::ReadFields(const FieldReader& fields)
{
    orthographic = fields.Bool("orthographic", orthographic);
    orthographicSize = fields.Float("orthographicSize", orthographicSize);
    fieldOfView = fields.Float("fieldOfView", fieldOfView);
    depth = fields.Float("depth", depth);
    backgroundColor = fields.Colour("backgroundColor", backgroundColor);
    isMain = fields.Bool("main", isMain);
}

} // namespace Engine
