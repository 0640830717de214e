#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

// Helpers of the bonus pages' art; each does nothing when its object is gone.
inline void ShowImage(const Engine::Ref<Engine::Image>& image, bool shown)
{
    if (Engine::Image* i = image.Get()) i->SetEnabled(shown);
}

inline void SetGroupAlpha(const Engine::Ref<Engine::CanvasGroup>& group, float alpha)
{
    if (Engine::CanvasGroup* g = group.Get()) g->alpha = alpha;
}

// The page `name` under the view a bonus page is opened with; none when there is no view, and
// none (logged under `owner`) when the view lacks it: the page then runs without its art.
inline Engine::SceneObject* FindPageArt(Engine::Transform* view, std::string_view name, std::string_view owner)
{
    if (!view) return nullptr;
    Engine::Transform* found = view->Find(name);
    if (!found) {
        Engine::Log::Error("{}: no '{}' on the front canvas; the pick is dealt without art", owner, name);
        return nullptr;
    }
    return &found->GetSceneObject();
}

// Builds a pick page's tiles, one per child of `panel` in child order: each tile's object, rect
// and button, then `faces(tile, object)` finds its own art. A click on a tile calls `pick` with
// its index; its anchored position at the first opening is kept in `startPositions`.
template <class Tile, class Faces, class Pick>
void BuildPageTiles(Engine::SceneObject& panel, std::vector<std::unique_ptr<Tile>>& tiles,
                    std::vector<Engine::Vector2>& startPositions, Faces faces, Pick pick)
{
    Engine::Transform& t = panel.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        Engine::SceneObject& object = t.GetChild(i)->GetSceneObject();
        auto tile = std::make_unique<Tile>();
        tile->object = Engine::Ref(&object);
        tile->rect = Engine::Ref(object.GetComponent<Engine::RectTransform>());
        tile->button = Engine::Ref(object.GetComponent<Engine::Button>());
        faces(*tile, object);
        const int index = static_cast<int>(tiles.size());
        if (Engine::Button* button = tile->button.Get()) {
            tile->click = button->onClick.Connect([pick, index] { pick(index); });
        }
        startPositions.push_back(tile->rect.Get() ? tile->rect.Get()->AnchoredPosition() : Engine::Vector2{});
        tiles.push_back(std::move(tile));
    }
}

} // namespace Tarvolim::Slots
