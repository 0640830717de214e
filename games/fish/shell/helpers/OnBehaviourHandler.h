#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Support.h"

#include <string>

namespace Quastrodel::Tuzmerel {

// Re-raises the engine's callbacks on its object as events that plain classes subscribe to:
// mouse, triggers, lifetime, pointer, drag, particle collisions and the two animation event
// functions of the art. Nothing is filtered; a callback without listeners does nothing.
class OnBehaviourHandler final : public Engine::ComponentBase<OnBehaviourHandler>,
                                 public Engine::IMouseHandler,
                                 public Engine::ITriggerReceiver2D,
                                 public Engine::IPointerEnterHandler,
                                 public Engine::IPointerExitHandler,
                                 public Engine::IBeginDragHandler,
                                 public Engine::IDragHandler,
                                 public Engine::IEndDragHandler,
                                 public Engine::IAnimationEventReceiver {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.OnBehaviourHandler";

    Engine::WidgetEvent<Engine::SceneObject&> MouseUpTriggered;
    Engine::WidgetEvent<Engine::SceneObject&> MouseDownTriggered;
    Engine::WidgetEvent<Engine::Collider2D&> Trigger2DEntered;
    Engine::WidgetEvent<Engine::Collider2D&> Trigger2DExited;
    // 3D contacts: raised by whatever reports 3D overlaps through the methods below.
    Engine::WidgetEvent<Engine::SceneObject&> TriggerEntered;
    Engine::WidgetEvent<Engine::SceneObject&> TriggerExited;
    Engine::WidgetEvent<Engine::SceneObject&> TriggerStaying;
    Engine::WidgetEvent<Engine::SceneObject&> Destroying;
    Engine::WidgetEvent<Engine::PointerEventData&> PointerEntered;
    Engine::WidgetEvent<Engine::PointerEventData&> PointerExited;
    Engine::WidgetEvent<Engine::SceneObject&> Updating;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragUpdated;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragBegan;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragEnded;
    Engine::WidgetEvent<Engine::SceneObject&> OnParticleCollisionEvent;
    // A clip reached its "OnAnimationEvent" frame.
    Engine::WidgetEvent<> OnAnimationsEvent;
    // A clip called "OnAnimationEventWithParam" with a text.
    Engine::WidgetEvent<const std::string&> OnAnimationStringEvent;

    // The event functions the art's clips call by name.
    void OnAnimationEvent() { OnAnimationsEvent.Raise(); }
    void OnAnimationEventWithParam(const std::string& parameter) { OnAnimationStringEvent.Raise(parameter); }

    void OnMouseUp() override { MouseUpTriggered.Raise(GetSceneObject()); }
    void OnMouseDown() override { MouseDownTriggered.Raise(GetSceneObject()); }
    void OnTriggerEnter2D(Engine::Collider2D& other) override { Trigger2DEntered.Raise(other); }
    void OnTriggerExit2D(Engine::Collider2D& other) override { Trigger2DExited.Raise(other); }
    void OnTriggerEnter(Engine::SceneObject& other) { TriggerEntered.Raise(other); }
    void OnTriggerExit(Engine::SceneObject& other) { TriggerExited.Raise(other); }
    void OnTriggerStay(Engine::SceneObject& other) { TriggerStaying.Raise(other); }
    void OnParticleCollision(Engine::SceneObject& other) { OnParticleCollisionEvent.Raise(other); }
    void OnDestroy() override { Destroying.Raise(GetSceneObject()); }
    void Update() override { Updating.Raise(GetSceneObject()); }
    void OnPointerEnter(Engine::PointerEventData& data) override { PointerEntered.Raise(data); }
    void OnPointerExit(Engine::PointerEventData& data) override { PointerExited.Raise(data); }
    void OnBeginDrag(Engine::PointerEventData& data) override { DragBegan.Raise(data, GetSceneObject()); }
    void OnDrag(Engine::PointerEventData& data) override { DragUpdated.Raise(data, GetSceneObject()); }
    void OnEndDrag(Engine::PointerEventData& data) override { DragEnded.Raise(data, GetSceneObject()); }

    // "OnAnimationEvent" without a parameter and "OnAnimationEventWithParam" with a text;
    // other functions are not ours.
    void ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
};

} // namespace Quastrodel::Tuzmerel
