#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

// A camera looking along +z. Orthographic: the view is 2 × orthographicSize world units
// high and as wide as the screen's aspect makes it, centred on the camera's position.
// Rotation is not applied to the view.
class Camera : public ComponentBase<Camera> {
public:
    bool orthographic = true;
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees, for perspective cameras.
    float fieldOfView = 60.0f;
    float depth = 0.0f;
    Color backgroundColor = Color::Black();
    // The main camera (RenderSystem::MainCamera).
    bool isMain = false;

    // Screen pixels (origin bottom left; z is the distance in front of the camera) to world.
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    // The same through the render system's screen size (1920 × 1080 outside a scene).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // Fields: orthographic, orthographicSize, fieldOfView, depth, backgroundColor, main.
    void ReadFields(const FieldReader& fields) override;

private:
    Vector2 HalfExtents(Vector2 screenSize, float distance) const;
    Vector2 ModuleScreenSize() const;
};

} // namespace Engine
