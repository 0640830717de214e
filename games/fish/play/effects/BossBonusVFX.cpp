/*
 * Gives the boss bonuses' shows their shared machinery and a few free helpers. A show hangs its
 * steps on animation events through OnEvent and OnNamedEvent or on time through Later, and reaches
 * the host's music and screen size through the controller's context. Timed steps go into one tween
 * group and subscriptions into one list, so both stop with the effect and a step may capture it.
 * The free functions find the bonus's starting point, turn multipliers into numbers and sounds,
 * and move its art.
 */
#include "games/fish/play/effects/BossBonusVFX.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BossDeathVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

BossBonusVFXBase::BossBonusVFXBase(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent)
    : VFXBase(controller, info, parent)
{
    if (Engine::Runtime* engine = controller.GetEngine()) _group = NewGameTweenGroup(*engine);
    // Without its view no animation event will ever step the show: it ends.
    if (!_selfObject.Get()) {
        // The end is put off through Later because a virtual call made inside this constructor
        // would not reach a derived class's Dispose.
        Engine::Log::Warning("a boss bonus's show has no view; it ends at once");
        Later(0.0f, [this] { Dispose(false); });
    }
}

BossBonusVFXBase::~BossBonusVFXBase()
{
    // Pending callbacks capture the effect, so they have to be stopped before it is gone.
    if (_group) _group->Kill();
}

Engine::SceneObject* BossBonusVFXBase::Part(std::string_view path) const
{
    return path.empty() ? _selfObject.Get() : Child(path);
}

void BossBonusVFXBase::ShowPart(std::string_view path, bool shown) const
{
    if (Engine::SceneObject* part = Part(path)) part->SetActive(shown);
}

OnBehaviourHandler* BossBonusVFXBase::Relay(std::string_view path) const
{
    Engine::SceneObject* part = Part(path);
    return part ? part->GetComponent<OnBehaviourHandler>() : nullptr;
}

void BossBonusVFXBase::SetTrigger(std::string_view path, std::string_view trigger) const
{
    Engine::SceneObject* part = Part(path);
    if (auto* animator = part ? part->GetComponent<Engine::Animator>() : nullptr) animator->SetTrigger(trigger);
}

// The returned number is a position in _connections. Entries are added at the back and never
// erased, so it stays valid for Drop as long as the effect lives, even when Keep adds others in
// between.
std::size_t BossBonusVFXBase::OnEvent(OnBehaviourHandler& relay, std::function<void()> step)
{
    _connections.push_back(relay.OnAnimationsEvent.Connect(std::move(step)));
    return _connections.size() - 1;
}

std::size_t BossBonusVFXBase::OnNamedEvent(OnBehaviourHandler& relay, std::function<void(const std::string&)> step)
{
    _connections.push_back(relay.OnAnimationStringEvent.Connect(std::move(step)));
    return _connections.size() - 1;
}

std::size_t BossBonusVFXBase::OnEvent(std::string_view path, std::function<void()> step)
{
    OnBehaviourHandler* relay = Relay(path);
    if (!relay) {
        // A missing relay still takes a slot. Without it the returned index would name the
        // previous subscription, or wrap around on an empty list, and a later Drop would cut the
        // wrong one.
        _connections.emplace_back();
        return _connections.size() - 1;
    }
    return OnEvent(*relay, std::move(step));
}

std::size_t BossBonusVFXBase::OnNamedEvent(std::string_view path, std::function<void(const std::string&)> step)
{
    OnBehaviourHandler* relay = Relay(path);
    if (!relay) {
        _connections.emplace_back();
        return _connections.size() - 1;
    }
    return OnNamedEvent(*relay, std::move(step));
}

void BossBonusVFXBase::Drop(std::size_t subscription)
{
    // The entry is disconnected but left in its place, so the indexes handed out for later
    // subscriptions don't shift. An index past the end is ignored.
    if (subscription < _connections.size()) _connections[subscription].Disconnect();
}

Engine::Tween BossBonusVFXBase::Later(float delay, std::function<void()> step)
{
    // Without an engine there is no group: the step is discarded and the caller gets an empty
    // tween.
    if (!_group) return {};
    return _group->Sequence().AppendInterval(delay).AppendCallback(std::move(step));
}

Engine::TweenFactory* BossBonusVFXBase::Tweens() const { return _group.get(); }

Engine::IRandom* BossBonusVFXBase::Random() const
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    return engine ? &engine->Random() : nullptr;
}

float BossBonusVFXBase::FrameTime() const
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    return engine ? engine->GetTime().DeltaTime() : 0.0f;
}

Engine::Vector2 BossBonusVFXBase::GameSize() const
{
    const auto& size = _vfxController->Context().gameSize;
    return size ? size() : Engine::Vector2{1920.0f, 1080.0f};
}

void BossBonusVFXBase::StopLevelMusic() const
{
    if (const auto& music = _vfxController->Context().stopLevelMusic) music();
}

void BossBonusVFXBase::RestoreLevelMusic() const
{
    if (const auto& music = _vfxController->Context().restoreLevelMusic) music();
}

void BossBonusVFXBase::StopTweens()
{
    if (_group) _group->Kill();
}

