/*
 * Shows one number by switching the colours, sprites and children of a scene object. The toggle
 * alone holds the picked state, and its change handler recolours the cell and raises
 * IsChosenEvent, for a tap and for SetChosen alike. _colors.onText chooses between two looks:
 * colour on the label with a separate win image, or colour on the cell image and its light. Parts
 * that the object lacks are skipped. Once SetSway has given a tween factory, bonus marks come with
 * delays and sway; without it they switch at once.
 */
#include "games/keno/framework/NumberElement.h"

#include "games/keno/framework/BallAnimationContorller.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

#include <string>
#include <utility>

namespace Tarvolim::Keno {

namespace {

// Gives null both when the child is missing and when it lacks the component, so callers need a
// single test.
template <class T>
T* ChildComponent(Engine::SceneObject& object, const char* child)
{
    Engine::Transform* found = object.GetTransform().Find(child);
    return found ? found->GetSceneObject().GetComponent<T>() : nullptr;
}

// How far left of the cell's centre a multiplier item sits, by its sprite; others sit at the
// centre.
float MultiplierOffset(const std::string& sprite)
{
    // Names must match exactly. The values are distances to the left, which SetMutiplierImage
    // negates: "rum_off" gives 11.5 and ends at x = -11.5.
    static constexpr std::pair<const char*, float> OFFSETS[] = {
        {"coctail3_off", 12.0f}, {"rum_off", 11.5f}, {"fridge_off", 4.8f}, {"glasses_off", 4.8f}, {"shell_off", 15.0f}};
    for (const auto& [name, offset] : OFFSETS) {
        if (sprite == name) return offset;
    }
    return 0.0f;
}

} // namespace

NumberElement::NumberElement(int value, Engine::SceneObject& object, const KenoCellColors& colors,
                             Engine::Vector3 endPosition)
    : _object(&object), _colors(colors)
{
    _isChosen = Engine::Ref<Engine::Toggle>(object.GetComponent<Engine::Toggle>());
    if (Engine::Toggle* toggle = _isChosen.Get()) {
        // Cleared without notice and before the handler is connected, so building a cell raises no
        // IsChosenEvent.
        toggle->SetIsOnWithoutNotify(false);
        _toggleConnection = toggle->onValueChanged.Connect([this](bool on) { OnToggleValueChanged(on); });
    }
    _image = Engine::Ref<Engine::Image>(object.GetComponent<Engine::Image>());
    SetValue(value);
    _lightImage = Engine::Ref<Engine::Image>(ChildComponent<Engine::Image>(object, "Image_Light"));
    _winImage = Engine::Ref<Engine::Image>(ChildComponent<Engine::Image>(object, "Image_Win"));
    _text = Engine::Ref<Engine::Text>(object.GetComponentInChildren<Engine::Text>(true));
    _imageMultiplier = Engine::Ref<Engine::Image>(ChildComponent<Engine::Image>(object, "Image_Multiplier"));
    for (const char* child : {"Image_BonusElement", "Image_BarClosed", "Image_Hit", "Image_Multiplier"}) {
        ShowChild(child, false);
    }
    // The zero vector means "board cell", so a ball whose end position is exactly zero would not
    // be watched.
    if (endPosition != Engine::Vector3{}) {
        if (auto* landing = object.GetComponent<BallAnimationContorller>()) {
            landing->Init(endPosition);
            // Passes the landing on as this element's own event. Holding the connection is also
            // what makes WatchesLanding() true.
            _landingConnection =
                landing->OnBallInEndPositionEvent.Connect([this] { OnBallInEndPositionEvent.Raise(); });
        } else {
            Engine::Log::Error("keno: the drawn ball {} has no BallAnimationContorller to watch its landing", value);
        }
    }
    // Must come last: it reads the toggle and uses the image and text references filled in above.
    SetDefaultValue();
}

// Looks the label up afresh instead of using _text, because the constructor calls this before
// _text is assigned.
void NumberElement::SetValue(int value)
{
    _numberValue = value;
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    if (auto* label = object->GetComponentInChildren<Engine::Text>(true)) label->text = std::to_string(value);
}

// Changes the label only; NumberValue() keeps the number.
void NumberElement::SetText(const std::string& text)
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    if (auto* label = object->GetComponentInChildren<Engine::Text>(true)) label->text = text;
}

