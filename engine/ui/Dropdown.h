#pragma once

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace Engine {

// A closed list of options showing the chosen one in its caption. Clicking opens the list and
// clicking again closes it; the open list is not drawn (engine/ui/testing/DropdownList.h reads
// it and picks from it).
class Dropdown : public Extends<Dropdown, Selectable>, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        SpritePtr image;
    };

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

    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& data) override;
    void RemapReferences(const CloneMap& map) override;
    // Fields: as Selectable, options (texts), value, captionText (path).
    void ReadFields(const FieldReader& fields) override;

private:
    friend struct DropdownTestAccess;

    // Clamped to the options; raises onValueChanged, where `notify`, when it changes.
    void Set(int value, bool notify);

    std::vector<OptionData> _options;
    int _value = 0;
    bool _expanded = false;
    PathRef<Text> _caption;
};

} // namespace Engine
