/*
 * Turns the engine's callbacks on one scene object into events that other code can subscribe to.
 * The overrides are driven through the engine interfaces, and each raises its event within the
 * same call, so the listeners have run before control goes back to the engine. Animation events
 * take one step more: they are sorted by function name and parameter kind before a string or an
 * int goes out. The component keeps no state besides the subscriptions.
 */
#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Support.h"

#include <string>

namespace Tarvolim::Ondrith {

// Re-raises the engine's callbacks of its view object as events, so that plain classes can
// hear animation events, pointer, mouse, drag, trigger, particle and lifetime callbacks.
// Listeners run in subscription order; nothing is filtered, queued or remembered.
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
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.OnBehaviourHandler";

    // Passes the object this component sits on, so one listener can serve several handlers and
    // still tell them apart.
    Engine::WidgetEvent<Engine::SceneObject&> MouseUpTriggered;
    Engine::WidgetEvent<Engine::SceneObject&> MouseDownTriggered;
    // Passes the other collider, not this object: a listener shared by several handlers must
    // capture which one it was added to.
    Engine::WidgetEvent<Engine::Collider2D&> Trigger2DEntered;
    Engine::WidgetEvent<Engine::Collider2D&> Trigger2DExited;
    // 3D colliders: raised by whatever reports 3D overlaps through the methods below.
    Engine::WidgetEvent<Engine::SceneObject&> TriggerEntered;
    Engine::WidgetEvent<Engine::SceneObject&> TriggerExited;
    Engine::WidgetEvent<Engine::SceneObject&> TriggerStaying;
    // Raised from OnDestroy with the object that is going away, so a listener must drop its
    // references to it here and not keep this one.
    Engine::WidgetEvent<Engine::SceneObject&> Destroying;
    Engine::WidgetEvent<Engine::PointerEventData&> PointerEntered;
    Engine::WidgetEvent<Engine::PointerEventData&> PointerExited;
    // Raised on every Update of this component, so the work of its listeners is paid each frame.
    Engine::WidgetEvent<Engine::SceneObject&> Updating;
    // The drag events add this component's object to the pointer data, which the enter and exit
    // events do not.
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragUpdated;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragBegan;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragEnded;
    Engine::WidgetEvent<Engine::SceneObject&> OnParticleCollisionEvent;
    // The text is passed by reference; a listener that needs it after the call must copy it.
    Engine::WidgetEvent<const std::string&> OnAnimationStringEvent;
    Engine::WidgetEvent<int> OnAnimationIntEvent;
    Engine::WidgetEvent<int> OnAnimatorIKEvent;

    // Called by the animation clips of the view templates.
    void OnAnimationEvent(const std::string& parameter) { OnAnimationStringEvent.Raise(parameter); }
    // An int goes out on its own event: 3 reaches the int listeners as 3 and never the string
    // listeners as "3".
    void OnAnimationEvent(int parameter) { OnAnimationIntEvent.Raise(parameter); }

    void OnMouseUp() override { MouseUpTriggered.Raise(GetSceneObject()); }
    void OnMouseDown() override { MouseDownTriggered.Raise(GetSceneObject()); }
    void OnTriggerEnter2D(Engine::Collider2D& other) override { Trigger2DEntered.Raise(other); }
    void OnTriggerExit2D(Engine::Collider2D& other) override { Trigger2DExited.Raise(other); }
    void OnTriggerEnter(Engine::SceneObject& other) { TriggerEntered.Raise(other); }
    void OnTriggerExit(Engine::SceneObject& other) { TriggerExited.Raise(other); }
    void OnTriggerStay(Engine::SceneObject& other) { TriggerStaying.Raise(other); }
    void OnParticleCollision(Engine::SceneObject& other) { OnParticleCollisionEvent.Raise(other); }
    // Not marked as an override, like the particle and 3D trigger methods: the event goes out only
    // when something calls this by name.
    void OnAnimatorIK(int layerIndex) { OnAnimatorIKEvent.Raise(layerIndex); }
    void OnDestroy() override { Destroying.Raise(GetSceneObject()); }
    void Update() override { Updating.Raise(GetSceneObject()); }
    void OnPointerEnter(Engine::PointerEventData& data) override { PointerEntered.Raise(data); }
    void OnPointerExit(Engine::PointerEventData& data) override { PointerExited.Raise(data); }
    void OnBeginDrag(Engine::PointerEventData& data) override { DragBegan.Raise(data, GetSceneObject()); }
    void OnDrag(Engine::PointerEventData& data) override { DragUpdated.Raise(data, GetSceneObject()); }
    void OnEndDrag(Engine::PointerEventData& data) override { DragEnded.Raise(data, GetSceneObject()); }

    // "OnAnimationEvent" with a string or an int parameter; other functions are not ours.
    void ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
};

} // namespace Tarvolim::Ondrith
