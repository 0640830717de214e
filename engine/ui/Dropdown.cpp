#include "engine/ui/Dropdown.h"

#include "engine/scene/Fields.h"

#include <algorithm>

namespace Engine {

void Dropdown::SetValueWithoutNotify(int value)
{
    Set(value, false);
}

void Dropdown::Set(int value, bool notify)
{
    const int last = static_cast<int>(_options.size()) - 1;
    value = std::clamp(value, 0, std::max(0, last));
    if (value == _value) {
        RefreshShownValue();
        return;
    }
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
        const bool has = _value >= 0 && _value < static_cast<int>(_options.size());
        caption->text = has ? _options[static_cast<std::size_t>(_value)].text : std::string();
    }
}

void Dropdown::Show()
{
    if (IsInteractable() && !_options.empty()) {
        _expanded = true;
    }
}

void Dropdown::Hide()
{
    _expanded = false;
}

void Dropdown::OnPointerClick(PointerEventData&)
{
    if (_expanded) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    _caption.Remap(map);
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
    _value = std::clamp(fields.Int("value", _value), 0, std::max(0, static_cast<int>(_options.size()) - 1));
    if (fields.Has("captionText")) {
        _caption.SetPath(fields.String("captionText"));
    }
}

} // namespace Engine
