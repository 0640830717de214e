#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"

namespace Engine {

// One pointer's gesture as the UI dispatch sees it. Positions are screen pixels.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    // Movement since the previous dispatch of this pointer.
    Vector2 delta;
    // The topmost raycast target under the pointer (nullptr when none).
    SceneObject* pointerCurrentRaycast = nullptr;
    // The object that took the press (its down or click handler), the raw target under the
    // press, and the object receiving the drag.
    SceneObject* pointerPress = nullptr;
    SceneObject* rawPointerPress = nullptr;
    SceneObject* pointerDrag = nullptr;
    bool dragging = false;
    // Cleared when the gesture became a drag of another object: no click at the release.
    bool eligibleForClick = false;
};

// Handlers a component implements to receive pointer events. The dispatch walks up from the
// object under the pointer to the first object that has a handler of the kind.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A press and a release on the same object, unless the gesture became another's drag.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Drags begin once the pointer has moved the drag threshold from where it was pressed. The
// dragged object is the first from the pressed one up with any of the three drag handlers.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Selection moves to the pressed object; the previous one is told first.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

} // namespace Engine
