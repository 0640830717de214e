#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

// A camera looking along +z. Orthographic: the view is 2 × orthographicSize world units
// high and as wide as its screen rectangle's aspect makes it, centred on the camera's position.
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
    // Where on the screen the camera draws, as shares of the screen (origin bottom left); the
    // world shows inside it only, the rest of the screen is the background.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Above 0: the view keeps this width-to-height ratio, in the largest box of that ratio
    // centred in `rect` (bars beside it on a wider screen, above and below it on a narrower one).
    float fixedAspect = 0.0f;

    // The part of a screen of `screenSize` pixels that the camera draws to (origin bottom left).
    Rect PixelRect(Vector2 screenSize) const;

    // Screen pixels (origin bottom left; z is the distance in front of the camera) to world.
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    // The first through the render system's screen size (1920 × 1080 outside a scene).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    // Fields: orthographic, orthographicSize, fieldOfView, depth, backgroundColor, main, rect
    // ([x, y, width, height]), fixedAspect.
    void ReadFields(const FieldReader& fields) override;

private:
    Vector2 HalfExtents(Vector2 screenSize, float distance) const;
    Vector2 ModuleScreenSize() const;
};

} // namespace Engine
