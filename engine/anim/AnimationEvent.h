#pragma once

#include "engine/scene/Fwd.h"

#include <string>

namespace Engine {

enum class AnimationEventParameter { None, String, Int, Float };

// A named call that an animation makes at a time of its clip. `functionName` is the
// method the art names (for instance "OnAnimationEvent"); the parameter kind says which
// of the values it carries.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    AnimationEventParameter parameter = AnimationEventParameter::None;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
};

// Components that hear the animation events of their object implement this; they pick
// the events by function name and parameter kind.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void ReceiveAnimationEvent(const AnimationEvent& event) = 0;
};

// Delivers an event to every receiving component of the object, in component order, as
// an animation of the object would. Returns how many received it.
int SendAnimationEvent(SceneObject& object, const AnimationEvent& event);

} // namespace Engine
