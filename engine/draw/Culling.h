#pragma once

// What need not be drawn: items off the screen or their clip, items that a later opaque fill
// paints over entirely, and what comes before an opaque image over the whole screen.

#include "engine/draw/DrawList.h"
#include "engine/draw/Geometry.h"
#include "engine/draw/Fwd.h"
#include "engine/draw/Surface.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace Engine::Drawing {

// The pixels an item may change (inside its clip and the screen), where they are known.
std::optional<SDL_Rect> Bounds(const Item& item, const View& view);

// The pixels an item fills with opaque colour (its rectangle inside its clip and the screen),
// if it does: an opaque image, or an upright opaque sprite.
std::optional<SDL_Rect> OpaqueFill(const Item& item, const View& view, Pictures& pictures);

// Which of a frame's items are drawn.
struct Plan {
    OpaqueFills fills;     // the items' opaque fills, by their place in the list
    std::size_t first = 0; // the first item drawn
    bool covered = false;  // whether an opaque fill covers the screen (no background is drawn)

    void Make(const std::vector<Item>& items, const View& view, Pictures& pictures);
    // Whether item `index` would be painted over entirely by a later opaque fill, or is off
    // the screen or its clip (its `bounds`); `nextFill` follows the items drawn.
    bool Hidden(std::ptrdiff_t index, const std::optional<SDL_Rect>& bounds, std::size_t& nextFill) const;
};

} // namespace Engine::Drawing
