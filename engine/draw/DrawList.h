#pragma once

// The walk: what the loaded scenes show, as a list of items in drawing order, each with the
// rectangle it is clipped to.

#include "engine/draw/Geometry.h"
#include "engine/scene/Fwd.h"

#include <SDL_rect.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Drawing {

// Skeleton: a skeleton's attachments in the world; UiSkeleton: on a canvas.
enum class ItemKind { Sprite, WorldText, Line, Particles, Skeleton, Image, Text, UiSkeleton, Box };

struct Item {
    ItemKind kind;
    const Component* component;
    int layer = 0;     // the world's: the sorting layer's place, back to front
    int order = 0;     // the sorting order (of the item, or of its canvas)
    int canvasSeq = 0; // the canvas's place among the canvases walked (0: the world's)
    std::size_t seq = 0;
    std::optional<SDL_Rect> clip; // none: the whole screen
    // Sorted with the world's things (drawn through the camera, or on a canvas in front of it
    // or in the world) rather than over the screen.
    bool world = false;
    // A canvas's item whose rectangles are in world units (its canvas is in the world).
    bool worldUnits = false;
    // The turned masks it is clipped by besides its clip (their bounds): only what lies inside
    // every one of them shows.
    std::vector<Quad> shapes;
    // The world's: how far along the camera's view it lies (its world z; a canvas's items all take
    // their canvas's), farther drawn first where layer and order are the same.
    float depth = 0.0f;
};

// Whether the item is sorted with the world (rather than drawn over the screen).
inline bool InWorld(const Item& item) { return item.world; }

// The place of sorting layer `name` among `layers`; a layer not listed draws with "Default".
int LayerIndex(const std::vector<std::string>& layers, const std::string& name);

// The items the loaded scenes show, in drawing order: the world's sprite renderers, world
// texts, lines, particle systems and skeletons through the camera and the images and texts of canvases in
// front of the camera or in the world (by sorting layer, then sorting order, then the farther
// first: the greater world z, the camera looking along +z), then the images
// and texts of canvases over the screen by their canvas's sorting order, each in hierarchy
// order, clipped by their masks; sprites that ask for it clipped to the sprite masks. Without
// a camera, the world's items are clipped away and every canvas is drawn over the screen.
std::vector<Item> CollectItems(SceneManager& scenes, const std::vector<std::string>& layers, const View& view);

} // namespace Engine::Drawing
