#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/FindChild.h"

#include <cmath>
#include <cstdint>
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

// A money value as whole entries for a label: cut toward zero (`floor` rounds down instead);
// a value that is not a number shows 0 and one beyond the 64-bit range its nearest end.
inline std::int64_t WholeForDisplay(double value, bool floor = false)
{
    if (!std::isfinite(value)) return 0;
    const double whole = floor ? std::floor(value) : std::trunc(value);
    constexpr double LIMIT = 9.2e18;
    if (whole >= LIMIT) return static_cast<std::int64_t>(LIMIT);
    if (whole <= -LIMIT) return -static_cast<std::int64_t>(LIMIT);
    return static_cast<std::int64_t>(whole);
}

} // namespace Tarvolim::Slots
