#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <string_view>
#include <type_traits>

namespace Tarvolim::Slots {

// The object at `path` below `root` (or its component T), logged under `owner` when the game
// template lacks it; callers carry on without it.
template <class T>
Engine::Ref<T> FindInView(const Engine::SceneObject& root, std::string_view path, std::string_view owner)
{
    Engine::Transform* found = root.GetTransform().Find(path);
    T* result = nullptr;
    if constexpr (std::is_same_v<T, Engine::SceneObject>) {
        result = found ? &found->GetSceneObject() : nullptr;
    } else {
        result = found ? found->GetSceneObject().template GetComponent<T>() : nullptr;
    }
    if (!result) Engine::Log::Error("{}: '{}/{}' is missing from the game template", owner, root.Name(), path);
    return Engine::Ref<T>(result);
}

} // namespace Tarvolim::Slots
