#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Fwd.h"
#include "engine/ui/Support.h"

namespace Engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

// A scroll view: dragging moves its content inside the viewport along the allowed axes.
// Clamped and Elastic keep the content covering the viewport (Elastic lets a drag pull past
// the edge and springs back when it ends); after a drag the content coasts with inertia,
// slowing by decelerationRate per second. The normalized position runs 0..1 from the
// content's left/bottom edge to its right/top edge being at the viewport's edge.
// Subclasses may override the drag handlers (a view that never follows the finger).
class ScrollRect : public ComponentBase<ScrollRect>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;

    WidgetEvent<Vector2> onValueChanged;

    RectTransform* Content() const { return _content.Get(*this); }
    // The viewport (its own rectangle by default).
    RectTransform* Viewport() const { return _viewport.Get(*this); }

    Vector2 NormalizedPosition() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override;
    // Fields: horizontal, vertical, movementType ("Unrestricted", "Elastic", "Clamped"),
    // inertia, decelerationRate, content (path), viewport (path).
    void ReadFields(const FieldReader& fields) override;

private:
    // Moves the content by a screen-pixel offset along the allowed axes.
    void MoveContent(Vector2 screenOffset);
    // Pulls the content back so it covers the viewport (per axis that can scroll).
    void Clamp();

    PathRef<RectTransform> _content;
    PathRef<RectTransform> _viewport{true};
    Vector2 _velocity;
    bool _dragging = false;
};

} // namespace Engine
