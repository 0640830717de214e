#pragma once

// The drawn balls as the keno page shows them in its ball area.

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/keno/framework/KenoDef.h"
#include "games/keno/framework/KenoPages.h"

#include <vector>

namespace KenoTesting {

// The ball objects standing in the page's ball area now, in the order they were launched.
inline std::vector<Engine::SceneObject*> BallObjects(const Tarvolim::Keno::GamePage& page,
                                                     const Tarvolim::Keno::KenoDef& def)
{
    std::vector<Engine::SceneObject*> balls;
    Engine::Transform* area = page.FindTransform(def.paths.ballArea);
    for (std::size_t i = 0; area && i < area->ChildCount(); ++i) {
        Engine::SceneObject& ball = area->GetChild(i)->GetSceneObject();
        if (ball.Name().starts_with("WinBall") && !ball.IsDestroyed()) balls.push_back(&ball);
    }
    return balls;
}

} // namespace KenoTesting
