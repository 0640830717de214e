/*
 * Sizes and positions rectangles. A rebuild walks the active objects children first; at each one
 * the size fitters set its own size, then its layout groups place its children. Sizes come from
 * LayoutSize, which may ask a nested group, which in turn asks LayoutSize about its own children.
 * Axis 0 is horizontal and axis 1 vertical throughout, so that one piece of code serves both rows
 * and columns.
 */
#include "engine/ui/Layout.h"

#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Engine {

namespace {

float Component2(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetComponent2(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// 0 for left/upper, 0.5 for centre/middle, 1 for right/lower.
float AlignmentFraction(TextAnchor anchor, int axis)
{
    // Relies on TextAnchor running row by row from UpperLeft, three to a row. MiddleRight is 5: 5
    // % 3 = 2 gives 1 across, and 5 / 3 = 1 gives 0.5 down.
    const int index = static_cast<int>(anchor);
    const int part = axis == 0 ? index % 3 : index / 3;
    return static_cast<float>(part) * 0.5f;
}

// The field "padding" as [left, right, top, bottom], when given.
void ReadPadding(const FieldReader& fields, RectOffset& padding)
{
    if (fields.Has("padding")) {
        const std::vector<float> p = fields.Floats("padding");
        // A list of any other length is reported and leaves the padding as it was.
        if (p.size() != 4) {
            fields.Fail("padding must be [left, right, top, bottom]");
        } else {
            padding = {p[0], p[1], p[2], p[3]};
        }
    }
}

// The scene manager's list of the enabled layout elements (SceneManager::TrackedListOf), which
// tells at once that an object has none, as most laid out objects have.
std::size_t LayoutElements(const Component& group)
{
    const SceneManager* manager = group.GetSceneManager();
    return manager ? manager->TrackedListOf<LayoutElement>() : SceneManager::NOT_TRACKED;
}

bool Ignored(const RectTransform& rect, std::size_t layoutElements)
{
    // The list can only rule an element out. Otherwise the component is looked up, and a disabled
    // one does not take its object out of the layout.
    if (!SceneManager::MayHold(layoutElements, rect.GetSceneObject())) {
        return false;
    }
    const LayoutElement* element = rect.GetComponent<LayoutElement>();
    return element && element->Enabled() && element->ignoreLayout;
}

} // namespace

void LayoutElement::ReadFields(const FieldReader& fields)
{
    ignoreLayout = fields.Bool("ignoreLayout", ignoreLayout);
    minWidth = fields.Float("minWidth", minWidth);
    minHeight = fields.Float("minHeight", minHeight);
    preferredWidth = fields.Float("preferredWidth", preferredWidth);
    preferredHeight = fields.Float("preferredHeight", preferredHeight);
    flexibleWidth = fields.Float("flexibleWidth", flexibleWidth);
    flexibleHeight = fields.Float("flexibleHeight", flexibleHeight);
}

// The first source with an answer wins: an enabled layout element, then an enabled group, then an
// enabled text, then the rectangle's own sizeDelta. `minimum` only chooses between the element's
// values; a group or a text gives its preferred size either way.
float LayoutSize(const RectTransform& rect, int axis, bool minimum)
{
    if (const LayoutElement* element = rect.GetComponent<LayoutElement>(); element && element->Enabled()) {
        const float value = minimum ? (axis == 0 ? element->minWidth : element->minHeight)
                                    : (axis == 0 ? element->preferredWidth : element->preferredHeight);
        // Negative means not set, so the next source is asked; 0 is a real size and ends the
        // search.
        if (value >= 0.0f) {
            return value;
        }
    }
    if (const LayoutGroup* group = rect.GetComponent<LayoutGroup>(); group && group->Enabled()) {
        return group->PreferredSize(axis);
    }
    if (const Text* text = rect.GetComponent<Text>(); text && text->Enabled()) {
        return axis == 0 ? text->PreferredWidth() : text->PreferredHeight();
    }
    return Component2(rect.sizeDelta, axis);
}

// Refills the caller's list, so its storage is reused from one layout to the next. Children
// without a RectTransform, and those whose layout element opts out, take no room and are not
// moved.
void LayoutGroup::LaidOutChildren(std::vector<RectTransform*>& out) const
{
    out.clear();
    const SceneObject& self = GetSceneObject();
    const std::size_t layoutElements = LayoutElements(*this);
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        SceneObject* child = self.Child(i);
        // Asks for the child's own switch rather than its state in the hierarchy, so a group below
        // an inactive parent can still be measured.
        if (!child->ActiveSelf() || child->IsDestroyed()) {
            continue;
        }
        if (RectTransform* rect = child->GetComponent<RectTransform>(); rect && !Ignored(*rect, layoutElements)) {
            out.push_back(rect);
        }
    }
    // Only this list is turned round; the children keep their order in the scene object.
    if (reverseArrangement) {
        std::reverse(out.begin(), out.end());
    }
}

// Along the main axis the children add up, across it the largest counts. A row with children 30
// and 50 wide, spacing 10 and padding 5 on each side is 30 + 50 + 10 + 10 = 100 wide; with heights
// 20 and 40 it is 40 high plus the vertical padding.
float LayoutGroup::PreferredSize(int axis) const
{
    const int main = IsVertical() ? 1 : 0;
    // Uses a list other than _placed, which Arrange walks while it asks for sizes.
    LaidOutChildren(_measured);
    const std::vector<RectTransform*>& children = _measured;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    float size = 0.0f;
    for (const RectTransform* child : children) {
        // A child whose size is not controlled counts at its current size, the one Arrange leaves
        // it on that axis.
        const float s = control ? LayoutSize(*child, axis) : Component2(child->sizeDelta, axis);
        size = axis == main ? size + s : std::max(size, s);
    }
    // There is one gap fewer than there are children. The check also keeps the unsigned size() - 1
    // from wrapping round for an empty group.
    if (axis == main && children.size() > 1) {
        size += spacing * static_cast<float>(children.size() - 1);
    }
    return size + (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
}

// Works in two passes, because the alignment needs the total length before the first child can be
// placed: sizes are gathered first, then positions are set along a cursor.
void LayoutGroup::Arrange()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !IsActiveAndEnabled()) {
        return;
    }
    const int main = IsVertical() ? 1 : 0;
    const int cross = 1 - main;
    const Rect local = rect->LocalRect();
    const Vector2 inner{local.width - padding.left - padding.right, local.height - padding.top - padding.bottom};
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    LaidOutChildren(_placed);
    const std::vector<RectTransform*>& children = _placed;
    std::vector<Vector2>& sizes = _sizes;
    sizes.clear();
    float total = 0.0f;
    for (RectTransform* child : children) {
        Vector2 size = child->sizeDelta;
        for (int axis = 0; axis < 2; ++axis) {
            if (control[axis]) {
                SetComponent2(size, axis, LayoutSize(*child, axis));
            }
        }
        // Expanding across the main axis replaces the measured size with the full inner room, so
        // the alignment then has nothing left to shift on that axis.
        if (control[cross] && expand[cross]) {
            SetComponent2(size, cross, Component2(inner, cross));
        }
        sizes.push_back(size);
        total += Component2(size, main);
    }
    if (children.size() > 1) {
        total += spacing * static_cast<float>(children.size() - 1);
    }
    // Force-expanded controlled children share the room left along the main axis.
    if (control[main] && expand[main] && !children.empty() && total < Component2(inner, main)) {
        // With 200 of room, children of 40 and 60 and spacing 10, the total is 110, so each child
        // gains 45 and they become 85 and 105. Children that already overflow are not shrunk.
        const float extra = (Component2(inner, main) - total) / static_cast<float>(children.size());
        for (Vector2& size : sizes) {
            SetComponent2(size, main, Component2(size, main) + extra);
        }
        // The room is now used up, so the cursor starts at 0 whatever the alignment.
        total = Component2(inner, main);
    }

