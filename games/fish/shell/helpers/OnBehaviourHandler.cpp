/*
 * Routes a clip's animation event by function name; the variant with a parameter is passed on only
 * when that parameter is a string.
 */
#include "games/fish/shell/helpers/OnBehaviourHandler.h"

namespace Quastrodel::Tuzmerel {

void OnBehaviourHandler::ReceiveAnimationEvent(const Engine::AnimationEvent& event)
{
    if (event.functionName == "OnAnimationEvent") {
        OnAnimationEvent();
    } else if (event.functionName == "OnAnimationEventWithParam" &&
               event.parameter == Engine::AnimationEventParameter::String) {
        OnAnimationEventWithParam(event.stringParameter);
    }
}

} // namespace Quastrodel::Tuzmerel
