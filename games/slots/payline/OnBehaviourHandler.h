#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Support.h"

#include <string>

namespace Tarvolim::Slots {

// Re-raises the pointer, mouse and drag callbacks of its object as events. Pointer enter,
// exit and the mouse press and release raise nothing while the pointer is over a UI
// element; the drag events always go out. The object arguments are this component's object.
class OnBehaviourHandler final : public Engine::ComponentBase<OnBehaviourHandler>,
                                 public Engine::IMouseHandler,
                                 public Engine::IPointerEnterHandler,
                                 public Engine::IPointerExitHandler,
                                 public Engine::IBeginDragHandler,
                                 public Engine::IDragHandler,
                                 public Engine::IEndDragHandler,
                                 public Engine::IAnimationEventReceiver {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Slots.OnBehaviourHandler";

    Engine::WidgetEvent<Engine::PointerEventData&> PointerEntered;
    Engine::WidgetEvent<Engine::PointerEventData&> PointerExited;
    Engine::WidgetEvent<Engine::SceneObject&> MouseUpTriggered;
    Engine::WidgetEvent<Engine::SceneObject&> MouseDownTriggered;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragUpdated;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragBegan;
    Engine::WidgetEvent<Engine::PointerEventData&, Engine::SceneObject&> DragEnded;
    // An animation of the object called "OnAnimationEvent" with a text ("ShowEnd").
    Engine::WidgetEvent<const std::string&> OnAnimationStringEvent;

    void OnPointerEnter(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;
    void OnMouseUp() override;
    void OnMouseDown() override;
    void OnBeginDrag(Engine::PointerEventData& data) override { DragBegan.Raise(data, GetSceneObject()); }
    void OnDrag(Engine::PointerEventData& data) override { DragUpdated.Raise(data, GetSceneObject()); }
    void OnEndDrag(Engine::PointerEventData& data) override { DragEnded.Raise(data, GetSceneObject()); }
    void OnAnimationEvent(const std::string& parameter) { OnAnimationStringEvent.Raise(parameter); }
    void ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;

private:
    bool PointerOverUi() const;
};

} // namespace Tarvolim::Slots
