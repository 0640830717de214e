#include "engine/ui/Canvas.h"

#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace Engine {

Vector2 RectTransform::AnchoredPosition() const
{
    return GetTransform().LocalPosition().XY();
}

void RectTransform::SetAnchoredPosition(Vector2 position)
{
    const Vector3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({position.x, position.y, local.z});
}

Rect RectTransform::LocalRect() const
{
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::WorldRect() const
{
    Vector3 position;
    Vector3 scale;
    GetTransform().PositionAndLossyScale(position, scale);
    const float w = sizeDelta.x * scale.x;
    const float h = sizeDelta.y * scale.y;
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
    const SceneManager* manager = canvas.GetSceneManager();
    for (const SceneObject* o = canvas.GetSceneObject().Parent(); o; o = o->Parent()) {
        if (manager && !manager->MayHoldTracked<Canvas>(*o)) {
            continue; // no enabled canvas there
        }
        for (const auto& c : o->Components()) {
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
    const Canvas* c = this;
    while (const Canvas* parent = ParentCanvas(*c)) {
        c = parent;
    }
    return const_cast<Canvas*>(c);
}

const Canvas& Canvas::SortingCanvas() const
{
    const Canvas* c = this;
    while (!c->overrideSorting) {
        const Canvas* parent = ParentCanvas(*c);
        if (!parent) {
            break;
        }
        c = parent;
    }
    return *c;
}

float Canvas::ScaleFactor() const
{
    return const_cast<Canvas*>(this)->RootCanvas()->_scaleFactor;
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

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        return scaleFactor;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return 1.0f;
    }
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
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
    return !manager || manager->MayHoldTracked<CanvasGroup>(object);
}
} // namespace

bool GroupsAllowInteraction(const SceneObject& object)
{
    const SceneManager* manager = object.GetSceneManager();
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (!MayHoldGroup(manager, *o)) {
            continue;
        }
        for (const auto& c : o->Components()) {
            const CanvasGroup* group = c->IsDestroyed() ? nullptr : c->As<CanvasGroup>();
            if (!group || !group->Enabled()) {
                continue;
            }
            if (!group->interactable) {
                return false;
            }
            if (group->ignoreParentGroups) {
                return true;
            }
        }
    }
    return true;
}

float GroupAlpha(const SceneObject& object)
{
    float alpha = 1.0f;
    const SceneManager* manager = object.GetSceneManager();
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (!MayHoldGroup(manager, *o)) {
            continue;
        }
        for (const auto& c : o->Components()) {
            const CanvasGroup* group = c->IsDestroyed() ? nullptr : c->As<CanvasGroup>();
            if (!group || !group->Enabled()) {
                continue;
            }
            alpha *= group->alpha;
            if (group->ignoreParentGroups) {
                return alpha;
            }
        }
    }
    return alpha;
}

} // namespace Engine
