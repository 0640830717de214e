#pragma once

// Where things fall on the frame: the screen's rectangles (origin bottom left, as the engine
// counts) in the surface's pixels (origin top left), and the world through the main camera.

#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"

#include <SDL_rect.h>

#include <array>
#include <optional>

namespace Engine::Drawing {

struct View {
    const Camera* camera = nullptr; // the main camera; none: nothing of the world shows
    Vector2 screen;                 // the frame's size
    float pixelsPerUnit = 1.0f;     // of the world, on the screen
    int width = 0;
    int height = 0;
    // The camera's part of the frame, in surface pixels, where it is not the whole frame: the
    // world (and canvases in it) shows inside it only.
    std::optional<SDL_Rect> worldClip;

    // A screen rectangle in surface pixels.
    SDL_Rect ToPixels(const Rect& r) const;
    // A canvas's rectangle in surface pixels: on the screen already, or (`worldUnits`) in the
    // world and seen through the camera.
    SDL_Rect CanvasPixels(const Rect& r, bool worldUnits) const;
    // The box of a world thing of `size` (units) whose pivot is at `center`, in surface pixels.
    SDL_Rect WorldBox(Vector3 center, Vector2 size, Vector2 pivot) const;
    // A sprite renderer's box as drawn upright.
    SDL_Rect SpriteBox(const SpriteRenderer& sprite) const;
};

// A turn on the screen: clockwise by `degrees` about `pivot` (surface pixels).
struct Turn {
    double degrees = 0.0;
    SDL_FPoint pivot{};

    SDL_FPoint operator()(SDL_FPoint p) const;
};

// Four corners of a turned rectangle, in order around it.
using Quad = std::array<SDL_FPoint, 4>;
Quad TurnedQuad(const SDL_Rect& r, const Turn& turn);
// Whether (x, y) lies inside the quad (or on its edge).
bool Inside(const Quad& quad, float x, float y);
// The whole pixels a quad touches.
SDL_Rect BoundsOf(const Quad& quad);

struct View;
// How a canvas's object turns on the screen about its position (its pivot), if it does.
std::optional<Turn> TurnOf(const Transform& transform, const View& view, bool worldUnits);

// The view of a frame of `width` x `height` through `camera` (none: the screen alone).
View ViewOf(const Camera* camera, int width, int height);

} // namespace Engine::Drawing
