/*
 * Forwards the engine's callbacks to the component's events. The mouse and pointer callbacks here
 * first ask PointerOverUi at the moment of the call, so an enter may have no matching exit;
 * animation events skip that test.
 */
#include "games/slots/payline/OnBehaviourHandler.h"

#include "engine/ui/UiSystem.h"

namespace Tarvolim::Slots {

bool OnBehaviourHandler::PointerOverUi() const
{
    const Engine::UiSystem* ui = GetModule<Engine::UiSystem>();
    // Without a UI system this is false, so the events go out.
    return ui && ui->IsPointerOverGameObject();
}

void OnBehaviourHandler::OnPointerEnter(Engine::PointerEventData& data)
{
    if (!PointerOverUi()) PointerEntered.Raise(data);
}

void OnBehaviourHandler::OnPointerExit(Engine::PointerEventData& data)
{
    if (!PointerOverUi()) PointerExited.Raise(data);
}

void OnBehaviourHandler::OnMouseUp()
{
    if (!PointerOverUi()) MouseUpTriggered.Raise(GetSceneObject());
}

void OnBehaviourHandler::ReceiveAnimationEvent(const Engine::AnimationEvent& event)
{
    // Other names and parameter kinds are ignored; the text is read only when the event carries a
    // string.
    if (event.functionName == "OnAnimationEvent" && event.parameter == Engine::AnimationEventParameter::String) {
        OnAnimationEvent(event.stringParameter);
    }
}

void OnBehaviourHandler::OnMouseDown()
{
    if (!PointerOverUi()) MouseDownTriggered.Raise(GetSceneObject());
}

} // namespace Tarvolim::Slots