void NumberElement::SetColor(Engine::Color color)
{
    if (_colors.onText) {
        if (Engine::Text* text = _text.Get()) text->color = color;
        return;
    }
    if (Engine::Image* image = _image.Get()) image->color = color;
    if (Engine::Image* light = _lightImage.Get()) light->color = color;
}

// Clears the marks of a round but not the pick: the toggle is read, not reset, so a picked number
// returns to its picked look.
void NumberElement::SetDefaultValue()
{
    const bool picked = GetChosenValue();
    SetColor(picked ? _colors.picked : _colors.free);
    if (_colors.onText) {
        if (Engine::Image* win = _winImage.Get()) {
            win->SetEnabled(picked);
            // The image's enabled flag and its object's active flag are separate switches. SetWin
            // turns the object off, so a picked cell needs it turned on again here.
            if (picked) win->GetSceneObject().SetActive(true);
        }
        if (Engine::Text* text = _text.Get()) text->fontSize = picked ? _colors.pickedFontSize : _colors.freeFontSize;
    }
    if (Engine::Image* light = _lightImage.Get()) light->SetEnabled(false);
    for (const char* child : {"Image_BonusElement", "Image_BarClosed", "Image_Hit", "Image_Multiplier"}) {
        ShowChild(child, false);
    }
    if (_starSequence.IsActive()) _starSequence.Kill();
    // A SetChosen call without sound leaves the flag false; this lets later taps sound again.
    _playSound = true;
}

void NumberElement::SetChosen(bool arg, bool playSound)
{
    // Stored before the toggle is set, because OnToggleValueChanged reads it during that call.
    _playSound = playSound;
    if (Engine::Toggle* toggle = _isChosen.Get()) toggle->SetIsOn(arg);
    // Repeats the handler's colouring for the case where the toggle already had this value and no
    // change is reported.
    SetColor(arg ? _colors.picked : _colors.free);
}

bool NumberElement::GetChosenValue() const
{
    const Engine::Toggle* toggle = _isChosen.Get();
    return toggle && toggle->IsOn();
}

void NumberElement::OnToggleValueChanged(bool on)
{
    SetColor(on ? _colors.picked : _colors.free);
    IsChosenEvent.Raise(*this, _playSound);
}

void NumberElement::SetWin()
{
    if (_colors.onText) {
        // The landing ball shows its own highlight here.
        if (Engine::Image* win = _winImage.Get()) {
            // Enabled but with its object inactive, the highlight stays hidden until ShowWinImage
            // activates the object when the ball lands.
            win->SetEnabled(true);
            win->GetSceneObject().SetActive(false);
        }
        return;
    }
    SetColor(_colors.hit);
    if (Engine::Image* light = _lightImage.Get()) light->SetEnabled(true);
}

// Activates the object only; the image must already be enabled, as SetWin or a picked
// SetDefaultValue leaves it.
void NumberElement::ShowWinImage()
{
    if (Engine::Image* win = _winImage.Get()) win->GetSceneObject().SetActive(true);
}

void NumberElement::SetWinButNotCompare()
{
    SetColor(_colors.miss);
    if (Engine::Image* light = _lightImage.Get()) light->SetEnabled(true);
}

// The path may name a nested child, with a slash between levels. Null when the object or the child
// is not there.
Engine::Transform* NumberElement::Part(const char* path) const
{
    Engine::SceneObject* object = _object.Get();
    return object ? object->GetTransform().Find(path) : nullptr;
}

// Needs _tweens, which both callers test first. The part starts at scale 1.2 and 15 degrees,
// reaches scale 1.0 and -15 degrees after one second, and is back at the start after two. Join
// runs the turn alongside the scaling; Append would run it afterwards.
Engine::Tween NumberElement::Sway(Engine::Transform& part)
{
    part.SetLocalScale(Engine::Vector3{1.2f, 1.2f, 1.2f});
    part.SetLocalEulerAngles({15.0f, 15.0f, 15.0f});
    Engine::Tween sway = _tweens->Sequence();
    sway.Append(_tweens->DOScale(part, 1.0f, 1.0f).SetEase(Engine::Ease::Linear));
    sway.Join(_tweens->DOLocalRotate(part, {-15.0f, -15.0f, -15.0f}, 1.0f).SetEase(Engine::Ease::Linear));
    // The loop has no end of its own, so the caller must keep the returned tween in order to kill
    // it.
    sway.SetLoops(-1, Engine::LoopType::Yoyo);
    return sway;
}

void NumberElement::KillSway()
{
    for (Engine::Tween* sequence : {&_starSequence, &_starShineSequence, &_multiplierImageSequence}) {
        if (sequence->IsActive()) sequence->Kill();
    }
}

void NumberElement::TurnOnBonusGameImage()
{
    if (!_tweens) {
        ShowChild("Image_BonusElement", true);
        return;
    }
    ShowChildLater("Image_BonusElement", true, 1.0f);
    for (auto [path, sequence] : {std::pair{"Image_BonusElement/Image_Star", &_starSequence},
                                  std::pair{"Image_BonusElement/Image_ShineStar", &_starShineSequence}}) {
        // A second call would otherwise overwrite the handle of a loop still running, leaving two
        // loops moving the same part. The sway starts at once, while the parent mark appears a
        // second later.
        if (sequence->IsActive()) sequence->Kill();
        if (Engine::Transform* part = Part(path)) *sequence = Sway(*part);
    }
}

// Borrows the sprite of another image. A null image leaves everything as it was; an image without
// a sprite clears the target's and centres it.
void NumberElement::SetMutiplierImage(const Engine::Image* image)
{
    Engine::Image* target = _imageMultiplier.Get();
    if (!target || !image) return;
    const Engine::SpritePtr sprite = image->GetSprite();
    target->SetSprite(sprite);
    const float offset = sprite ? MultiplierOffset(sprite->Name()) : 0.0f;
    target->GetSceneObject().GetTransform().SetLocalPosition(Engine::Vector3{-offset, 0.0f, 0.0f});
    ShowChild("Image_Multiplier", true);
    if (_tweens) {
        if (_multiplierImageSequence.IsActive()) _multiplierImageSequence.Kill();
        _multiplierImageSequence = Sway(target->GetSceneObject().GetTransform());
    }
}

// The hit mark takes the place of the multiplier item.
void NumberElement::TurnOffMultiplierImage()
{
    ShowChild("Image_Multiplier", false);
    ShowChild("Image_Hit", true);
}

void NumberElement::TurnOnBarClosedImage()
{
    if (!_tweens) {
        ShowChild("Image_BarClosed", true);
        ShowChild("Image_Hit", false);
        return;
    }
    // The bar mark appears after one second and the hit mark goes after two, so a hit mark already
    // showing overlaps with it for a second.
    ShowChildLater("Image_BarClosed", true, 1.0f);
    ShowChildLater("Image_Hit", false, 2.0f);
}

// Needs _tweens. The sequence is not kept in a member, so KillSway does not stop it; the callback
// checks instead that the scene object is still there when the delay ends.
void NumberElement::ShowChildLater(const char* child, bool shown, float delay)
{
    Engine::Ref<Engine::SceneObject> self(_object.Get());
    Engine::Tween later = _tweens->Sequence();
    later.AppendInterval(delay);
    later.AppendCallback([this, self, child, shown] {
        if (self.Get()) ShowChild(child, shown);
    });
}

void NumberElement::Dispose()
{
    // The endless loops move children of the object, so they are stopped before it is destroyed.
    // The connections are dropped first too, so that destruction cannot reach the handlers.
    KillSway();
    _landingConnection = {};
    _toggleConnection = {};
    if (Engine::SceneObject* object = _object.Get()) Engine::Destroy(*object);
}

// A missing child is passed over in silence, which lets boards and balls with different sets of
// marks share this code.
void NumberElement::ShowChild(const char* child, bool shown)
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    if (Engine::Transform* found = object->GetTransform().Find(child)) found->GetSceneObject().SetActive(shown);
}

} // namespace Tarvolim::Keno