void BossBonusVFXBase::EndOrTakeDown(bool force)
{
    // A show that has already ended is left alone, so repeated calls have no further effect.
    if (Ended()) return;
    if (!force) {
        EndAfter(true, 0.0f);
        return;
    }
    // Tweens stop first so that no timed step runs on a view being taken down. The qualified call
    // goes straight to the base's Dispose; a virtual one could re-enter an override that came
    // here.
    StopTweens();
    VFXBase::Dispose(true);
}

// Tries three sources in turn: the death show's first bone, the root bone of a skeleton boss, then
// the boss's own position. The cast gives null both when no show was started and when the show is
// of another kind, and either case falls through to the boss itself. Depth is dropped from each
// point.
Engine::Vector2 StartBossDeathShow(VFXController& controller, IObjectBase& boss, Engine::Transform* parent)
{
    // The won boss's death show, where it has one, gives the point the bonus starts from.
    if (auto* show =
            dynamic_cast<DemonstrationOfDeathBossSpineVFX*>(controller.PlayBossDeathVFX(&boss, parent, nullptr)))
        return show->GetPosBonus();
    // Else the boss's first collected bone.
    if (auto* spine = dynamic_cast<IObjectBaseSpine*>(&boss)) {
        const Engine::Vector3 at = spine->BoneWorldPosition(spine->GetRootBone());
        return {at.x, at.y};
    }
    const Engine::Vector3 at = boss.WorldPosition();
    return {at.x, at.y};
}

std::string PowerUpBossHitsSound(int multiplier)
{
    // A multiplier of 5 gives "PowerUpBossHits5", while 0, 10 and -3 all give "PowerUpBossHits1".
    return "PowerUpBossHits" + std::to_string(multiplier >= 1 && multiplier <= 9 ? multiplier : 1);
}

int TruncatedMultiplier(double multiplier)
{
    // NaN has to be caught before the clamp, which would pass it through to the cast.
    if (std::isnan(multiplier)) return 0;
    // Converting a double outside the int range is undefined, so the limit is applied before the
    // cast. For example 7.9 becomes 7, -7.9 becomes -7 and 3e9 becomes 2147483647.
    const double limited = std::clamp(multiplier, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

// ---- the diamond walk

namespace {

// The order of the entries is the order of the walk; _currentPos indexes them and wraps from 3 to
// 0.
constexpr Engine::Vector2 RHOMBIC_DIRECTIONS[] = {{0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}};

} // namespace

RhombicDemonstration::RhombicDemonstration(Engine::Transform& moved, float distance, float speed)
    : _selfTransofrm(moved.GetSceneObject()), _startPos{moved.Position().x, moved.Position().y}, _distence(distance),
      _speed(speed)
{}

Engine::Vector3 RhombicDemonstration::Corner() const
{
    const Engine::Vector2 direction = RHOMBIC_DIRECTIONS[_currentPos];
    return {_startPos.x + direction.x * _distence, _startPos.y + direction.y * _distence, 0.0f};
}

// Goes straight towards the current corner, keeping its depth. From (0, 0) with distance 10, speed
// 5 and a 0.1 s frame the step is 0.5, so the first frame ends at (0, 0.5). Once at (0, 10), the
// next frame switches to corner (-10, 0) and moves about 0.35 left and 0.35 down.
void RhombicDemonstration::Move(float deltaTime)
{
    Engine::SceneObject* self = _selfTransofrm.Get();
    if (!self) return;
    Engine::Transform& t = self->GetTransform();
    const Engine::Vector3 at = t.Position();
    Engine::Vector3 corner = Corner();
    if (std::hypot(corner.x - at.x, corner.y - at.y) <= 0.02f) {
        _currentPos = (_currentPos + 1) % 4;
        corner = Corner();
    }
    const float dx = corner.x - at.x, dy = corner.y - at.y;
    const float distance = std::hypot(dx, dy);
    const float step = _speed * deltaTime;
    // Landing exactly on a corner within reach prevents overshooting it, lets the next frame's
    // 0.02 test switch corners, and keeps a zero distance out of the division below.
    if (distance <= step || distance <= 0.0f)
        t.SetPosition({corner.x, corner.y, at.z});
    else
        t.SetPosition({at.x + dx / distance * step, at.y + dy / distance * step, at.z});
}

Engine::Tween FlyTextToSeat(Engine::TweenFactory& tweens, Engine::SceneObject& text, Player& seat,
                            std::function<void()> then)
{
    std::vector<Tuzmerel::Helpers::ObjectSorting*> sortings;
    text.GetComponentsInChildren<Tuzmerel::Helpers::ObjectSorting>(sortings, true);
    for (auto* sorting : sortings) {
        sorting->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer2;
        sorting->sortingOrder = 6;
        sorting->subSortingOrder = 0.7f;
    }
    Engine::Transform& t = text.GetTransform();
    // Without a banner the target stays the text's own position, so the sequence still takes its 3
    // s and still runs the callback. With a banner at height 900 a seat on top gives a target
    // height of 780.
    Engine::Vector3 target = t.Position();
    if (Engine::Transform* banner = seat.BonusBannerTransform()) {
        const Engine::Vector3 point = banner->Position();
        target = {point.x, seat.IsOnTop() ? point.y - 120.0f : point.y, t.Position().z};
    }
    return tweens.Sequence()
        .Append(tweens.DOMove(t, target, 3.0f).SetEase(Engine::Ease::Flash))
        .AppendCallback(std::move(then))
        .SetTarget(t);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
