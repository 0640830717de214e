/*
 * Forward declares the animation types, enough for headers that hold them only by pointer or
 * reference.
 */
#pragma once

namespace Engine {
struct AnimationClipData;
class ClipPlayback;
struct AnimationEvent;
class IAnimationEventReceiver;
struct AnimatorParameter;
struct AnimatorCondition;
struct AnimatorTransition;
struct AnimatorState;
struct AnimatorControllerData;
class Animator;
class Animation;
} // namespace Engine
