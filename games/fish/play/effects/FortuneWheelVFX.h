#pragma once

#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Fwd.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel {
class OnBehaviourHandler;
}

namespace Quastrodel::Tuzmerel::Helpers {
class AlphaColorControl;
}

namespace Quastrodel::Tuzmerel::Gameplay {

// The fortune wheel: three drums, outer first, each stopped by a tap or its countdown on the
// server's value; an arrow passes the turn inward, a number (or the last drum) shows the win,
// which is credited to the seat 1.5 s later. Its view comes from the bonus's Default effect.
class FortuneWheelBonusVFX final : public VFXBase {
public:
    static constexpr int GRAND_PRIZE = 1000;
    static constexpr float STOP_SECONDS = 6.0f;
    static constexpr float COUNTDOWN_SECONDS = 5.0f;

    // The pointer over the drums: one body per drum and a head that catches fire for the last.
    class Pointer {
    public:
        Pointer(Engine::TweenFactory& tweens, Engine::Transform& pointer);
        ~Pointer();
        Pointer(const Pointer&) = delete;
        Pointer& operator=(const Pointer&) = delete;
        void SetPointHend(bool isFire);
        void NextPoint();
        void ActivationCurrentPoint();
        // The current body plays "Select"; its next animation event runs the callback.
        void StartPointAnimations(std::function<void()> callback);
        void InvokeCallback();
        void SetShown(bool shown, bool isFast);

    private:
        void ChangePointer(Engine::SceneObject* body);

        std::vector<Engine::Ref<Engine::SceneObject>> _pointers;
        int _currentPoint = 0;
        Engine::Ref<Engine::SceneObject> _pointerHead, _pointerHeadFire;
        std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl> _alphaColorSelfObj;
        Engine::Ref<Engine::Animator> _animatorPoint;
        Engine::Ref<OnBehaviourHandler> _onBehaviourPoint;
        Engine::EventHandle _pointHandle;
        std::function<void()> _callback;
    };

    // One sector of a drum: a number, or an arrow (-1).
    class Odds {
    public:
        Odds(Engine::TweenFactory& tweens, Engine::Transform& sector);
        ~Odds();
        Odds(Odds&&) noexcept;
        Odds& operator=(Odds&&) noexcept;
        void SetText(int number);
        // With no value the sector shows nothing and stays no arrow.
        void ClearText();
        void SetActiveStatus(bool isOn, bool isFast);
        // The landing highlight.
        void Drop();
        int NumberOdds() const { return _numberOdds; }
        float SectionAngle = 0.0f;

    private:
        Engine::TweenFactory* _tweens;
        Engine::Ref<Engine::SceneObject> _self, _base, _arrow, _textOdds;
        std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl> _alphaColorOdds;
        int _numberOdds = -1;
    };

    // One drum: it turns until stopped, then a 6 s tween brings its chosen sector under the pointer.
    class Brum {
    public:
        static constexpr float _speed = 120.0f;
        static constexpr float _brakeForce = 0.03f;
        Brum(Engine::TweenFactory& tweens, Engine::IRandom& random, Engine::Transform& drum, Pointer& pointer);
        void SetMultipliers(const std::vector<int>& values);
        void SetActiveStatusOdds(bool isOn, bool isFast);
        void Update(float deltaTime);
        // A top seat's wheel is turned: each sector's angle moves by half a turn.
        void Roll();
        void RotateWheel();
        // Chooses the sector to stop on; true when it shows a number.
        bool CheckOdds(int number);
        void VictoriousSpin(bool isReversed) { _speedRotation = isReversed ? -_speed : _speed; }
        float GetSpeed();
        void StopedBrum() { _isStoped = true; }
        Engine::Event<> EndRotation;
        bool winDemonstration = false;

        Engine::Transform* Transform() const;
        bool IsRotating() const { return _rotation.IsActive(); }

    private:
        void Turn(float degrees) const;

        Engine::TweenFactory& _tweens;
        Engine::IRandom& _random;
        Engine::Ref<Engine::SceneObject> _self;
        Pointer& _pointer;
        std::vector<Odds> _odds;
        std::vector<Odds*> _oddsArrow;
        Odds* _select = nullptr;
        float _speedRotation = _speed;
        bool _isStoped = false;
        Engine::Tween _rotation;
    };

    // `fishPosition`: where the wheel appears; `multipliers`: one value list per drum, outer first.
    FortuneWheelBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                         Engine::Vector3 fishPosition, Player* player,
                         const std::vector<std::vector<int>>& multipliers);
    ~FortuneWheelBonusVFX() override;
    void Update() override;
    void Dispose(bool force) override;

    void RollOver();
    void SetWinResult(int number, double totalWin);
    void StopSpinning();
    bool IsDrumSlows() const { return _isDrumSlows; }

private:
    void SetPreShootingStatus(bool on);
    void StartWheel();
    void StartBrum();
    void NextBrrum();
    void StopBrum();
    void Win();
    void ShowWin();
    void EndBonus();
    void MoveSecqence(Engine::Transform& object, Engine::Vector3 target, float time, std::function<void()> action);
    void StopTweens() override;
    void Subscribe(OnBehaviourHandler* handler, std::function<void()> action);
    void IngotEvent();

    std::unique_ptr<Engine::TweenGroup> _tweens;
    std::unique_ptr<Pointer> _pointer;
    std::vector<std::unique_ptr<Brum>> _brum;
    int _currentBrum = 0;
    int _winNamber = 0;
    double _totalWin = 0.0;
    Player* _player;
    bool _isDrumSlows = true;
    bool _isBrumUpdate = false;
    bool _isGainIsAchieved = false;
    bool _isTotalWinRot = false;
    bool _isTimer = false;
    bool _isStartTimer = false;
    float _timeActivationTimer = 1.0f;
    float _timerToStopRoll = 0.0f;
    bool _moved = false;
    bool _started = false;
    bool _winShown = false;
    int _ingotEvents = -1;
    Engine::Tween _sequenceSound, _sequenceMove;
    Engine::EventHandle _endRotationHandle;
    std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl> _alphaColorIngot, _alphaColorSelf;
    std::vector<std::pair<Engine::Ref<OnBehaviourHandler>, Engine::EventHandle>> _handles;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