    // Cursor runs left to right, or top down; positions are relative to the group's pivot.
    const float left = local.x + padding.left;
    // Y grows upwards, so the top edge is the rectangle's y plus its height, and the rows below
    // subtract from it.
    const float top = local.y + local.height - padding.top;
    // Goes negative when the children overflow: 140 of content centred in 100 starts at -20 and
    // sticks out equally at both ends. Aligned left or upper, the cursor starts at 0.
    float cursor = (Component2(inner, main) - total) * AlignmentFraction(childAlignment, main);
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const Vector2 size = sizes[i];
        // Writing both axes is harmless when only one is controlled, as the other still holds the
        // child's own sizeDelta.
        if (control[0] || control[1]) {
            child.sizeDelta = size;
        }
        const float crossRoom = Component2(inner, cross) - Component2(size, cross);
        const float crossOffset = crossRoom * AlignmentFraction(childAlignment, cross);
        Vector2 position;
        // A position is that of the child's pivot, not of its corner. The cursor measures down
        // from the top edge while pivot.y counts from the bottom, hence 1 - pivot.y: a child 20
        // high with pivot.y 0.25 is placed 15 below its top edge.
        if (main == 0) {
            position.x = left + cursor + size.x * child.pivot.x;
            position.y = top - crossOffset - size.y * (1.0f - child.pivot.y);
        } else {
            position.x = left + crossOffset + size.x * child.pivot.x;
            position.y = top - cursor - size.y * (1.0f - child.pivot.y);
        }
        child.SetAnchoredPosition(position);
        cursor += Component2(size, main) + spacing;
    }
}

