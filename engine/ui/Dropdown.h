#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace Engine {

// A closed list of options showing the chosen one in its caption. A click while it is
// interactable and has options opens the list: a copy of its template (an inactive child) laid
// beside it, with one item per option cloned from the template's item (its first Toggle), each
// labelled with its option's text and switched on for the chosen one. The list draws and takes
// the pointer above everything else (a canvas of its own at LIST_SORTING_ORDER), with a
// full-screen blocker right under it. A click on an item picks its option and closes the list;
// a click anywhere else (the blocker, the dropdown itself included) closes it unchanged. A closed
// list is destroyed with its items; one closes as the dropdown is switched off.
class Dropdown : public Extends<Dropdown, Selectable>, public IPointerClickHandler {
public:
    static constexpr int LIST_SORTING_ORDER = 30000;

    struct OptionData {
        std::string text;
        SpritePtr image;
    };

    Dropdown() = default;
    // A copy starts closed.
    Dropdown(const Dropdown& other);

    // Raised when a pick from the open list changes the value.
    WidgetEvent<int> onValueChanged;

    int Value() const { return _value; }
    // Clamped to the options; raises nothing.
    void SetValueWithoutNotify(int value);
    const std::vector<OptionData>& Options() const { return _options; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    // Removes every option; the value returns to 0 and the caption empties.
    void ClearOptions();
    // Writes the chosen option's text into the caption.
    void RefreshShownValue();
    Text* CaptionText() const { return _caption.Get(*this); }

    // Opens the list (as a click does); nothing when it is open, not interactable or has no
    // options, or its template has no item (logged).
    void Show();
    // Closes the list without a change.
    void Hide();

    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;
    // Fields: as Selectable, options (texts), value, captionText (path), template (path to the
    // inactive list: its item is its first Toggle, below a content object that a ScrollRect on
    // the template may scroll), itemText (path below the item to its label; the item's first
    // Text where none is given).
    void ReadFields(const FieldReader& fields) override;

private:
    // Clamped to the options; raises onValueChanged, where `notify`, when it changes.
    void Set(int value, bool notify);
    // A click on item `index` of the open list.
    void Pick(int index);
    // Fills the copied template `list` with the items; false when it has no item.
    bool FillList(SceneObject& list);
    void MakeBlocker();

    std::vector<OptionData> _options;
    int _value = 0;
    PathRef<Text> _caption;
    PathRef<RectTransform> _template;
    std::string _itemText;
    Ref<SceneObject> _list;
    Ref<SceneObject> _blocker;
};

} // namespace Engine
