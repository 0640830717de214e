/*
 * Edits, filters and shows the text of an entry box. Typing, Backspace and SetText all end in
 * Change, which cuts the text to the limit, stores it, refreshes the label and placeholder and
 * then raises onValueChanged. Focus is a flag set by a click or selection and cleared by EndEdit,
 * which raises onEndEdit. Reading the fields stores the text silently, and enabling the box shows
 * it.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/Fields.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Engine {

namespace {

// The cast matters: a byte above 127 may be a negative char, which std::isdigit must not be given.
bool IsAsciiDigit(std::string_view c) { return c.size() == 1 && std::isdigit(static_cast<unsigned char>(c[0])); }
bool IsAsciiLetter(std::string_view c) { return c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])); }
// Letters beyond ASCII (any multi-byte character) count as letters for names.
bool IsLetter(std::string_view c) { return IsAsciiLetter(c) || c.size() > 1; }

} // namespace

bool InputField::Accepts(std::string_view current, std::string_view c) const
{
    // Line breaks are refused whatever the content type, Standard included.
    if (c.empty() || c == "\n" || c == "\r") {
        return false;
    }
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
        return true;
    case ContentType::Pin:
        return IsAsciiDigit(c);
    case ContentType::IntegerNumber:
        // A minus is taken only as the first character: "-" then "5" gives "-5", while "5" then
        // "-" stays "5".
        return IsAsciiDigit(c) || (c == "-" && current.empty());
    case ContentType::DecimalNumber:
        return IsAsciiDigit(c) || (c == "-" && current.empty()) ||
               (c == "." && current.find('.') == std::string_view::npos);
    case ContentType::Alphanumeric:
        return IsAsciiDigit(c) || IsAsciiLetter(c);
    case ContentType::Name:
        return IsLetter(c) || c == " " || c == "'" || c == "-";
    case ContentType::EmailAddress:
        return IsAsciiDigit(c) || IsAsciiLetter(c) ||
               (c.size() == 1 && std::strchr("!#$%&'*+-/=?^_`{|}~.@", c[0]) != nullptr);
    }
    return false;
}

// Bypasses Accepts, so code can put letters into a number field; only the limit applies.
void InputField::SetText(std::string text)
{
    Change(std::move(text), true);
}

void InputField::Change(std::string text, bool notify)
{
    // Cut before the comparison, so a difference past the limit is no change: with limit 3 and
    // "abc" stored, "abcd" raises nothing.
    if (characterLimit > 0 && Utf8::Length(text) > static_cast<std::size_t>(characterLimit)) {
        text = Utf8::Left(text, static_cast<std::size_t>(characterLimit));
    }
    if (text == _text) {
        Show();
        return;
    }
    _text = std::move(text);
    // Shown before the event, so listeners find the label already matching the text.
    Show();
    if (notify) {
        onValueChanged.Raise(_text);
    }
}

void InputField::Show()
{
    if (Text* shown = TextComponent()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin) {
            // One star per character, not per byte.
            shown->text = std::string(Utf8::Length(_text), '*');
        } else {
            shown->text = _text;
        }
    }
    if (Graphic* placeholder = Placeholder()) {
        placeholder->SetEnabled(_text.empty());
    }
}

void InputField::Type(std::string_view typed)
{
    if (!IsInteractable() || readOnly) {
        return;
    }
    // Built on a copy, so Accepts sees the characters taken so far and one event covers the whole
    // input: "1.2.3" typed into an empty DecimalNumber field gives "1.23".
    std::string text = _text;
    for (const std::string& c : Utf8::Characters(typed)) {
        if (characterLimit > 0 && Utf8::Length(text) >= static_cast<std::size_t>(characterLimit)) {
            break;
        }
        // A refused character is skipped and uses up none of the limit: a Pin of 4 given "12a34"
        // becomes "1234".
        if (Accepts(text, c)) {
            text += c;
        }
    }
    Change(std::move(text), true);
}

void InputField::Backspace()
{
    if (!IsInteractable() || readOnly || _text.empty()) {
        return;
    }
    std::string text = _text;
    Utf8::PopBack(text);
    Change(std::move(text), true);
}

void InputField::EndEdit()
{
    if (!_focused) {
        return;
    }
    // Dropped before the event, so ending the edit again, from a listener or by the deselection
    // after Return, raises nothing more.
    _focused = false;
    onEndEdit.Raise(_text);
}

void InputField::OnPointerClick(PointerEventData&)
{
    if (IsInteractable()) {
        _focused = true;
    }
}

void InputField::OnSelect()
{
    if (IsInteractable()) {
        _focused = true;
    }
}

void InputField::OnDeselect()
{
    EndEdit();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    Show();
}

void InputField::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    _textComponent.Remap(map);
    _placeholder.Remap(map);
}

void InputField::ReadFields(const FieldReader& fields)
{
    ReadSelectableFields(fields);
    static constexpr std::pair<const char*, ContentType> TYPES[] = {
        {"Standard", ContentType::Standard},         {"Autocorrected", ContentType::Autocorrected},
        {"IntegerNumber", ContentType::IntegerNumber}, {"DecimalNumber", ContentType::DecimalNumber},
        {"Alphanumeric", ContentType::Alphanumeric}, {"Name", ContentType::Name},
        {"EmailAddress", ContentType::EmailAddress}, {"Password", ContentType::Password},
        {"Pin", ContentType::Pin},
    };
    ReadEnumField(fields, "contentType", TYPES, contentType);
    // A negative limit becomes 0, which means no limit.
    characterLimit = std::max(0, fields.Int("characterLimit", characterLimit));
    readOnly = fields.Bool("readOnly", readOnly);
    _text = fields.String("text", _text);
    if (fields.Has("textComponent")) {
        _textComponent.SetPath(fields.String("textComponent"));
    }
    if (fields.Has("placeholder")) {
        _placeholder.SetPath(fields.String("placeholder"));
    }
}

} // namespace Engine
