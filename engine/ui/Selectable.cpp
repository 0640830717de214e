/*
 * Keeps the pointer state of clickable controls, shows it on a target graphic, and builds buttons,
 * toggles and toggle groups on top. Pointer handlers only set flags; CurrentState derives the
 * state from them, and ApplyState turns it into a tint or a sprite. A tint fade is begun by
 * TintTo, handed to UiSystem and moved on by calls to Fade. Toggles join their group in OnEnable
 * and leave it in OnDisable, and the group switches the others off when one goes on.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace Engine {

// Pointer flags and fade progress are left out, so a copy does not take over the hover, press or
// half-finished fade of its source.
Selectable::Selectable(const Selectable& other)
    : Component(other), IPointerEnterHandler(other), IPointerExitHandler(other), IPointerDownHandler(other),
      IPointerUpHandler(other), transition(other.transition), colors(other.colors), _interactable(other._interactable),
      _targetGraphic(other._targetGraphic), _highlighted(other._highlighted), _pressed(other._pressed),
      _selected(other._selected), _disabled(other._disabled)
{
}

void Selectable::SetInteractable(bool interactable)
{
    _interactable = interactable;
    RefreshState();
}

bool Selectable::IsInteractable() const
{
    // The control's own flag is not enough: it must also be active and enabled, and the groups
    // above it must allow interaction.
    return _interactable && IsActiveAndEnabled() && _groupsAbove.AllowInteraction(GetSceneObject());
}

SpriteState Selectable::GetSpriteState() const
{
    return {_highlighted.Get(*this), _pressed.Get(*this), _selected.Get(*this), _disabled.Get(*this)};
}

SelectionState Selectable::CurrentState() const
{
    // The order decides which state wins: Disabled hides hover and press. Pressed needs the
    // pointer held and inside, so sliding off while holding shows Normal and sliding back shows
    // Pressed again.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (_pointerDown && _pointerInside) {
        return SelectionState::Pressed;
    }
    if (_pointerInside) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::RefreshState() { ApplyState(false); }

// `instant` matters only for tints, since a sprite swap has no fade. With Transition::None the
// graphic is left alone.
void Selectable::ApplyState(bool instant)
{
    if (transition == Transition::ColorTint) {
        TintTo(instant);
    } else if (transition == Transition::SpriteSwap) {
        SwapSprite();
    }
}

void Selectable::TintTo(bool instant)
{
    Graphic* target = TargetGraphic();
    if (!target) {
        return;
    }
    Color to = colors.normalColor;
    switch (CurrentState()) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted: to = colors.highlightedColor; break;
    case SelectionState::Pressed: to = colors.pressedColor; break;
    case SelectionState::Disabled: to = colors.disabledColor; break;
    }
    const float k = colors.colorMultiplier;
    // The multiplier scales alpha as well: with 2, an alpha of 0.5 becomes 1.
    to = {to.r * k, to.g * k, to.b * k, to.a * k};
    if (instant || colors.fadeDuration <= 0.0f) {
        target->SetTintColor(to);
        _fadeTo = to;
        _fading = false;
        return;
    }
    // Already there or on the way, so nothing restarts; otherwise each repeated refresh would set
    // _faded back to zero and hold up the fade. The current tint is compared too, in case it was
    // changed elsewhere after the fade ended.
    if (to == _fadeTo && (_fading || target->TintColor() == to)) {
        return;
    }
    UiSystem* ui = GetModule<UiSystem>();
    if (!ui) {
        // Nothing would move the fade on.
        target->SetTintColor(to);
        _fadeTo = to;
        _fading = false;
        return;
    }
    // Starting from the tint now shown, not from the old state's colour, lets a fade that is
    // interrupted halfway turn to its new target without a jump.
    _fadeFrom = target->TintColor();
    _fadeTo = to;
    _faded = 0.0f;
    // A running fade was already handed to UiSystem, so it is only given a new target and not
    // started a second time.
    if (!_fading) {
        ui->StartFade(*this);
    }
    _fading = true;
}

// Advances the fade and returns whether it needs more steps. With a fadeDuration of 0.1, a first
// step of 0.05 gives t = 0.5 and true, and a second gives t = 1 and false. A fade stopped
// meanwhile, or one without a graphic, returns false and changes no tint.
bool Selectable::Fade(float seconds)
{
    Graphic* target = TargetGraphic();
    if (!_fading || !target) {
        _fading = false;
        return false;
    }
    _faded += seconds;
    const float t = std::clamp(_faded / colors.fadeDuration, 0.0f, 1.0f);
    target->SetTintColor(Color::Lerp(_fadeFrom, _fadeTo, t));
    _fading = t < 1.0f;
    return _fading;
}

void Selectable::SwapSprite()
{
    // With no sprite to swap in, every state shows the image's own sprite: no state to work out.
    const bool nothingToSwap = _highlighted.IsEmpty() && _pressed.IsEmpty() && _disabled.IsEmpty();
    Graphic* target = TargetGraphic();
    Image* image = target ? target->As<Image>() : nullptr;
    if (!image) {
        return;
    }
    SpritePtr shown;
    // The selected sprite does not count here, because no case in the switch below shows it.
    if (nothingToSwap) {
        image->SetOverrideSprite(shown);
        return;
    }
    switch (CurrentState()) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted: shown = _highlighted.Get(*this); break;
    case SelectionState::Pressed: shown = _pressed.Get(*this); break;
    case SelectionState::Disabled: shown = _disabled.Get(*this); break;
    }
    image->SetOverrideSprite(shown);
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    _pointerInside = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    _pointerInside = false;
    RefreshState();
}

void Selectable::OnPointerDown(PointerEventData&)
{
    // A press that begins while the control is not interactable is not remembered, so it does not
    // turn into Pressed if the control is enabled during the hold.
    if (IsInteractable()) {
        _pointerDown = true;
    }
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&)
{
    // Cleared whether or not the control is interactable, so a press cannot outlast the release
    // when the control was disabled in between.
    _pointerDown = false;
    RefreshState();
}

// Applied at once, so a control that appears shows its state's colour without fading in from the
// white that OnDisable leaves.
void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable()
{
    // Forgotten here, or a control switched off under the pointer could come back looking hovered
    // or pressed.
    _pointerInside = false;
    _pointerDown = false;
    // A selectable switched off leaves its graphic untinted.
    if (transition == Transition::ColorTint) {
        if (Graphic* target = TargetGraphic()) {
            target->SetTintColor(Color::White());
        }
        // The fade target must match the white just set, since TintTo compares against it later,
        // and a cleared _fading makes the next Fade call stop. Returning early keeps RefreshState
        // from tinting the graphic again.
        _fadeTo = Color::White();
        _fading = false;
        return;
    }
    RefreshState();
}

void Selectable::RemapReferences(const CloneMap& map)
{
    _targetGraphic.Remap(map);
}

void Selectable::ReadSelectableFields(const FieldReader& fields)
{
    // Written directly, without SetInteractable, so reading fields does not touch the graphic; the
    // next ApplyState shows the result.
    _interactable = fields.Bool("interactable", _interactable);
    static constexpr std::pair<const char*, Transition> TRANSITIONS[] = {
        {"None", Transition::None}, {"ColorTint", Transition::ColorTint}, {"SpriteSwap", Transition::SpriteSwap}};
    ReadEnumField(fields, "transition", TRANSITIONS, transition);
    if (fields.Has("targetGraphic")) {
        _targetGraphic.SetPath(fields.String("targetGraphic"));
    }
    colors.normalColor = fields.Colour("normalColor", colors.normalColor);
    colors.highlightedColor = fields.Colour("highlightedColor", colors.highlightedColor);
    colors.pressedColor = fields.Colour("pressedColor", colors.pressedColor);
    colors.disabledColor = fields.Colour("disabledColor", colors.disabledColor);
    colors.colorMultiplier = fields.Float("colorMultiplier", colors.colorMultiplier);
    colors.fadeDuration = fields.Float("fadeDuration", colors.fadeDuration);
    const std::pair<const char*, SpriteSlot*> slots[] = {
        {"highlightedSprite", &_highlighted}, {"pressedSprite", &_pressed},
        {"selectedSprite", &_selected},       {"disabledSprite", &_disabled},
    };
    for (const auto& [name, slot] : slots) {
        // A field that is absent leaves its slot's present sprite name alone.
        if (fields.Has(name)) {
            slot->SetName(fields.String(name));
        }
    }
}

void Button::OnPointerClick(PointerEventData&)
{
    if (IsInteractable()) {
        onClick.Raise();
    }
}

void Button::ReadFields(const FieldReader& fields)
{
    ReadSelectableFields(fields);
}

void Toggle::SetIsOn(bool on)
{
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    Set(on, false);
}

// Shared path of both setters; setting the present value does nothing and raises nothing. _isOn
// changes first and the group follows, so when this toggle's listeners run, the others in its
// group are already off. Only switching on tells the group, which keeps the toggles from notifying
// each other endlessly.
void Toggle::Set(bool on, bool notify)
{
    if (_isOn == on) {
        return;
    }
    _isOn = on;
    ShowCheck();
    if (on) {
        if (ToggleGroup* group = _registeredIn.Get()) {
            group->NotifyToggleOn(*this);
        }
    }
    if (notify) {
        onValueChanged.Raise(on);
    }
}

void Toggle::ShowCheck()
{
    if (Graphic* check = CheckGraphic()) {
        check->SetCrossFadeAlpha(_isOn ? 1.0f : 0.0f);
    }
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (!IsInteractable()) {
        return;
    }
    ToggleGroup* group = _registeredIn.Get();
    // A click cannot switch off the toggle that is on when its group wants one kept on. This holds
    // for clicks only: SetIsOn(false) makes no such check.
    if (_isOn && group && !group->allowSwitchOff) {
        return;
    }
    SetIsOn(!_isOn);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* group = Group(); group && !_registeredIn) {
        group->Register(*this);
        // Remembers the group actually joined, so that OnDisable leaves that one even if _group
        // has since come to point elsewhere.
        _registeredIn = Ref<ToggleGroup>(group);
        // A toggle that arrives switched on turns off those registered before it: if two start on,
        // the one enabled later stays on.
        if (_isOn) {
            group->NotifyToggleOn(*this);
        }
    }
    ShowCheck();
}

void Toggle::OnDisable()
{
    if (ToggleGroup* group = _registeredIn.Get()) {
        group->Unregister(*this);
    }
    _registeredIn.Reset();
    Selectable::OnDisable();
}

void Toggle::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    _group.Remap(map);
    _graphic.Remap(map);
    // Without this, a copied registration would make OnEnable skip joining the group that _group
    // now names.
    _registeredIn.Reset();
}

void Toggle::ReadFields(const FieldReader& fields)
{
    ReadSelectableFields(fields);
    // Set without an event or a word to the group; OnEnable later brings the check mark and the
    // group in line.
    _isOn = fields.Bool("isOn", _isOn);
    if (fields.Has("group")) {
        _group.SetPath(fields.String("group"));
    }
    if (fields.Has("graphic")) {
        _graphic.SetPath(fields.String("graphic"));
    }
}

void ToggleGroup::Register(Toggle& toggle)
{
    // References to destroyed toggles are dropped on the way, and a toggle already listed is not
    // added twice.
    std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(_toggles.begin(), _toggles.end(), [&](const Ref<Toggle>& t) { return t.Get() == &toggle; })) {
        _toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const
{
    // Builds a new list, so NotifyToggleOn can walk it while a listener registers or unregisters
    // toggles in _toggles.
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : _toggles) {
        if (Toggle* toggle = t.Get()) {
            out.push_back(toggle);
        }
    }
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle)
{
    for (Toggle* other : Toggles()) {
        if (other != &toggle) {
            // Uses the notifying setter, so each toggle that was on raises its own onValueChanged,
            // even when the new one was set without notification.
            other->SetIsOn(false);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles()) {
        if (t->IsOn()) {
            out.push_back(t);
        }
    }
    return out;
}

void ToggleGroup::Start()
{
    const std::vector<Toggle*> toggles = Toggles();
    // When one toggle must stay on and none is, the first registered is switched on, with its
    // event. A group still empty at this point is left as it is.
    if (!allowSwitchOff && !toggles.empty() && !AnyTogglesOn()) {
        toggles.front()->SetIsOn(true);
    }
}

void ToggleGroup::ReadFields(const FieldReader& fields)
{
    allowSwitchOff = fields.Bool("allowSwitchOff", allowSwitchOff);
}

} // namespace Engine
