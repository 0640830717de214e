#pragma once

// The glyphs a sprite text draws: the children it makes, one per character and named
// "Char_" and the character, each with its picture (a sprite renderer or a UI image).

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Testing {

// The pictures of the glyphs under `text`, in the order they were drawn.
template <class Picture>
std::vector<Picture*> GlyphsShown(const Engine::SceneObject& text)
{
    std::vector<Picture*> out;
    const Engine::Transform& at = text.GetTransform();
    for (std::size_t i = 0; i < at.ChildCount(); ++i) {
        Engine::SceneObject& glyph = at.GetChild(i)->GetSceneObject();
        if (!glyph.Name().starts_with("Char_") || glyph.IsDestroyed()) continue;
        if (auto* picture = glyph.GetComponent<Picture>()) out.push_back(picture);
    }
    return out;
}

} // namespace Quastrodel::Tuzmerel::Testing
