#pragma once

// Sprites a test makes itself, known to the render module by name as a bundle's are.

#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

#include <string_view>
#include <utility>

namespace Engine {

// Adds a source that answers `sprite` for its own name; the id removes it again.
inline int AddLooseSprite(RenderSystem& render, SpritePtr sprite)
{
    return render.AddSpriteSource([sprite = std::move(sprite)](std::string_view name) -> SpritePtr {
        return sprite && sprite->Name() == name ? sprite : nullptr;
    });
}

} // namespace Engine
