#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <string_view>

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

} // namespace Tarvolim::Slots
