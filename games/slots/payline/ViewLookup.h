#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/FindChild.h"

#include <string_view>

namespace Tarvolim::Slots {

// The object at `path` below `root` (or its component T), logged under `owner` when the game
// template lacks it; callers carry on without it.
template <class T>
Engine::Ref<T> FindInView(const Engine::SceneObject& root, std::string_view path, std::string_view owner)
{
    T* result = Engine::FindChild<T>(root, path);
    if (!result) Engine::Log::Error("{}: '{}/{}' is missing from the game template", owner, root.Name(), path);
    return Engine::Ref<T>(result);
}

} // namespace Tarvolim::Slots