// Fills rows from the upper left in child order, giving each cell the same size. The width sets
// the number of columns; the height limits nothing, so rows may run on past the bottom.
void GridLayoutGroup::Arrange()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !IsActiveAndEnabled()) {
        return;
    }
    const Rect local = rect->LocalRect();
    const float innerWidth = local.width - padding.left - padding.right;
    const float stepX = cellSize.x + spacing.x;
    int columns = 1;
    // A step of zero or less keeps the single column and avoids a division by zero. Otherwise one
    // spacing is added to the width because the last column has no gap after it: 320 of room with
    // cells of 100 and spacing 10 gives 330 / 110 = 3 columns.
    if (stepX > 0.0f) {
        // A small tolerance, so that ten cells of a tenth of the width fit in one row.
        columns = std::max(1, static_cast<int>((innerWidth + spacing.x) / stepX + 1e-3f));
    }
    const float left = local.x + padding.left;
    const float top = local.y + local.height - padding.top;
    const SceneObject& self = GetSceneObject();
    const std::size_t layoutElements = LayoutElements(*this);
    // The next cell's place, counted along as the cells are met.
    int column = 0;
    int row = 0;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        SceneObject* child = self.Child(i);
        if (!child->ActiveSelf() || child->IsDestroyed()) {
            continue;
        }
        RectTransform* cell = child->GetComponent<RectTransform>();
        if (!cell || Ignored(*cell, layoutElements)) {
            continue;
        }
        cell->sizeDelta = cellSize;
        // The cell's anchored position, set on its object's transform at hand.
        Transform& transform = child->GetTransform();
        // With 3 columns the fifth cell met is at column 1, row 1. Depth is kept, as the layout
        // decides only x and y.
        transform.SetLocalPosition(
            {left + static_cast<float>(column) * stepX + cellSize.x * cell->pivot.x,
             top - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y * (1.0f - cell->pivot.y),
             transform.LocalPosition().z});
        // Advances only for cells really placed, so skipped children leave no holes.
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

void GridLayoutGroup::ReadFields(const FieldReader& fields)
{
    ReadPadding(fields, padding);
    // Both fields are pairs read alike; one of the wrong length is reported and keeps its former
    // value.
    for (auto [name, target] : {std::pair{"cellSize", &cellSize}, std::pair{"spacing", &spacing}}) {
        if (!fields.Has(name)) {
            continue;
        }
        const std::vector<float> v = fields.Floats(name);
        if (v.size() != 2) {
            fields.Fail(std::string(name) + " must be [x, y]");
        } else {
            *target = {v[0], v[1]};
        }
    }
}

void LayoutGroup::ReadLayoutFields(const FieldReader& fields)
{
    ReadPadding(fields, padding);
    spacing = fields.Float("spacing", spacing);
    static constexpr std::pair<const char*, TextAnchor> ANCHORS[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},
    };
    ReadEnumField(fields, "childAlignment", ANCHORS, childAlignment);
    childControlWidth = fields.Bool("childControlWidth", childControlWidth);
    childControlHeight = fields.Bool("childControlHeight", childControlHeight);
    childForceExpandWidth = fields.Bool("childForceExpandWidth", childForceExpandWidth);
    childForceExpandHeight = fields.Bool("childForceExpandHeight", childForceExpandHeight);
    reverseArrangement = fields.Bool("reverseArrangement", reverseArrangement);
}

// Sets the object's own size on the constrained axes. Where the object also holds a layout group,
// LayoutSize normally answers with the room its children need, so the box wraps its content.
void ContentSizeFitter::Fit()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !IsActiveAndEnabled()) {
        return;
    }
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] != FitMode::Unconstrained) {
            const float size = LayoutSize(*rect, axis, modes[axis] == FitMode::MinSize);
            // Held at 0 or above, since LayoutSize can fall back on a sizeDelta that is negative.
            SetComponent2(rect->sizeDelta, axis, std::max(0.0f, size));
        }
    }
}

void ContentSizeFitter::ReadFields(const FieldReader& fields)
{
    static constexpr std::pair<const char*, FitMode> MODES[] = {{"Unconstrained", FitMode::Unconstrained},
                                                                {"MinSize", FitMode::MinSize},
                                                                {"PreferredSize", FitMode::PreferredSize}};
    ReadEnumField(fields, "horizontalFit", MODES, horizontalFit);
    ReadEnumField(fields, "verticalFit", MODES, verticalFit);
}

namespace LayoutRebuilder {

namespace {
// An inactive object ends the walk for its whole branch. Children go first so that nested fitters
// have set their sizes before a group above reads them.
void Rebuild(SceneObject& object)
{
    if (!object.ActiveSelf()) {
        return;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Rebuild(*object.Child(i));
    }
    // Fitters run before the groups because Arrange reads the rectangle they set; the other way
    // round, children would be aligned within the old size.
    for (ContentSizeFitter* fitter : object.GetComponents<ContentSizeFitter>()) {
        fitter->Fit();
    }
    for (LayoutGroup* group : object.GetComponents<LayoutGroup>()) {
        group->Arrange();
    }
}
} // namespace

void ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root.GetSceneObject()); }

} // namespace LayoutRebuilder

} // namespace Engine
