#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/Fwd.h"
#include "engine/tween/RestValues.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
class SpriteRendererBasedText;
}

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
struct VFXInfo;
}
class Player;
class VFXController;

// The object at `path` under `root`, or null (also without a root).
Engine::SceneObject* FindUnder(Engine::SceneObject* root, std::string_view path);
// Shows or hides `object` when there is one.
void ShowObject(Engine::SceneObject* object, bool shown);
// Puts a number on its plate: under the plate's text pivot, where it stands, at its own size on
// the plate as drawn, so that it grows and shrinks with the plate from then on. A plate may be
// bouncing in when its number comes (a drill shot as its banner appears): taken at its size of
// that moment, the number would stand out of the plate once the plate is whole.
void PutOnPlate(Engine::SceneObject& number, Engine::Transform& pivot);

// An effect the effect controller runs and ticks; raises VFXFinishedEvent when it ends. The
// view, when the effect has one, is a copy of its template under the parent it was given.
class VFXBase {
public:
    VFXBase() = default;
    VFXBase(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent);
    virtual ~VFXBase() { _endTween.Kill(); }
    VFXBase(const VFXBase&) = delete;
    VFXBase& operator=(const VFXBase&) = delete;

    Engine::Event<VFXBase*> VFXFinishedEvent;

    virtual void Update() {}
    // Destroys the view; the finished event is not raised.
    virtual void Dispose(bool force);
    virtual void Action() {}
    void ForceActionEnd() { ActionEnd(); }

    Engine::SceneObject* SelfObject() const { return _selfObject.Get(); }
    Engine::Transform* _Transform() const;
    // The part of the view at `path`, or null.
    Engine::SceneObject* Child(std::string_view path) const;

protected:
    void ActionEnd() { VFXFinishedEvent.Raise(this); }
    // Ends the effect at once with `force`, else `delay` seconds from now: its tweens stop,
    // its view goes and the finished event is raised, once.
    void EndAfter(bool force, float delay);
    void EndNow();
    bool Ended() const { return _ended; }
    virtual void StopTweens() {}

    VFXController* _vfxController = nullptr;
    const Data::VFXInfo* _vfxInfo = nullptr;
    Engine::Ref<Engine::SceneObject> _selfObject;

private:
    Engine::Tween _endTween;
    bool _ended = false;
};

// What a fade or a blink colours: a skeleton's colour, or a sprite renderer's.
class ColorTarget {
public:
    explicit ColorTarget(Engine::SkeletonAnimation& skeleton);
    explicit ColorTarget(Engine::SpriteRenderer& renderer);

    bool Valid() const;
    Engine::Color Get() const;
    void Set(Engine::Color color) const;
    const void* Address() const { return _address; }

private:
    Engine::Ref<Engine::SkeletonAnimation> _skeleton;
    Engine::Ref<Engine::SpriteRenderer> _renderer;
    const void* _address;
};

// The alpha of a target from one value to another; each frame moves from the previous frame's
// alpha towards the end at the elapsed share, so it runs fast at first and lands at the end.
class FadeObjectVFX final : public VFXBase {
public:
    FadeObjectVFX(VFXController& controller, ColorTarget target, float startValue, float endValue, float duration);
    void Update() override;
    void Action() override;

private:
    ColorTarget _target;
    bool _started = false;
    float _time = 0.0f;
    double _startTime = 0.0;
    float _startValue, _endValue, _duration;
    Engine::Color _color{};
};

// A red tint within 0.15 s and back to white within the next 0.15 s.
class BlinkObjectVFX final : public VFXBase {
public:
    static constexpr float _Speed = 0.15f;
    BlinkObjectVFX(VFXController& controller, ColorTarget target);
    void Update() override;
    void Action() override;
    const void* Target() const { return _target.Address(); }

private:
    ColorTarget _target;
    bool _reverse = false;
    bool _started = false;
    float _time = 0.0f;
    double _startTime = 0.0;
    Engine::Color _color = Engine::Color::White();
};

// Random offsets within a radius every `interval` + 1 frames for a while; then every target is
// back at its rest. A target's rest is shared with every other shake of it (and the tweens'
// shakes and punches), so a shake that starts while another has moved the target still ends
// with the target where it rested before either began. A shake disposed or destroyed before
// its end puts its targets back too.
class ShakeTransformsVFX final : public VFXBase {
public:
    class TargetItem {
    public:
        TargetItem(Engine::Transform& target, std::shared_ptr<Engine::RestValues> rests);
        TargetItem(TargetItem&& other) noexcept;
        TargetItem& operator=(TargetItem&&) = delete;
        ~TargetItem() { Reset(); }
        // The rest plus `offset` in world units.
        void AddOffset(Engine::Vector3 offset) const;
        // Back at the rest, and the rest no longer held by this shake. Once only.
        void Reset();

    private:
        Engine::Ref<Engine::SceneObject> _targetObject;
        const Engine::Transform* _transform;
        std::shared_ptr<Engine::RestValues> _rests;
        Engine::Vector3 _startPosition;
        bool _holding = true;
    };

    ShakeTransformsVFX(VFXController& controller, const std::vector<Engine::Transform*>& targets, float duration,
                       Engine::Vector3 radius, std::function<void()> callback, int interval, int currentInterval);
    void Update() override;
    void Dispose(bool force) override;
    void Stop();

private:
    bool _isFinished = false;
    float _targetDuration;
    float _currentDuration = 0.0f;
    int _interval;
    int _currentInterval;
    Engine::Vector3 _radius;
    std::function<void()> _callback;
    std::vector<TargetItem> _targetItems;
};

// The counting number on a big fish while it is carried to its seat.
class BigFishWinNumberVFX : public VFXBase {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Gameplay/VFX/AtlasBasedImage_BigFishWin";
    BigFishWinNumberVFX() = default;
    BigFishWinNumberVFX(VFXController& controller, Engine::Transform* parent, std::int64_t number,
                        Engine::Vector3 worldPosition);
    virtual void UpdatePosition(Engine::Vector3 position);
    void Dispose(bool force) override;
    Tuzmerel::Helpers::SpriteRendererBasedText* Number() const;

private:
    Engine::Ref<Engine::SceneObject> _numberObject;
};

// A small win number drifting towards its target for 0.8 s; then a coin flies to the seat.
class SmallWinTextItem {
public:
    static constexpr float MOVING_SECONDS = 0.8f;
    static constexpr float SPEED = 50.0f;
    SmallWinTextItem(Engine::SceneObject& textObject, Engine::Vector2 targetPosition, Player* player, int fishId,
                     VFXController& vfxController);
    void Update(float deltaTime);
    // Nothing more to do: it has stopped, or its number is gone.
    bool Ended() const;

private:
    VFXController& _vfxController;
    Engine::Ref<Engine::SceneObject> _selfObject;
    Engine::Vector2 _position;
    Player* _player;
    int _fishId;
    bool _startMooving = true;
    float _moovingTime = MOVING_SECONDS;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
