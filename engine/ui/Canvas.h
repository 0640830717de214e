#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Fwd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// The rectangle of a UI object. Its anchored position is the object's local position
// (relative to the parent's pivot); its size is in the parent's units. World rectangles are
// screen pixels, since every root canvas maps its units onto the screen.
class RectTransform : public ComponentBase<RectTransform> {
public:
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size) { sizeDelta = size; }
    float Width() const { return sizeDelta.x; }
    float Height() const { return sizeDelta.y; }

    // In local units, relative to the pivot.
    Rect LocalRect() const;
    // In world units (screen pixels), ignoring rotation.
    Rect WorldRect() const;
    Vector2 WorldCenter() const;
    bool ContainsScreenPoint(Vector2 screen) const { return WorldRect().Contains(screen); }

    Vector2 sizeDelta{100.0f, 100.0f};
    // 0..1 within the rectangle.
    Vector2 pivot{0.5f, 0.5f};

    // Fields: size [w, h], pivot [x, y].
    void ReadFields(const FieldReader& fields) override;
};

// Where a root canvas is drawn: over the screen, after everything of the world; in front of
// the main camera at its plane distance, covering the screen as one over it does but sorted
// with the world's sprites by its sorting layer and order (so that it may lie behind them);
// or in the world, its rectangle where its transform puts it (in world units), sorted as one
// in front of the camera is.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A surface UI elements draw on. A root canvas covers the screen; a nested canvas draws in
// its parent canvas's order unless it overrides sorting, when its own sorting order counts.
// Higher orders draw (and take the pointer) above lower ones.
class Canvas : public ComponentBase<Canvas> {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    // In front of a camera: how far (world units); the sorting layer among the world's.
    float planeDistance = 100.0f;
    std::string sortingLayerName = "Default";

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();

    // Fields: sortingOrder, overrideSorting, renderMode ("ScreenSpaceOverlay",
    // "ScreenSpaceCamera", "WorldSpace"; over the screen where none is given), planeDistance,
    // sortingLayer.
    void ReadFields(const FieldReader& fields) override;
};

// Keeps its rect where it lies in its parent's rect while the parent's size changes: each
// corner of the rect stays at its distance from its anchor, a point of the parent's rect at
// (min, max) × the parent's size (0 the left or bottom edge, 1 the right or top edge). Equal
// min and max on an axis keep the size and follow that point; min 0 and max 1 stretch with
// the parent. The rect's position and size are taken as laid out for the parent's size when
// it was first fitted: a template's own parent sizes, the reference resolution of a scaled
// root canvas. Fitted in hierarchy order by UiSystem::UpdateCanvases, so a parent is fitted
// before its children; what is moved or resized in between keeps its offsets.
//
// A template's anchors must be finite and within MAX_ANCHOR of 0 (so that their span and what a
// fit makes of them stay finite): other anchors are refused as they are read (logged), and the
// rect keeps its anchors as they were.
class RectAnchors : public ComponentBase<RectAnchors> {
public:
    static constexpr float MAX_ANCHOR = 1000.0f;

    Vector2 min{0.5f, 0.5f};
    Vector2 max{0.5f, 0.5f};

    // Moves and resizes the rect for the parent's size since the last fit.
    void Fit();
    // The rect's own size as laid out, before its first fit: what its children were laid out in.
    Vector2 AuthoredSize() const { return _authored; }

    // Fields: min [x, y], max [x, y].
    void ReadFields(const FieldReader& fields) override;

private:
    bool _fitted = false;
    Vector2 _authored; // this rect's size at its first fit
    Vector2 _basis;    // the parent's size at the last fit
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize meets a screen of another aspect: blending the width and height fits
// by matchWidthOrHeight, or the reference rectangle wholly inside the screen (Expand) or
// covering it (Shrink).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scales a root canvas with the screen. With ScaleWithScreenSize it blends, on a log scale,
// between fitting the reference width (weight 0) and the reference height (weight 1); a
// weight above 1 fits the height as 1 does. Expand takes the smaller of the two fits, Shrink
// the larger.
class CanvasScaler : public ComponentBase<CanvasScaler> {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // Used by ConstantPixelSize.
    float scaleFactor = 1.0f;

    float ComputeScaleFactor(Vector2 screen) const;

    // Fields: uiScaleMode ("ConstantPixelSize", "ScaleWithScreenSize"), referenceResolution,
    // matchWidthOrHeight, screenMatchMode ("MatchWidthOrHeight", "Expand", "Shrink"), scaleFactor.
    void ReadFields(const FieldReader& fields) override;
};

// Alpha and input switches for a whole subtree. Not interactable: no selectable below takes
// input. Not blocking raycasts: the pointer passes through everything below to what lies
// underneath. ignoreParentGroups stops the groups above from counting.
class CanvasGroup : public ComponentBase<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Fields: alpha, interactable, blocksRaycasts, ignoreParentGroups.
    void ReadFields(const FieldReader& fields) override;
};

// Lets the pointer reach the graphics of its canvas. A canvas without one takes no input
// (a nested canvas needs its own).
class GraphicRaycaster : public ComponentBase<GraphicRaycaster> {};

// Clips its children to its rectangle: the pointer reaches them only inside it.
class Mask : public ComponentBase<Mask> {
public:
    bool showMaskGraphic = true;
    // Fields: showMaskGraphic.
    void ReadFields(const FieldReader& fields) override;
};

// True when no enabled canvas group from `object` up (to the first one ignoring its parents)
// switches interaction off.
bool GroupsAllowInteraction(const SceneObject& object);

// GroupsAllowInteraction for one object that asks again and again (a selectable, each frame):
// the enabled canvas groups above a running object are looked for again only when its scenes'
// hierarchy has changed (SceneManager::HierarchyGeneration); their switches are read each time.
class GroupsAbove {
public:
    bool AllowInteraction(const SceneObject& object) const;

private:
    mutable const SceneManager* _manager = nullptr;
    mutable std::uint64_t _generation = 0;
    // Nearest first, as GroupsAllowInteraction meets them.
    mutable std::vector<const CanvasGroup*> _groups;
};
// The product of the enabled canvas groups' alphas from `object` up.
float GroupAlpha(const SceneObject& object);

} // namespace Engine
