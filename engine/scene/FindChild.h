#pragma once

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <string_view>
#include <type_traits>

namespace Engine {

// The object at `path` ("A/B/C", names of children one level at a time) below `root`, or its
// component T; null when either is missing. What a missing one means is the caller's to say.
template <class T = SceneObject>
T* FindChild(const SceneObject& root, std::string_view path)
{
    Transform* found = root.GetTransform().Find(path);
    if (!found) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &found->GetSceneObject();
    } else {
        return found->GetSceneObject().template GetComponent<T>();
    }
}

} // namespace Engine
