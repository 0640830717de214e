/*
 * Moves a content rectangle behind a viewport, by dragging and by coasting afterwards. Both ways
 * go through MoveContent, which applies the axis switches and raises onValueChanged, and then
 * Clamp brings the content back over the viewport unless movement is unrestricted. The drag
 * handlers leave a velocity in screen pixels per second, which LateUpdate spends once the drag has
 * ended.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// The offset (screen pixels) that brings `content` back over `view` on one axis.
float CoverOffset(float contentMin, float contentSize, float viewMin, float viewSize)
{
    // With a view from 0 to 200 and content 300 long, content starting at -50 ends at 250 and
    // needs no offset; starting at -150 it ends at 150, so the result is 50.
    if (contentSize <= viewSize) {
        return viewMin - contentMin;  // smaller than the view: it sits at the low edge
    }
    if (contentMin > viewMin) {
        return viewMin - contentMin;
    }
    if (contentMin + contentSize < viewMin + viewSize) {
        return viewMin + viewSize - (contentMin + contentSize);
    }
    return 0.0f;
}
} // namespace

// The velocity, the drag flag and the onValueChanged listeners are left out, so a copy starts at
// rest and does not call the source's listeners.
ScrollRect::ScrollRect(const ScrollRect& other)
    : ComponentBase(other), IBeginDragHandler(other), IDragHandler(other), IEndDragHandler(other),
      horizontal(other.horizontal), vertical(other.vertical), movementType(other.movementType),
      inertia(other.inertia), decelerationRate(other.decelerationRate), _content(other._content),
      _viewport(other._viewport)
{
}

Vector2 ScrollRect::NormalizedPosition() const
{
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (!content || !viewport) {
        return {};
    }
    const Rect c = content->WorldRect();
    const Rect v = viewport->WorldRect();
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        // Content that fits the view has no scroll range, so it reports 0 instead of dividing by
        // zero or a negative length. Otherwise, 300 long content at -50 in a 200 long view from 0
        // gives 50 / 100 = 0.5.
        return cSize > vSize ? (vMin - cMin) / (cSize - vSize) : 0.0f;
    };
    return {axis(c.x, c.width, v.x, v.width), axis(c.y, c.height, v.y, v.height)};
}

void ScrollRect::MoveContent(Vector2 screenOffset)
{
    RectTransform* content = Content();
    if (!content) {
        return;
    }
    Vector3 parentScale = Vector3::One();
    if (const Transform* parent = content->GetTransform().Parent()) {
        parentScale = parent->LossyScale();
    }
    const Vector2 before = content->AnchoredPosition();
    Vector2 after = before;
    // Anchored positions are in the parent's units, so the pixel offset is divided by the parent's
    // scale: 30 pixels under a scale of 2 move the content by 15. An axis scaled to zero is
    // skipped, as no division is possible.
    if (horizontal && parentScale.x != 0.0f) {
        after.x += screenOffset.x / parentScale.x;
    }
    if (vertical && parentScale.y != 0.0f) {
        after.y += screenOffset.y / parentScale.y;
    }
    if (!(after == before)) {
        content->SetAnchoredPosition(after);
        onValueChanged.Raise(NormalizedPosition());
    }
}

void ScrollRect::Clamp()
{
    const RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (!content || !viewport || movementType == MovementType::Unrestricted) {
        return;
    }
    const Rect c = content->WorldRect();
    const Rect v = viewport->WorldRect();
    const Vector2 offset{CoverOffset(c.x, c.width, v.x, v.width), CoverOffset(c.y, c.height, v.y, v.height)};
    if (offset.x != 0.0f || offset.y != 0.0f) {
        MoveContent(offset);
        // An axis that had to be pulled back loses its speed, or coasting would push it against
        // the edge again next frame; the other axis keeps moving.
        if (offset.x != 0.0f) {
            _velocity.x = 0.0f;
        }
        if (offset.y != 0.0f) {
            _velocity.y = 0.0f;
        }
    }
}

void ScrollRect::OnBeginDrag(PointerEventData&)
{
    if (!IsActiveAndEnabled()) {
        return;
    }
    _dragging = true;
    _velocity = {};
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    if (!_dragging || !IsActiveAndEnabled()) {
        return;
    }
    MoveContent(data.delta);
    // Elastic content is not held back here, so it can be pulled past the edge until OnEndDrag
    // clamps it.
    if (movementType == MovementType::Clamped) {
        Clamp();
    }
    const Time* time = GetModule<Time>();
    const float dt = time ? time->UnscaledDeltaTime() : 0.0f;
    if (dt > 0.0f) {
        // Set after Clamp, so it follows the pointer's speed even at an edge: 20 pixels in 0.02
        // seconds give 1000 per second. With no time passed the earlier velocity stays.
        _velocity = {horizontal ? data.delta.x / dt : 0.0f, vertical ? data.delta.y / dt : 0.0f};
    }
}

void ScrollRect::OnEndDrag(PointerEventData&)
{
    // Cleared without checking that the component is active, so a drag cut short by disabling does
    // not leave LateUpdate blocked.
    _dragging = false;
    Clamp();
    if (!inertia) {
        _velocity = {};
    }
}

void ScrollRect::LateUpdate()
{
    if (_dragging || (_velocity.x == 0.0f && _velocity.y == 0.0f)) {
        return;
    }
    const Time* time = GetModule<Time>();
    const float dt = time ? time->UnscaledDeltaTime() : 0.0f;
    if (dt <= 0.0f) {
        return;
    }
    MoveContent(_velocity * dt);
    // The power makes the slowdown independent of frame rate: at 0.135, 13.5% of the speed is left
    // after one second, however many frames it took. Since this never quite reaches zero, speeds
    // under one pixel per second are cut off below.
    const float keep = std::pow(decelerationRate, dt);
    _velocity = _velocity * keep;
    if (_velocity.Magnitude() < 1.0f) {
        _velocity = {};
    }
    Clamp();
}

void ScrollRect::RemapReferences(const CloneMap& map)
{
    _content.Remap(map);
    _viewport.Remap(map);
}

void ScrollRect::ReadFields(const FieldReader& fields)
{
    horizontal = fields.Bool("horizontal", horizontal);
    vertical = fields.Bool("vertical", vertical);
    static constexpr std::pair<const char*, MovementType> TYPES[] = {
        {"Unrestricted", MovementType::Unrestricted}, {"Elastic", MovementType::Elastic}, {"Clamped", MovementType::Clamped}};
    ReadEnumField(fields, "movementType", TYPES, movementType);
    inertia = fields.Bool("inertia", inertia);
    // Above 1 the content would speed up while coasting, and a negative base with a fractional
    // exponent gives NaN in std::pow.
    decelerationRate = Mathf::Clamp01(fields.Float("decelerationRate", decelerationRate));
    if (fields.Has("content")) {
        _content.SetPath(fields.String("content"));
    }
    if (fields.Has("viewport")) {
        _viewport.SetPath(fields.String("viewport"));
    }
}

} // namespace Engine
