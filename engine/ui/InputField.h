#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace Engine {

enum class ContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
};

// A text entry box. It shows its text in its text component (masked with '*' for Password
// and Pin) and its placeholder graphic only while the text is empty. Typed characters pass
// the content type's filter and the character limit (0: none; counted in characters).
// Clicking it selects it; while selected, text typed on the keyboard goes into it, Backspace
// deletes and Return ends the edit. onValueChanged follows every change of the text,
// onEndEdit fires when the edit ends (Return, or the selection moving away).
class InputField : public Extends<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    WidgetEvent<const std::string&> onValueChanged;
    WidgetEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return _text; }
    // Sets the text as it is (cut to the character limit); raises onValueChanged when it changes.
    void SetText(std::string text);

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    bool readOnly = false;

    Text* TextComponent() const { return _textComponent.Get(*this); }
    // The hint shown while empty; its colour can be changed like any graphic's.
    Graphic* Placeholder() const { return _placeholder.Get(*this); }

    bool IsFocused() const { return _focused; }
    // Typing as the keyboard would: each character is filtered, then the limit applies.
    // Ignored unless interactable and not read-only.
    void Type(std::string_view typed);
    void Backspace();
    // Ends the edit: raises onEndEdit with the text and drops the focus.
    void EndEdit();
    // Whether the content type accepts `c` (one UTF-8 character) at the end of `current`.
    bool Accepts(std::string_view current, std::string_view c) const;

    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnEnable() override;
    void RemapReferences(const CloneMap& map) override;
    // Fields: as Selectable, text, contentType (the enum's names), characterLimit, readOnly,
    // textComponent (path), placeholder (path).
    void ReadFields(const FieldReader& fields) override;

private:
    void Change(std::string text, bool notify);
    void Show();

    std::string _text;
    bool _focused = false;
    PathRef<Text> _textComponent;
    PathRef<Graphic> _placeholder;
};

} // namespace Engine
