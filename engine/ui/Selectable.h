#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Fwd.h"
#include "engine/ui/Support.h"

#include <vector>

namespace Engine {

enum class Transition { None, ColorTint, SpriteSwap };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The pictures a sprite-swap selectable shows in its states; a missing one leaves the
// target image's own sprite showing.
struct SpriteState {
    SpritePtr highlightedSprite;
    SpritePtr pressedSprite;
    SpritePtr selectedSprite;
    SpritePtr disabledSprite;
};

// The colours a colour-tint selectable multiplies into its target graphic's in its states (each
// times `colorMultiplier`), faded to over `fadeDuration` seconds as the state changes.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

// Base of the widgets that take input. It is interactable when its own flag is on and no
// canvas group above switches interaction off. Its state follows the pointer (highlighted
// while over it, pressed while held) and shows on its target graphic: with ColorTint (the
// default) as the state's colour multiplied into the graphic's, with SpriteSwap as the state's
// sprite on the target image.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    Selectable() = default;
    Selectable(const Selectable& other);

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Own flag, canvas groups, and active and enabled.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic whose sprite the states swap (by default an Image on the own object).
    Graphic* TargetGraphic() const { return _targetGraphic.Get(*this); }
    SpriteState GetSpriteState() const;

    SelectionState CurrentState() const;
    // Applies the current state to the target graphic (the dispatch does this as the pointer
    // moves, the UI module as canvas groups above change). A tint fades to the state's colour.
    void RefreshState();
    // Moves a running tint fade on by `seconds` (the UI module does, each frame); false once it
    // has ended.
    bool Fade(float seconds);

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

protected:
    // Fields: interactable, transition ("None", "ColorTint", "SpriteSwap"), targetGraphic
    // (path), normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier,
    // fadeDuration, highlightedSprite, pressedSprite, selectedSprite, disabledSprite.
    void ReadSelectableFields(const FieldReader& fields);

private:
    void ApplyState(bool instant);
    void SwapSprite();
    // Starts the target graphic's tint towards the current state's colour (at once where
    // `instant` or the fade takes no time).
    void TintTo(bool instant);

    bool _interactable = true;
    GroupsAbove _groupsAbove;
    bool _pointerInside = false;
    bool _pointerDown = false;
    PathRef<Graphic> _targetGraphic{true};
    SpriteSlot _highlighted;
    SpriteSlot _pressed;
    SpriteSlot _selected;
    SpriteSlot _disabled;
    // The tint's fade: from and to, and how far it has gone.
    Color _fadeFrom = Color::White();
    Color _fadeTo = Color::White();
    float _faded = 0.0f;
    bool _fading = false;
};

// Raises onClick when clicked while interactable.
class Button : public Extends<Button, Selectable>, public IPointerClickHandler {
public:
    WidgetEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Fields: as Selectable.
    void ReadFields(const FieldReader& fields) override;
};

// An on/off switch. In a group, turning one on turns the others off, and unless the group
// allows it the one that is on cannot be clicked off.
class Toggle : public Extends<Toggle, Selectable>, public IPointerClickHandler {
public:
    WidgetEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* Group() const { return _group.Get(*this); }
    // The check mark: shown (cross-fade alpha 1) while on, hidden (0) while off.
    Graphic* CheckGraphic() const { return _graphic.Get(*this); }

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;
    // Fields: as Selectable, isOn, group (path to a ToggleGroup), graphic (path).
    void ReadFields(const FieldReader& fields) override;

private:
    void Set(bool on, bool notify);
    void ShowCheck();

    bool _isOn = true;
    PathRef<ToggleGroup> _group;
    PathRef<Graphic> _graphic;
    Ref<ToggleGroup> _registeredIn;
};

// Keeps at most one of its toggles on.
class ToggleGroup : public ComponentBase<ToggleGroup> {
public:
    ToggleGroup() = default;
    // A copy starts without toggles; the copied toggles join it as they are enabled.
    ToggleGroup(const ToggleGroup& other) : ComponentBase(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;

    // Turns every other toggle of the group off (notifying them).
    void NotifyToggleOn(Toggle& toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Toggles in registration order.
    std::vector<Toggle*> Toggles() const;

    // Without switch-off, a group with toggles but none on turns its first one on.
    void Start() override;
    // Fields: allowSwitchOff.
    void ReadFields(const FieldReader& fields) override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    std::vector<Ref<Toggle>> _toggles;
};

} // namespace Engine
