#pragma once

#include "lobby/ui/UIElements.h"

#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Ondrith {

// Plays the default clip of its object's clip animation (kept when the object is created).
class AnimateWinValue final : public Engine::ComponentBase<AnimateWinValue> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.AnimateWinValue";
    void Awake() override;
    void PlayAnimation();

private:
    Engine::Animation* _animation = nullptr;
};

// Plays and stops the named clips of the wheel's outer ring.
class AnimateOutherWhell final : public Engine::ComponentBase<AnimateOutherWhell> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.AnimateOutherWhell";
    void Awake() override;
    void PlayAnimation(std::string_view name);
    void StopAnimation();

private:
    Engine::Animation* _animation = nullptr;
};

// The wheel's arrival effect, for the art to bind: logs and plays its default clip.
class AnimateWheelIncomming final : public Engine::ComponentBase<AnimateWheelIncomming> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.AnimateWheelIncomming";
    void Awake() override;
    void PlayAnimation();

private:
    Engine::Animation* _animation = nullptr;
};

namespace WheelTexts {
// The time left as "hh:mm:ss": hours of the day (whole days dropped), no sign.
std::string LeftTime(std::chrono::milliseconds left);
// The outline colour of a sector label by its position (1..24); white outside.
Engine::Color SectorColor(int position);
} // namespace WheelTexts

// The lobby page's wheel button: visible while the wheel is enabled for the player, pressable
// once the cool-down has passed, otherwise showing the time left.
class FortuneWheelPanel {
public:
    explicit FortuneWheelPanel(Engine::Transform& panel);

    void UpdateButtonVisibility(bool visible);
    void UpdateButtonState(bool available);
    // Ignored while the wheel can be turned.
    void UpdateLeftTime(std::chrono::milliseconds left);
    void PlayAnimations();

    Engine::Event<> OnSpinWheelButtonClickedEvent;

private:
    Engine::SceneObject* _selfObject;
    Engine::Button* _spinWheelButton;
    AnimateWinValue* _animateSpinButton;
    AnimateWinValue* _animateParticles;
    Engine::ParticleSystem* _particleSystem;
    Engine::SceneObject* _daylyEntryObject;
    Engine::SceneObject* _leftTimeObject;
    Engine::Text* _leftTimeText;
    bool _isActive = false;
};

// One sector label, on the wheel's disc.
class WheelElement {
public:
    // Where the label stands on the fixed ring when it is made: the winning spot.
    static constexpr Engine::Vector3 WIN_SPOT{10.0f, 600.0f, 0.0f};
    static constexpr float OUTLINE_WIDTH = 0.4f;

    WheelElement(UIManager& manager, const Engine::SceneObject& labelTemplate, Engine::Transform& parent);
    void UpdateInfo(const std::string& text, Engine::Color outline);
    Engine::Transform& Transform() const;
    const std::string& Amount() const;

private:
    Engine::SceneObject* _selfObject;
    Engine::Text* _currentValueText;
};

// The daily fortune wheel: 24 labelled sectors on a disc. A press asks the backend for the
// winning sector while the disc already turns at 10 degrees a frame; once the answer is there
// and 2 s have passed the disc slows down, overshoots the winner by eight sectors, turns back
// and rests on it; the won amount shows and Take returns to the lobby.
class FortuneWhellPopup final : public ViewBase, public IUIPopup {
public:
    static constexpr int WHEEL_SECTIONS = 24;

    using ViewBase::ViewBase;
    void Init() override;
    void Build() override;
    void Show() override;
    // The data is not used.
    void Show(const std::any& data) override;
    // Also stops the motion and puts the disc back to 0.
    void Hide() override;
    void Update() override;
    void Dispose() override {}
    void SetMainPriority() override;

    // The disc's z angle, 0 <= z < 360.
    float WheelAngle() const;

private:
    void BuildLabels();
    void UpdateLabels();
    void OnSpinButton();
    void OnWheelResultReceived(int position);
    void OnWheelResultReceivedFailed();
    void OnPersonalDataReceived();
    void ForwardStep(float deltaTime);
    void BackwardStep();
    void ShowWin();
    void Take();
    void Back();
    void TurnWheel(float degrees);
    void KillSequences();

    Engine::SceneObject* _outherWheel = nullptr;
    AnimateOutherWhell* _animateOutherWhell = nullptr;
    Engine::SceneObject* _wheel = nullptr;
    Engine::SceneObject* _glowImage = nullptr;
    Engine::SceneObject* _particalSystem = nullptr;
    Engine::ParticleSystem* _particalSystemComponent = nullptr;
    AnimateWinValue* _animateWinValue = nullptr;
    Engine::SceneObject* _particleSystemGem = nullptr;
    Engine::SceneObject* _particleSystemCoin = nullptr;
    Engine::SceneObject* _particleSystemParticle = nullptr;
    Engine::Text* _moneyText = nullptr;
    Engine::Text* _entriesText = nullptr;
    Engine::Button* _buttonSpinWheel = nullptr;
    Engine::Button* _buttonBack = nullptr;
    Engine::Button* _buttonTake = nullptr;

    const int _wheelSections = WHEEL_SECTIONS;
    const float _startSpeed = 10.0f;
    const float _minimalMoveTime = 2.0f;
    const float _moveDelta = 270.0f;
    const int _additionalPosition = 8;
    const float _speedToRight = 2.0f;

    bool _isSpinning = false;
    bool _spinsLeftEnd = false;
    float _rotationSpeed = 0.0f;
    float _currentMoveTimer = 0.0f;
    bool _resposeReceived = false;
    // A reward request of this popup has not been answered yet: answers at other times
    // (late ones after a failure) are not ours.
    bool _awaitingResult = false;
    bool _speedSlowdown = false;
    int _winPosition = 0;
    float _winValue = 0.0f;
    float _endZPosition = 0.0f;
    float _stoppedZPosition = 0.0f;
    Engine::Tween _startingSequence;
    Engine::Tween _showingSequence;
    // The pause before the backward phase, then the win display.
    Engine::Tween _motionSequence;
    // The sector labels by position - 1.
    std::vector<std::unique_ptr<WheelElement>> _wheelElements;
    std::map<int, float> _winnersValuesByWheelRotation;
};

// The amount won on the wheel. Data: the amount's text.
class FortunaWheelWinPopup final : public ViewBase, public IUIPopup {
public:
    using ViewBase::ViewBase;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void Hide() override;
    void Update() override {}
    void Dispose() override {}
    void SetMainPriority() override {}

private:
    Engine::Text* _amountText = nullptr;
};

} // namespace Tarvolim::Ondrith
