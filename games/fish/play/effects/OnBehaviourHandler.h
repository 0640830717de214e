/*
 * Turns an object's engine animation events into two events that other code can subscribe to.
 */
#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

// Relays the animation events of its object: one without a name, and one with a name.
class OnBehaviourHandler final : public Engine::ComponentBase<OnBehaviourHandler>,
                                 public Engine::IAnimationEventReceiver {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.OnBehaviourHandler";

    Engine::Event<> OnAnimationsEvent;
    Engine::Event<const std::string&> OnAnimationStringEvent;

    OnBehaviourHandler() = default;
    // Delegates to the default constructor, so a copy starts with no subscribers of its own.
    OnBehaviourHandler(const OnBehaviourHandler&) : OnBehaviourHandler() {}

    void ReceiveAnimationEvent(const Engine::AnimationEvent& event) override
    {
        // The parameter's type decides, not its content: an empty string still goes to the named
        // event.
        if (event.parameter == Engine::AnimationEventParameter::String)
            OnAnimationStringEvent.Raise(event.stringParameter);
        else
            OnAnimationsEvent.Raise();
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay
