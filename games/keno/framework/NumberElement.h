#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <string>
#include "games/keno/framework/KenoDef.h"

namespace Tarvolim::Keno {

// One keno number on screen: a board cell the player taps to pick or remove, or a drawn
// ball. Wraps an object with a toggle (the picked state), an image, a label and the children
// "Image_Light", "Image_Multiplier", "Image_BonusElement", "Image_BarClosed" and "Image_Hit".
// It holds no rules.
class NumberElement {
public:
    // A drawn ball built with a non-zero `endPosition` (its cell's world position) takes its
    // object's BallAnimationContorller, which raises OnBallInEndPositionEvent when it gets
    // there; a board cell is built with the zero position.
    NumberElement(int value, Engine::SceneObject& object, const KenoCellColors& colors,
                  Engine::Vector3 endPosition = {});
    NumberElement(const NumberElement&) = delete;
    NumberElement& operator=(const NumberElement&) = delete;

    int NumberValue() const { return _numberValue; }
    Engine::SceneObject* Object() const { return _object.Get(); }

    void SetValue(int value);
    // Writes `text` where the number is shown.
    void SetText(const std::string& text);
    void SetColor(Engine::Color color);
    // The resting look: the picked or the free colour; every mark hidden.
    void SetDefaultValue();
    // Sets the picked state; a real change raises IsChosenEvent with `playSound`.
    void SetChosen(bool arg, bool playSound);
    bool GetChosenValue() const;
    // A picked number was drawn.
    void SetWin();
    // A drawn number the player did not pick.
    void SetWinButNotCompare();
    // A hit ball has landed: its "Image_Win" shows.
    void ShowWinImage();
    void TurnOnBonusGameImage();
    void SetMutiplierImage(const Engine::Image* image);
    void TurnOffMultiplierImage();
    void TurnOnBarClosedImage();
    // Destroys the object (a drawn ball).
    void Dispose();
    // From now on the bonus star and the multiplier item sway without end while shown, and
    // the bar-closed mark comes a second late.
    void SetSway(Engine::TweenFactory* tweens) { _tweens = tweens; }

    // The cell and whether the pick sound may play; on every change of the picked state.
    Engine::Event<NumberElement&, bool> IsChosenEvent;
    // A drawn ball has reached its end position (once).
    Engine::Event<> OnBallInEndPositionEvent;
    // The ball's landing component was found and listens for its end position.
    bool WatchesLanding() const { return _landingConnection.Connected(); }

private:
    void OnToggleValueChanged(bool on);
    void ShowChild(const char* child, bool shown);
    void ShowChildLater(const char* child, bool shown, float delay);
    Engine::Transform* Part(const char* path) const;
    // Tilted and enlarged at once, then back and forth between that and the other tilt.
    Engine::Tween Sway(Engine::Transform& part);
    void KillSway();

    int _numberValue = 0;
    Engine::Ref<Engine::SceneObject> _object;
    Engine::Ref<Engine::Toggle> _isChosen;
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::Image> _lightImage;
    Engine::Ref<Engine::Image> _winImage;
    Engine::Ref<Engine::Text> _text;
    Engine::Ref<Engine::Image> _imageMultiplier;
    KenoCellColors _colors;
    bool _playSound = true;
    Engine::TweenFactory* _tweens = nullptr;
    Engine::Tween _starSequence;
    Engine::Tween _starShineSequence;
    Engine::Tween _multiplierImageSequence;
    Engine::ScopedConnection _toggleConnection;
    Engine::ScopedConnection _landingConnection;
};

} // namespace Tarvolim::Keno
