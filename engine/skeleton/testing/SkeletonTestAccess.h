#pragma once

// The lists a skeleton's data holds and the time scales of its animation, for tests that check
// what was read or set where nothing is drawn from it.

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"

#include <vector>

namespace Engine {

struct SkeletonTestAccess {
    static const std::vector<SkinData>& Skins(const SkeletonData& data) { return data._skins; }
    static const std::vector<SkeletonAnimationData>& Animations(const SkeletonData& data) { return data._animations; }
    static float TimeScale(const AnimationState& state) { return state._timeScale; }
    static float TimeScale(const SkeletonAnimation& animation) { return animation._timeScale; }
};

} // namespace Engine
