#pragma once

// How many tweens run, in the whole manager or in one group (and the groups inside it): for
// tests that check nothing an owner started outlives it, where a tween left over would show
// only when it next changed something.

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace Engine {

struct TweenTestAccess {
    // Tweens not killed and not inside a sequence.
    static int ActiveCount(const TweenManager& manager)
    {
        return static_cast<int>(manager.Collect([](const TweenManager::Node&) { return true; }).size());
    }
    // The group's tweens (and its inner groups') not killed and not inside a sequence.
    static int ActiveCount(const TweenGroup& group)
    {
        const TweenManager& manager = *group._manager;
        const std::uint32_t id = group._group;
        return static_cast<int>(
            manager.Collect([&](const TweenManager::Node& node) { return manager.InGroup(node.group, id); }).size());
    }
};

} // namespace Engine
