/*
 * Opens a dropdown's option list from a template, turns a click on an item into the new value, and
 * closes the list again. Show clones the template under the dropdown, FillList sizes it and makes
 * one item per option, and MakeBlocker puts an invisible button beneath it that catches clicks
 * elsewhere. Item clicks go through Pick to Set, which clamps the value, updates the caption and
 * raises the event. _list and _blocker exist only while the list is open, and Hide destroys and
 * resets both.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Log.h"
#include "engine/scene/Fields.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {

// Gives `rect` a new height with its top edge, and its children, where they were.
void SetHeightKeepingTop(RectTransform& rect, float height)
{
    Transform& t = rect.GetTransform();
    // The top edge lies (1 - pivot.y) × height above the pivot, so growing would lift it by this
    // much. From height 100 to 140 with pivot 0.5 the drop is 20: the rect goes down 20 and its
    // children, placed relative to it, go up 20. With pivot 1 nothing moves.
    const float drop = (1.0f - rect.pivot.y) * (height - rect.Height());
    // The drop is in the rect's own units, while its position is in its parent's, hence the scale;
    // the children's positions need none.
    t.SetLocalPosition(t.LocalPosition() - Vector3(0.0f, drop * t.LocalScale().y, 0.0f));
    for (std::size_t i = 0; i < rect.GetSceneObject().ChildCount(); ++i) {
        Transform& child = rect.GetSceneObject().Child(i)->GetTransform();
        child.SetLocalPosition(child.LocalPosition() + Vector3(0.0f, drop, 0.0f));
    }
    rect.sizeDelta.y = height;
}

} // namespace

void Dropdown::SetValueWithoutNotify(int value)
{
    Set(value, false);
}

void Dropdown::Set(int value, bool notify)
{
    const int last = static_cast<int>(_options.size()) - 1;
    // With no options last is -1; the inner max keeps the clamp's upper bound from falling below
    // its lower one, and the value becomes 0.
    value = std::clamp(value, 0, std::max(0, last));
    // An unchanged value raises no event, but the caption is still refreshed since the option's
    // text may differ.
    if (value == _value) {
        RefreshShownValue();
        return;
    }
    // Value and caption are settled before the event, so listeners that read the dropdown see the
    // new state.
    _value = value;
    RefreshShownValue();
    if (notify) {
        onValueChanged.Raise(_value);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        _options.push_back({text, nullptr});
    }
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options)
{
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    _options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    if (Text* caption = CaptionText()) {
        // With no options a value of 0 is out of range too, which empties the caption.
        const bool has = _value >= 0 && _value < static_cast<int>(_options.size());
        caption->text = has ? _options[static_cast<std::size_t>(_value)].text : std::string();
    }
}

// The open list and blocker are not taken over: a copy sharing them would destroy the original's
// list when it hides.
Dropdown::Dropdown(const Dropdown& other)
    : Extends(other), IPointerClickHandler(other), _options(other._options), _value(other._value),
      _caption(other._caption), _template(other._template), _itemText(other._itemText)
{}

void Dropdown::Show()
{
    // Refusing empty options also matters to FillList, which counts on at least one row.
    if (_list || !IsInteractable() || _options.empty()) {
        return;
    }
    SceneManager* scenes = GetSceneManager();
    RectTransform* shape = _template.Get(*this);
    if (!scenes || !shape) {
        Log::Error("Dropdown '{}': no list template to open", GetSceneObject().Path());
        return;
    }
    SceneObject& list = scenes->Instantiate(shape->GetSceneObject(), &GetSceneObject());
    list.SetName("Dropdown List");
    if (!FillList(list)) {
        Log::Error("Dropdown '{}': the list template has no item (a Toggle)", GetSceneObject().Path());
        // _list has not been set yet, so the dropdown still counts as closed and the half-made
        // clone has to be destroyed here.
        scenes->Destroy(list);
        return;
    }
    Canvas* canvas = list.GetComponent<Canvas>();
    if (!canvas) {
        canvas = &list.AddComponent<Canvas>();
    }
    // Its own sorting order lifts the list above its surroundings, and one above the blocker, so
    // that items get the click first.
    canvas->overrideSorting = true;
    canvas->sortingOrder = LIST_SORTING_ORDER;
    if (!list.GetComponent<GraphicRaycaster>()) {
        list.AddComponent<GraphicRaycaster>();
    }
    _list = Ref<SceneObject>(&list);
    list.SetActive(true);
    MakeBlocker();
}

bool Dropdown::FillList(SceneObject& list)
{
    Toggle* first = list.GetComponentInChildren<Toggle>(true);
    SceneObject* content = first ? first->GetSceneObject().Parent() : nullptr;
    RectTransform* itemRect = first ? first->GetSceneObject().GetComponent<RectTransform>() : nullptr;
    RectTransform* contentRect = content ? content->GetComponent<RectTransform>() : nullptr;
    if (!itemRect || !contentRect) {
        return false;
    }
    SceneObject& item = first->GetSceneObject();
    item.SetActive(false);
    const int count = static_cast<int>(_options.size());
    // Row height in the content's units, with the item's own scale counted in.
    const float row = itemRect->Height() * item.GetTransform().LocalScale().y;

    // The content holds the one item as laid out and grows downwards by a row per further
    // option; a list that needs less room than its view shrinks to fit.
    SetHeightKeepingTop(*contentRect, contentRect->Height() + row * static_cast<float>(count - 1));
    const ScrollRect* scroll = list.GetComponent<ScrollRect>();
    RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    if (view && contentRect->Height() < view->Height()) {
        const float spare = view->Height() - contentRect->Height();
        // Where the list's root is itself the view, it must shrink only once, which the next call
        // does.
        if (RectTransform* outer = list.GetComponent<RectTransform>(); outer && outer != view) {
            SetHeightKeepingTop(*outer, outer->Height() - spare);
        }
        SetHeightKeepingTop(*view, view->Height() - spare);
    }
    // The chosen option's row at the top of the view, as far as the content reaches.
    if (view) {
        // With rows of 30, a content of 300 and a view of 120, room is 180: option 5 lifts the
        // content by 150, while option 8 would need 240 and stops at 180.
        const float room = std::max(0.0f, contentRect->Height() - view->Height());
        const float lift = std::clamp(row * static_cast<float>(_value), 0.0f, room);
        Transform& t = content->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vector3(0.0f, lift * t.LocalScale().y, 0.0f));
    }

    SceneManager& scenes = *GetSceneManager();
    // Read only after the content was resized, since that moved the item along with the other
    // children.
    const Vector3 at = item.GetTransform().LocalPosition();
    for (int i = 0; i < count; ++i) {
        SceneObject& copy = scenes.Instantiate(item, content);
        copy.SetName("Item " + std::to_string(i));
        copy.GetTransform().SetLocalPosition(at - Vector3(0.0f, row * static_cast<float>(i), 0.0f));
        Text* label = nullptr;
        if (!_itemText.empty()) {
            label = FindChild<Text>(copy, _itemText);
        } else {
            label = copy.GetComponentInChildren<Text>(true);
        }
        if (label) {
            label->text = _options[static_cast<std::size_t>(i)].text;
        }
        Toggle& toggle = *copy.GetComponent<Toggle>();
        // Set silently, so that merely opening the list does not count as a choice.
        toggle.SetIsOnWithoutNotify(i == _value);
        // The new state is ignored on purpose: clicking the option already chosen may switch its
        // toggle off, and that too must close the list.
        toggle.onValueChanged.Add([self = Ref<Dropdown>(this), i](bool) {
            if (Dropdown* dropdown = self.Get()) {
                dropdown->Pick(i);
            }
        });
        copy.SetActive(true);
    }
    return true;
}

void Dropdown::MakeBlocker()
{
    Canvas* own = GetSceneObject().GetComponentInParent<Canvas>();
    Canvas* root = own ? own->RootCanvas() : nullptr;
    const RectTransform* area = root ? root->GetComponent<RectTransform>() : nullptr;
    if (!area) {
        return; // not on a canvas: nothing outside the list takes the pointer anyway
    }
    SceneObject& blocker = root->GetSceneObject().CreateChild("Blocker");
    blocker.AddComponent<RectTransform>().sizeDelta = area->sizeDelta;
    RectAnchors& anchors = blocker.AddComponent<RectAnchors>();
    anchors.min = {0.0f, 0.0f};
    anchors.max = {1.0f, 1.0f};
    Canvas& canvas = blocker.AddComponent<Canvas>();
    canvas.overrideSorting = true;
    // One below the list: clicks on items reach the list, and clicks elsewhere land here rather
    // than on lower canvases.
    canvas.sortingOrder = LIST_SORTING_ORDER - 1;
    blocker.AddComponent<GraphicRaycaster>();
    // Fully transparent, but a graphic is needed for the raycaster to have something to hit.
    blocker.AddComponent<Image>().color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    // The blocker hangs from the root canvas, not from the dropdown, so it holds a Ref and does
    // nothing once the dropdown is gone.
    blocker.AddComponent<Button>().onClick.Add([self = Ref<Dropdown>(this)] {
        if (Dropdown* dropdown = self.Get()) {
            dropdown->Hide();
        }
    });
    _blocker = Ref<SceneObject>(&blocker);
}

void Dropdown::Pick(int index)
{
    // The options can change while the list is open, as its items are not rebuilt; an index that
    // no longer exists just closes it.
    if (index >= 0 && index < static_cast<int>(_options.size())) {
        Set(index, true);
    }
    Hide();
}

void Dropdown::Hide()
{
    SceneManager* scenes = GetSceneManager();
    for (Ref<SceneObject>* part : {&_list, &_blocker}) {
        if (SceneObject* object = part->Get(); object && scenes) {
            scenes->Destroy(*object);
        }
        // Reset even when nothing was destroyed, so that Show can open a new list.
        part->Reset();
    }
}

void Dropdown::OnPointerClick(PointerEventData& data)
{
    if (!_list) {
        Show();
        return;
    }
    // A click on the open list that no item took (its frame, a gap) leaves it open.
    if (data.rawPointerPress && data.rawPointerPress->GetTransform().IsChildOf(_list->GetTransform())) {
        return;
    }
    Hide();
}

void Dropdown::OnDisable()
{
    // The blocker is not below this object, so it would stay behind and go on catching clicks if
    // it were not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    // A clone's references must lead to its own caption and template. _itemText is a plain path
    // looked up in each item, so it needs no remapping.
    _caption.Remap(map);
    _template.Remap(map);
}

void Dropdown::ReadFields(const FieldReader& fields)
{
    ReadSelectableFields(fields);
    if (fields.Has("options")) {
        _options.clear();
        for (const std::string& text : fields.Strings("options")) {
            _options.push_back({text, nullptr});
        }
    }
    // Read after the options because their count bounds it: 7 with three options becomes 2. No
    // event is raised.
    _value = std::clamp(fields.Int("value", _value), 0, std::max(0, static_cast<int>(_options.size()) - 1));
    if (fields.Has("captionText")) {
        _caption.SetPath(fields.String("captionText"));
    }
    if (fields.Has("template")) {
        _template.SetPath(fields.String("template"));
    }
    _itemText = fields.String("itemText", _itemText);
}

} // namespace Engine
