#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fwd.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"
#include "games/fish/shell/net/Enums.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel {
class OnBehaviourHandler;
}

namespace Quastrodel::Tuzmerel::Gameplay {

class IObjectBase;
class Player;

// The base of the boss bonuses' effects: their timers and moves live in one tween group that
// stops with the effect, their subscriptions to the art's relays go with the effect, and the
// view's parts are found by path.
class BossBonusVFXBase : public VFXBase {
public:
    BossBonusVFXBase(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent);
    ~BossBonusVFXBase() override;
    // Expires when the effect is freed.
    std::weak_ptr<int> Life() const { return _life; }

protected:
    // A part of the view by path; the view itself for an empty path. Null when missing.
    Engine::SceneObject* Part(std::string_view path) const;
    void ShowPart(std::string_view path, bool shown) const;
    OnBehaviourHandler* Relay(std::string_view path) const;
    void SetTrigger(std::string_view path, std::string_view trigger) const;
    // Runs `step` on each animation event of the relay at `path` (plain or named) until the
    // subscription is dropped or the effect goes; returns the subscription.
    std::size_t OnEvent(std::string_view path, std::function<void()> step);
    std::size_t OnNamedEvent(std::string_view path, std::function<void(const std::string&)> step);
    std::size_t OnEvent(OnBehaviourHandler& relay, std::function<void()> step);
    std::size_t OnNamedEvent(OnBehaviourHandler& relay, std::function<void(const std::string&)> step);
    void Drop(std::size_t subscription);
    // Runs `step` `delay` seconds from now unless the effect has stopped meanwhile.
    Engine::Tween Later(float delay, std::function<void()> step);
    // The effect's own tweens; null without an engine.
    Engine::TweenFactory* Tweens() const;
    Engine::IRandom* Random() const;
    float FrameTime() const;
    Engine::Vector2 GameSize() const;
    void StopLevelMusic() const;
    void RestoreLevelMusic() const;
    void StopTweens() override;
    // The end of a show whose forced form (the game stopping) only takes it down, without its
    // finished event; otherwise it ends at once.
    void EndOrTakeDown(bool force);
    // Keeps a relay's or boss's subscription until the effect goes.
    void Keep(Engine::ScopedConnection connection) { _connections.push_back(std::move(connection)); }

private:
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::unique_ptr<Engine::TweenGroup> _group;
    std::vector<Engine::ScopedConnection> _connections;
};

// A bonus's hold on its running effect: null once the effect controller has freed it.
template <class T>
class EffectRef {
public:
    EffectRef() = default;
    explicit EffectRef(T* vfx) : _vfx(vfx), _life(vfx ? vfx->Life() : std::weak_ptr<int>{}) {}
    T* Get() const { return _life.expired() ? nullptr : _vfx; }

private:
    T* _vfx = nullptr;
    std::weak_ptr<int> _life;
};

// The boss's death show under `parent`, started for a boss bonus's effect: the point the
// bonus's art starts from on the boss.
Engine::Vector2 StartBossDeathShow(VFXController& controller, IObjectBase& boss, Engine::Transform* parent);

// The sound a multiplier of a boss bonus is shown with: "PowerUpBossHits1" to
// "PowerUpBossHits9" by the multiplier, "PowerUpBossHits1" for any value without its own.
std::string PowerUpBossHitsSound(int multiplier);

// A server's multiplier as a whole number: truncated, limited to the int range, 0 for NaN.
int TruncatedMultiplier(double multiplier);

// A diamond-shaped walk of one transform around the point where it was made: towards the
// corners up, left, down and right of it, in turn, without end.
class RhombicDemonstration {
public:
    RhombicDemonstration(Engine::Transform& moved, float distance, float speed);
    // One frame's step.
    void Move(float deltaTime);

private:
    Engine::Vector3 Corner() const;

    Engine::Ref<Engine::SceneObject> _selfTransofrm;
    Engine::Vector2 _startPos;
    float _distence;
    float _speed;
    int _currentPos = 0;
};

// A multiplier's text flown to the seat's banner point (120 lower for a seat on top) in 3 s,
// drawn over the field on its way; `then` runs when it arrives.
Engine::Tween FlyTextToSeat(Engine::TweenFactory& tweens, Engine::SceneObject& text, Player& seat,
                            std::function<void()> then);

} // namespace Quastrodel::Tuzmerel::Gameplay
