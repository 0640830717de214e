#pragma once

// What a cascade board's scene objects show, read as a player sees them.

#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/slots/cascade/CascadeDef.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace CascadeTesting {

// What the board's scene objects show of one column (or the top reel) under its "Slots": the
// icons of the result's cells inside the window, from the top down (from the left), and whether
// each sits on its row (the rows of `size` cells centred on the window).
struct ShownCells {
    std::vector<std::string> icons;
    bool onRows = true;
};

inline ShownCells Shown(const Tarvolim::Cascade::CascadeDef& def, const Engine::Transform& slots, int size,
                        bool topReel)
{
    const float pitch = topReel ? 2.0f * def.topCellWidth : Tarvolim::Cascade::RowPitch(def, size);
    const float half = pitch * static_cast<float>(size) * 0.5f;
    const float first = pitch * 0.5f - half;
    std::vector<std::pair<float, std::string>> cells;
    for (std::size_t b = 0; b < slots.ChildCount(); ++b) {
        const Engine::Transform& block = *slots.GetChild(b);
        for (std::size_t i = 0; i < block.ChildCount(); ++i) {
            const Engine::SceneObject& cell = block.GetChild(i)->GetSceneObject();
            const auto* back = cell.GetComponent<Engine::SpriteRenderer>();
            const Engine::Transform* icon = cell.GetTransform().Find("Icon");
            if (!back || back->sortingOrder < 10 || !icon || !cell.ActiveSelf() || cell.IsDestroyed()) continue;
            const Engine::Vector3 at = block.LocalPosition() + cell.GetTransform().LocalPosition();
            const float along = topReel ? at.x : at.y;
            if (std::abs(along) >= half) continue;
            const auto sprite = icon->GetSceneObject().GetComponent<Engine::SpriteRenderer>()->GetSprite();
            cells.emplace_back(along, sprite ? sprite->Name() : "");
        }
    }
    std::sort(cells.begin(), cells.end(),
              [topReel](const auto& a, const auto& b) { return topReel ? a.first < b.first : a.first > b.first; });
    ShownCells shown;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        shown.icons.push_back(cells[k].second);
        const float row =
            topReel ? first + pitch * static_cast<float>(k) : first + pitch * static_cast<float>(cells.size() - 1 - k);
        if (std::abs(cells[k].first - row) > 0.01f) shown.onRows = false;
    }
    return shown;
}

// The icon names of `symbols` as the board shows them.
inline std::vector<std::string> Icons(const Tarvolim::Cascade::CascadeDef& def, const std::vector<int>& symbols)
{
    std::vector<std::string> out;
    for (int id : symbols) out.push_back(def.symbolSpritePrefix + std::to_string(id + 1));
    return out;
}

} // namespace CascadeTesting
