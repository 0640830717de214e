/*
 * Sorts an incoming animation event by function name and parameter kind, then hands its value to
 * the overload that raises the matching event.
 */
#include "lobby/ui/helpers/OnBehaviourHandler.h"

namespace Tarvolim::Ondrith {

void OnBehaviourHandler::ReceiveAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.functionName != "OnAnimationEvent") {
        return;
    }
    if (event.parameter == Engine::AnimationEventParameter::String) {
        OnAnimationEvent(event.stringParameter);
    } else if (event.parameter == Engine::AnimationEventParameter::Int) {
        OnAnimationEvent(event.intParameter);
    }
}

} // namespace Tarvolim::Ondrith
