/*
 * Declares the skeleton types by name for headers that need no definitions.
 */
#pragma once

namespace Engine {
struct BoneData;
struct SkinData;
struct SkeletonEvent;
struct SkeletonAnimationData;
struct SkeletonData;
class Bone;
class Skeleton;
class TrackEntry;
class AnimationState;
class SkeletonAnimation;
} // namespace Engine
