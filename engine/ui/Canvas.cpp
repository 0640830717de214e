/*
 * Computes UI rectangles, finds parent and root canvases, refits anchored rects when their parent
 * changes size, derives a scale from the screen size, and answers what the canvas groups above an
 * object say about input and alpha. Canvas and group queries climb the parent chain, using the
 * scene manager's tracking to pass over objects that cannot hold the component sought. GroupsAbove
 * keeps the groups it found until the hierarchy generation moves on, while the other queries walk
 * afresh. Anchored rects carry state from one fit to the next, so a parent has to be fitted before
 * its children.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vector2 RectTransform::AnchoredPosition() const
{
    return GetTransform().LocalPosition().XY();
}

void RectTransform::SetAnchoredPosition(Vector2 position)
{
    // Only x and y are replaced; the local z is read back first so that placing a rect does not
    // flatten its depth.
    const Vector3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({position.x, position.y, local.z});
}

Rect RectTransform::LocalRect() const
{
    // The origin is the pivot: a 100 wide rect with pivot 0.25 runs from x = -25 to x = 75.
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::WorldRect() const
{
    Vector3 position;
    Vector3 scale;
    GetTransform().PositionAndLossyScale(position, scale);
    const float w = sizeDelta.x * scale.x;
    const float h = sizeDelta.y * scale.y;
    // With a negative scale w or h is negative here, and the corner is then the right or top one.
    // For position 200, pivot 0.25, size 100 and scale -1, x is 225 and the width -100, which the
    // step below turns into 125 and 100.
    Rect r{position.x - pivot.x * w, position.y - pivot.y * h, w, h};
    // A negative scale mirrors the rectangle; keep it well formed.
    if (r.width < 0.0f) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0f) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

Vector2 RectTransform::WorldCenter() const
{
    const Rect r = WorldRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void RectTransform::ReadFields(const FieldReader& fields)
{
    sizeDelta = fields.Vec3("size", Vector3(sizeDelta)).XY();
    pivot = fields.Vec3("pivot", Vector3(pivot)).XY();
}

namespace {
const Canvas* ParentCanvas(const Canvas& canvas)
{
    // Starts at the parent, so a canvas never finds itself. Without a manager there is no tracking
    // to ask, and each ancestor's components are looked through.
    const SceneManager* manager = canvas.GetSceneManager();
    for (const SceneObject* o = canvas.GetSceneObject().Parent(); o; o = o->Parent()) {
        if (manager && !manager->MayHoldTracked<Canvas>(*o)) {
            continue; // no enabled canvas there
        }
        for (const auto& c : o->Components()) {
            // Destroyed and disabled canvases are passed over, so switching off a canvas in the
            // middle of a chain joins the ones below it to the next enabled one above.
            const Canvas* parent = c->IsDestroyed() ? nullptr : c->As<Canvas>();
            if (parent && parent->Enabled()) {
                return parent;
            }
        }
    }
    return nullptr;
}
} // namespace

bool Canvas::IsRootCanvas() const
{
    return ParentCanvas(*this) == nullptr;
}

Canvas* Canvas::RootCanvas()
{
    // Never null: a canvas with no enabled canvas above it is its own root. The const_cast only
    // takes off the const that ParentCanvas puts on its result.
    const Canvas* c = this;
    while (const Canvas* parent = ParentCanvas(*c)) {
        c = parent;
    }
    return const_cast<Canvas*>(c);
}

void Canvas::ReadFields(const FieldReader& fields)
{
    sortingOrder = fields.Int("sortingOrder", sortingOrder);
    overrideSorting = fields.Bool("overrideSorting", overrideSorting);
    static constexpr std::pair<const char*, CanvasRenderMode> MODES[] = {
        {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
        {"WorldSpace", CanvasRenderMode::WorldSpace},
    };
    ReadEnumField(fields, "renderMode", MODES, renderMode);
    planeDistance = fields.Float("planeDistance", planeDistance);
    sortingLayerName = fields.String("sortingLayer", sortingLayerName);
}

namespace {
// The size `rect`'s children were laid out for: an anchored rect's own size before it was
// fitted, a scaled root canvas's reference resolution, else its size as it stands.
Vector2 LaidOutSize(const RectTransform& rect)
{
    const SceneObject& object = rect.GetSceneObject();
    // An anchored rect may already have been resized this pass, so its current size would hide
    // from its children the change they have yet to follow.
    if (const RectAnchors* anchors = object.GetComponent<RectAnchors>()) {
        return anchors->AuthoredSize();
    }
    const Canvas* canvas = object.GetComponent<Canvas>();
    const CanvasScaler* scaler = object.GetComponent<CanvasScaler>();
    // The reference resolution counts only where the scaler really applies: both components
    // present, the scaler enabled and scaling with the screen, the canvas a root outside world
    // space, and both reference sides positive.
    if (canvas && scaler && scaler->Enabled() && scaler->uiScaleMode == ScaleMode::ScaleWithScreenSize &&
        canvas->IsRootCanvas() && canvas->renderMode != CanvasRenderMode::WorldSpace &&
        scaler->referenceResolution.x > 0.0f && scaler->referenceResolution.y > 0.0f) {
        return scaler->referenceResolution;
    }
    return rect.sizeDelta;
}
} // namespace

void RectAnchors::Fit()
{
    RectTransform* rect = GetSceneObject().GetComponent<RectTransform>();
    const Transform* parent = GetTransform().Parent();
    const RectTransform* outer = parent ? parent->GetSceneObject().GetComponent<RectTransform>() : nullptr;
    // Without a rect on both this object and its direct parent there is nothing to fit against. No
    // state is recorded, so a later call can still make the first fit.
    if (!rect || !outer) {
        return;
    }
    if (!_fitted) {
        // An anchored parent was fitted first (hierarchy order) and knows its own laid-out size.
        _authored = rect->sizeDelta;
        // The basis is the size the parent was laid out for, not its present one, so the first fit
        // already catches up. A parent authored 400 wide and since stretched to 600 gives its
        // child a delta of 200.
        _basis = LaidOutSize(*outer);
        _fitted = true;
    }
    const Vector2 delta = outer->sizeDelta - _basis;
    if (delta == Vector2{}) {
        return;
    }
    // Moving the basis on means that each fit adds only the change since the last one. Position
    // and size are adjusted rather than recomputed, which is why edits made between fits survive.
    _basis = outer->sizeDelta;
    const Vector2 span = max - min;
    // A span of 0 keeps the size, 1 takes up the whole change, and 0.5 takes half of it.
    const Vector2 grow{span.x * delta.x, span.y * delta.y};
    // The pivot lies at min + pivot × span of the parent's size from the parent's corner; the
    // position counts from the parent's pivot.
    const Vector2 shift{(min.x + rect->pivot.x * span.x - outer->pivot.x) * delta.x,
                        (min.y + rect->pivot.y * span.y - outer->pivot.y) * delta.y};
    rect->sizeDelta = rect->sizeDelta + grow;
    rect->SetAnchoredPosition(rect->AnchoredPosition() + shift);
}

void RectAnchors::ReadFields(const FieldReader& fields)
{
    // Read into locals first, so that one unusable number refuses all four and min and max never
    // end up from different reads.
    const Vector2 readMin = fields.Vec3("min", Vector3(min)).XY();
    const Vector2 readMax = fields.Vec3("max", Vector3(max)).XY();
    const auto usable = [](float anchor) { return std::isfinite(anchor) && std::fabs(anchor) <= MAX_ANCHOR; };
    if (!usable(readMin.x) || !usable(readMin.y) || !usable(readMax.x) || !usable(readMax.y)) {
        Log::Error("RectAnchors: the anchors min ({}, {}) and max ({}, {}) are not finite numbers within {} of the "
                   "parent's rect; they are refused and the anchors stay at min ({}, {}), max ({}, {})",
                   readMin.x, readMin.y, readMax.x, readMax.y, MAX_ANCHOR, min.x, min.y, max.x, max.y);
        return;
    }
    min = readMin;
    max = readMax;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor;
    }
    // Guards the divisions and logarithms below, which need positive sizes; a screen without area
    // or an unset reference gives a neutral scale of 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    // Logarithms make doubling and halving cancel out. A 1600 × 300 screen against 800 × 600 gives
    // 1 and -1, so weight 0.5 yields a scale of 1, where a plain average of 2 and 0.5 would give
    // 1.25.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // On that same screen Expand gives 0.5, so that the full reference height fits, and Shrink
    // gives 2, so that the width is filled.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logWidth, logHeight));
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(logWidth, logHeight));
    const float weight = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, weight));
}

void CanvasScaler::ReadFields(const FieldReader& fields)
{
    static constexpr std::pair<const char*, ScaleMode> MODES[] = {
        {"ConstantPixelSize", ScaleMode::ConstantPixelSize},
        {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
    };
    ReadEnumField(fields, "uiScaleMode", MODES, uiScaleMode);
    referenceResolution = fields.Vec3("referenceResolution", Vector3(referenceResolution)).XY();
    matchWidthOrHeight = fields.Float("matchWidthOrHeight", matchWidthOrHeight);
    static constexpr std::pair<const char*, ScreenMatchMode> MATCHES[] = {
        {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
        {"Expand", ScreenMatchMode::Expand},
        {"Shrink", ScreenMatchMode::Shrink},
    };
    ReadEnumField(fields, "screenMatchMode", MATCHES, screenMatchMode);
    scaleFactor = fields.Float("scaleFactor", scaleFactor);
}

void CanvasGroup::ReadFields(const FieldReader& fields)
{
    alpha = fields.Float("alpha", alpha);
    interactable = fields.Bool("interactable", interactable);
    blocksRaycasts = fields.Bool("blocksRaycasts", blocksRaycasts);
    ignoreParentGroups = fields.Bool("ignoreParentGroups", ignoreParentGroups);
}

void Mask::ReadFields(const FieldReader& fields)
{
    showMaskGraphic = fields.Bool("showMaskGraphic", showMaskGraphic);
}

namespace {
// Whether `object` may carry a canvas group worth looking at.
bool MayHoldGroup(const SceneManager* manager, const SceneObject& object)
{
    // Without a manager the answer is yes, so the caller inspects the components instead of
    // missing a group.
    return !manager || manager->MayHoldTracked<CanvasGroup>(object);
}

// Calls `visit` with each enabled canvas group from `object` up, nearest first, until it
// returns false.
template <class F>
void VisitGroupsAbove(const SceneObject& object, F visit)
{
    // Starts at the object itself, so its own groups count too. Several groups on one object are
    // visited in component order, and a false from the visitor ends the whole climb, not just that
    // object.
    const SceneManager* manager = object.GetSceneManager();
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (!MayHoldGroup(manager, *o)) {
            continue;
        }
        for (const auto& c : o->Components()) {
            const CanvasGroup* group = c->IsDestroyed() ? nullptr : c->As<CanvasGroup>();
            if (group && group->Enabled() && !visit(*group)) {
                return;
            }
        }
    }
}

// One group's say on interaction, nearest first: false when it switches it off; else whether
// the groups above still count.
bool PassesInteraction(const CanvasGroup& group, bool& allowed)
{
    // Overwriting the flag is enough, because the walk goes on only while it is true. A group that
    // ignores its parents still has its own say: interactable, it ends the walk with true even if
    // a group above is switched off.
    allowed = group.interactable;
    return allowed && !group.ignoreParentGroups;
}
} // namespace

bool GroupsAllowInteraction(const SceneObject& object)
{
    bool allowed = true;
    VisitGroupsAbove(object, [&](const CanvasGroup& group) { return PassesInteraction(group, allowed); });
    return allowed;
}

bool GroupsAbove::AllowInteraction(const SceneObject& object) const
{
    const SceneManager* manager = object.GetSceneManager();
    // Only a tracked list's changes move the generation on: without it, every look walks.
    if (!manager || !object.IsRunning() || !manager->Tracks<CanvasGroup>()) {
        // Forgetting the manager makes the next tracked call gather again, whatever generation it
        // finds.
        _manager = nullptr;
        return GroupsAllowInteraction(object);
    }
    // The object is not part of this check, so one GroupsAbove must keep being asked about the
    // same object; another one would get the first one's groups.
    if (manager != _manager || _generation != manager->HierarchyGeneration()) {
        _groups.clear();
        // Gathers every enabled group, even those above one that ignores its parents. That switch
        // can change without moving the generation on, so where to stop is decided on each call
        // below.
        VisitGroupsAbove(object, [this](const CanvasGroup& group) {
            _groups.push_back(&group);
            return true;
        });
        _manager = manager;
        _generation = manager->HierarchyGeneration();
    }
    // A group switched off or gone has left the tracked list, which moved the generation on; one
    // destroyed this frame is still there until the frame ends.
    bool allowed = true;
    for (const CanvasGroup* group : _groups) {
        if (!group->IsDestroyed() && !PassesInteraction(*group, allowed)) {
            break;
        }
    }
    return allowed;
}

float GroupAlpha(const SceneObject& object)
{
    float alpha = 1.0f;
    // The group that ignores its parents still multiplies in its own alpha before the walk stops.
    // Two nested groups at 0.5 give 0.25, but only 0.5 if the nearer one ignores its parents.
    VisitGroupsAbove(object, [&](const CanvasGroup& group) {
        alpha *= group.alpha;
        return !group.ignoreParentGroups;
    });
    return alpha;
}

} // namespace Engine
