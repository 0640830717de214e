#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Fwd.h"
#include "engine/ui/Support.h"

namespace Engine {

// Overrides the sizes a layout group gives its object; -1 leaves a value unset.
class LayoutElement : public ComponentBase<LayoutElement> {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    // Fields: ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight,
    // flexibleWidth, flexibleHeight.
    void ReadFields(const FieldReader& fields) override;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Places its active children in a row (horizontal) or a column (vertical, top down) inside
// its rectangle, with padding and spacing, aligned by childAlignment. With child control it
// also sets the children's sizes to their preferred sizes (the cross size fills the group
// when force-expanded). Children whose LayoutElement ignores layout keep their place. It
// arranges while enabled every LateUpdate, and at once on ForceRebuildLayoutImmediate;
// switched off, the children stay where they are and can be moved freely.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    virtual bool IsVertical() const = 0;
    void Arrange();
    // Padding plus the children's sizes and spacing along `axis` (0 x, 1 y).
    float PreferredSize(int axis) const;

    void LateUpdate() override { Arrange(); }

protected:
    // Fields: padding [left, right, top, bottom], spacing, childAlignment (the enum's names),
    // childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight,
    // reverseArrangement.
    void ReadLayoutFields(const FieldReader& fields);

private:
    // The children it places, into `out` (reused: this runs every frame).
    void LaidOutChildren(std::vector<RectTransform*>& out) const;

    mutable std::vector<RectTransform*> _measured;
    std::vector<RectTransform*> _placed;
    std::vector<Vector2> _sizes;
};

class HorizontalLayoutGroup : public Extends<HorizontalLayoutGroup, LayoutGroup> {
public:
    bool IsVertical() const override { return false; }
    void ReadFields(const FieldReader& fields) override { ReadLayoutFields(fields); }
};

class VerticalLayoutGroup : public Extends<VerticalLayoutGroup, LayoutGroup> {
public:
    bool IsVertical() const override { return true; }
    void ReadFields(const FieldReader& fields) override { ReadLayoutFields(fields); }
};

// Places its active children in rows of cells of `cellSize` with `spacing` between them, left
// to right and top down from the upper left inside `padding`, as many to a row as fit (at
// least one); each child takes the cell's size. It arranges while enabled every LateUpdate.
class GridLayoutGroup : public ComponentBase<GridLayoutGroup> {
public:
    RectOffset padding;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};

    void Arrange();
    void LateUpdate() override { Arrange(); }
    // Fields: padding [left, right, top, bottom], cellSize [w, h], spacing [x, y].
    void ReadFields(const FieldReader& fields) override;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to its content: a text's preferred size, a layout group's, or a
// LayoutElement's values.
class ContentSizeFitter : public ComponentBase<ContentSizeFitter> {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
    void LateUpdate() override { Fit(); }
    // Fields: horizontalFit, verticalFit ("Unconstrained", "MinSize", "PreferredSize").
    void ReadFields(const FieldReader& fields) override;
};

// The size a layout gives an object along `axis` (0 x, 1 y): its LayoutElement's preferred
// (or, for `minimum`, min) value when set, else its text's or layout group's preferred size,
// else its current size.
float LayoutSize(const RectTransform& rect, int axis, bool minimum = false);

namespace LayoutRebuilder {
// Fits and arranges every size fitter and layout group in the subtree at once, the
// deepest first, so that parents see their children's new sizes.
void ForceRebuildLayoutImmediate(RectTransform& root);
} // namespace LayoutRebuilder

} // namespace Engine
