/*
 * Runs the life of a fish or boss on screen: it creates the scene object, plays its animations,
 * walks it along the server's path and takes it out of play. A sprite-drawn object comes from one
 * atlas template, while the skeleton variant instantiates its own template and adds bone lookups
 * for aiming and hit effects. Movement is a chain of legs: each keyframe starts one tween, the
 * callbacks read the shared _leg record, and completing a leg starts the next keyframe. Leaving
 * play takes two steps, Dispose and then Destroy, each guarded to take effect once. Callbacks hold
 * the raw object, so the tweens live in a group that the destructor kills.
 */
#include "games/fish/play/objects/IObjectBase.h"

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/data/SpriteFrames.h"
#include "games/fish/play/objects/IObjectsDeathHelper.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Helpers::Math;
using Keyframes = std::vector<Networking::MovementTemplate::Keyframe>;
using Test::TestHelper;

void ObjectsContext::PlaySoundDelayed(std::string_view type, float delay) const
{
    if (!playSound || !engine) return;
    // The action runs later, so it owns a std::string copy of the name and a copy of the callback;
    // the string_view's characters might be gone by then.
    Tuzmerel::Helpers::InternalTools::DoActionDelayed(
        GameTweens(*engine), [play = playSound, name = std::string(type)] { play(name); }, delay);
}

// ---- SpriteAnimatedTransform

SpriteAnimatedTransform::SpriteAnimatedTransform(ObjectsContext& context, Engine::Transform* parent, bool init)
    : _context(context)
{
    // The skeleton variant passes false and sets its own scene object, so its sprite references
    // start out empty.
    if (!init) return;
    const Engine::SceneObject* atlas = context.templateByPath ? context.templateByPath(ATLAS_TEMPLATE) : nullptr;
    if (!atlas) {
        TestHelper::Log(std::string("no \"") + ATLAS_TEMPLATE + "\" in the data bundle", LoggingLevelType::Error);
        return;
    }
    Engine::SceneObject& object =
        context.engine->Scenes().Instantiate(*atlas, parent ? &parent->GetSceneObject() : nullptr);
    BindSpriteObject(object);
}

SpriteAnimatedTransform::~SpriteAnimatedTransform() = default;

// Parts that cannot be found stay as empty references, and the methods that use them test for
// that. The object still counts as initialized, which is why PlaySpriteAnimation also checks the
// sequence.
void SpriteAnimatedTransform::BindSpriteObject(Engine::SceneObject& object)
{
    _selfObject = &object;
    if (Engine::Transform* model = object.GetTransform().Find("Container/Model")) {
        Engine::SceneObject& body = model->GetSceneObject();
        _animationSequence = body.GetComponent<Tuzmerel::Helpers::AnimationSequence>();
        _spriteRenderer = body.GetComponent<Engine::SpriteRenderer>();
        _objectSorting = body.GetComponent<Tuzmerel::Helpers::ObjectSorting>();
        if (Engine::Transform* shadow = model->Find("Model_Shadow")) {
            _shadowSpriteRenderer = shadow->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
            _shadowObjectSorting = shadow->GetSceneObject().GetComponent<Tuzmerel::Helpers::ObjectSorting>();
        }
    }
    _initialized = true;
}

Engine::Transform* SpriteAnimatedTransform::Transform() const
{
    Engine::SceneObject* self = SelfObject();
    return self ? &self->GetTransform() : nullptr;
}

void SpriteAnimatedTransform::PlaySpriteAnimation(const Data::SpriteAnimationInfo& info)
{
    Tuzmerel::Helpers::AnimationSequence* sequence = Sequence();
    if (!_initialized || !sequence) {
        TestHelper::Log("Trying to play animation when not initialized", LoggingLevelType::Warning);
        return;
    }
    Data::PlaySpriteFrames(*_context.engine, *sequence, info);
}

void SpriteAnimatedTransform::PlaySpriteAnimation(const Data::AnimationInfo& info)
{
    PlaySpriteAnimation(info.spriteAnimation);
}

// Temporary switch that is ignored while _hasShadow is false, so it can't bring back a shadow that
// SetShadowStatus(false) has turned off.
void SpriteAnimatedTransform::SetShadow(bool status)
{
    if (!_hasShadow) return;
    if (Engine::SpriteRenderer* shadow = _shadowSpriteRenderer.Get()) shadow->GetSceneObject().SetActive(status);
}

// Decides whether the object has a shadow at all, and applies that at once; later SetShadow calls
// depend on the flag stored here.
void SpriteAnimatedTransform::SetShadowStatus(bool status)
{
    _hasShadow = status;
    if (Engine::SpriteRenderer* shadow = _shadowSpriteRenderer.Get()) shadow->GetSceneObject().SetActive(status);
}

// ---- IObjectBase

IObjectBase::IObjectBase(ObjectsContext& context, Engine::Transform* parent, bool initSpriteAnimator)
    : SpriteAnimatedTransform(context, parent, initSpriteAnimator), _tweens(NewGameTweenGroup(*context.engine))
{
    if (context.bonusCreated) {
        _bonusCreated = context.bonusCreated->Connect(
            [this](Bonus* bonus, IObjectBase* owner) { BonusCreatedEventHandler(bonus, owner); });
    }
    // During base construction this virtual call resolves to IObjectBase's own empty Appear, not
    // to an override. A derived class that overrides it must call it again once its parts exist.
    Appear();
}

// Tween callbacks capture the raw object, so the group has to stop before the members they read
// are destroyed.
IObjectBase::~IObjectBase() { _tweens->Kill(); }

// Gives the object its path, without which MoveByTemplate does nothing. Call it before the first
// MoveByTemplate or RefreshObject, because _keyframesRefreshed is not reset here for a second
// path.
void IObjectBase::SetIdentity(std::int64_t objectId, std::int64_t layerId, int typeId,
                              Networking::MovementTemplate path)
{
    _objectId = objectId;
    _layerId = layerId;
    _typeId = typeId;
    _movementTemplate = std::move(path);
    _hasTemplate = true;
}

// An unknown type, or a context without data, counts as no. Big fish qualify except bosses and the
// one type id held in _crabID.
bool IObjectBase::EndsInDeathSequence() const
{
    const Data::FishSettings* settings = _context.data ? _context.data->GetFishSettingsByTypeId(TypeId()) : nullptr;
    return settings && settings->isBigFish && !settings->isBoss && TypeId() != IObjectsDeathHelper::_crabID;
}

float IObjectBase::FrameTime() const { return _context.engine->GetTime().DeltaTime(); }

Engine::Vector3 IObjectBase::WorldPosition() const
{
    Engine::Transform* transform = Transform();
    return transform ? transform->Position() : Engine::Vector3{};
}

void IObjectBase::BonusCreatedEventHandler(Bonus* bonus, IObjectBase* owner)
{
    // The created signal comes from the shared context and reports bonuses for other owners too,
    // hence the owner test.
    if (owner != this || !bonus) return;
    // The life token shows later whether the raw pointer may still be used, and the copied type
    // lets FirstBonusType answer without touching the bonus.
    _bonuses.push_back({bonus, bonus->Life(), bonus->Type});
    BonusRegisteredOnObject(bonus->Type);
}

std::vector<Bonus*> IObjectBase::Bonuses() const
{
    std::vector<Bonus*> live;
    for (const AttachedBonus& attached : _bonuses) {
        // The token must be tested first: the raw pointer may only be dereferenced while the bonus
        // still exists.
        if (!attached.life.expired() && !attached.bonus->IsDisposed()) live.push_back(attached.bonus);
    }
    return live;
}

// Reads the stored type, so it works after the bonus itself is gone, but gives nothing once
// Dispose has cleared the list.
std::optional<Networking::BonusType> IObjectBase::FirstBonusType() const
{
    if (_bonuses.empty()) return std::nullopt;
    return _bonuses.front().type;
}

void IObjectBase::Dispose()
{
    if (!_isAlive) return;
    // Cleared before the event is raised, so a handler that calls Dispose again returns at once
    // and handlers already see the object as not alive.
    _isAlive = false;
    // The bonus controller removes the inactive bonuses of a disposed owner; active ones go on.
    DisposedEvent.Raise(*this);
    // Cleared only after DisposedEvent, so that handlers can still read Bonuses() and
    // FirstBonusType().
    _bonuses.clear();
    _bonusCreated.Disconnect();
    StopAllMovements();
    // Disappear is virtual, so an override may hold the callback back until a fade has ended. With
    // _destroyManually set nothing is scheduled here, and whoever set it must call Destroy. The
    // flag is read after the event, so a handler can still set it.
    if (!_destroyManually) Disappear([this] { Destroy(); });
}

// Removes the scene object but not this C++ object, which stays readable for DestroyedEvent
// handlers. By then Transform() is null and WorldPosition() gives the zero vector. Nothing touches
// the object after the event is raised.
void IObjectBase::Destroy()
{
    if (_wasDestroyed) return;
    _wasDestroyed = true;
    DeinitializeSpriteAnimatedTransform();
    if (Engine::SceneObject* self = SelfObject()) Engine::Destroy(*self);
    SetSelfObject(nullptr);
    DestroyedEvent.Raise(*this);
}

void IObjectBase::Hit()
{
    if (_isAlive && _context.effects.playHitEffect) _context.effects.playHitEffect(WorldPosition(), 204.0f);
}

// Only records the catch; the object stays alive and keeps moving until Dispose.
void IObjectBase::Kill(int) { _wasKilled = true; }

void IObjectBase::Disappear(std::function<void()> callback)
{
    if (callback) callback();
}

// The start alpha is applied right away instead of at the tween's first step, so the sprite is not
// drawn at its old alpha. The setter goes through a Ref because the renderer may be destroyed
// during the fade; onComplete has no such guard and must check what it uses.
Engine::Tween IObjectBase::FadeSprite(Engine::SpriteRenderer& renderer, float from, float to, float duration,
                                      std::function<void()> onComplete)
{
    Engine::Ref<Engine::SpriteRenderer> target(renderer);
    renderer.color.a = from;
    Engine::Tween fade = Tweens().DOValue(from, to, duration, [target](float alpha) {
        if (Engine::SpriteRenderer* r = target.Get()) r->color.a = alpha;
    });
    fade.SetEase(Engine::Ease::Linear);
    if (onComplete) fade.OnComplete(std::move(onComplete));
    return fade;
}

void IObjectBase::StopAllMovements()
{
    _movementTween.Kill();
    _movementTween = {};
    _movementCircleTween.Kill();
    _movementCircleTween = {};
}

// The bounds-checked at() throws std::out_of_range for a bad index; a negative one turns into a
// huge size_t and throws as well.
Engine::Vector2 IObjectBase::GetKeyframePosition(int index) const
{
    const auto& keyframe = _movementTemplate.keyframes.at(static_cast<std::size_t>(index));
    return static_cast<Engine::Vector2>(keyframe.Position());
}

void IObjectBase::MoveByTemplate()
{
    Engine::Transform* transform = Transform();
    if (!_isAlive || !_hasTemplate || !transform) return;
    if (!_keyframesRefreshed) {
        // The path is refreshed with the game height once only; Resume shares the flag, so
        // whichever runs first does it.
        _movementTemplate.RefreshKeyframes(_context.GameSize().y);
        _keyframesRefreshed = true;
    }
    const Keyframes& keyframes = _movementTemplate.keyframes;
    if (keyframes.empty()) return;
    const Engine::Vector2 start = GetKeyframePosition(0);
    transform->SetLocalPosition({start.x, start.y, 0.0f});
    // Keyframe 0 only supplies the starting point, so a path with a single keyframe places the
    // object and leaves it there.
    if (keyframes.size() < 2) return;
    const Engine::Vector2 next = static_cast<Engine::Vector2>(keyframes[1].toPosition);
    SetRotation({next.x, next.y, 0.0f}, true);
    // A time of -1 means that no part of the keyframe has elapsed, so it runs at full length.
    DoMovementKeyframe(keyframes, 1, -1.0f);
}

void IObjectBase::RefreshObject(const Networking::RefreshStateResponseData::ObjectInfo& objectInfo)
{
    Resume(static_cast<Engine::Vector2>(objectInfo.position), objectInfo.movementTemplateKeyframeIndex,
           objectInfo.movementTemplateKeyframeTime);
}

void IObjectBase::RefreshObject(const Networking::RefreshStateResponseData::BossInfo& bossInfo)
{
    Resume(static_cast<Engine::Vector2>(bossInfo.position), bossInfo.movementTemplateKeyframeIndex,
           bossInfo.movementTemplateKeyframeTime);
}

// Puts the object where the server says it is and continues from that keyframe. Without a path, or
// with an index outside it, the object stays at that position with no movement running.
void IObjectBase::Resume(Engine::Vector2 serverPosition, int index, double time)
{
    // The old leg has to stop first, or its tween would keep pulling the object away from the new
    // position.
    StopAllMovements();
    Engine::Transform* transform = Transform();
    if (!transform) return;
    if (_hasTemplate && !_keyframesRefreshed) {
        _movementTemplate.RefreshKeyframes(_context.GameSize().y);
        _keyframesRefreshed = true;
    }
    const float z = transform->LocalPosition().z;
    // Server y is measured from the opposite edge: with a game height of 720, a server y of 100
    // becomes a local y of 620. Depth is left as it was.
    transform->SetLocalPosition({serverPosition.x, _context.GameSize().y - serverPosition.y, z});
    const Keyframes& keyframes = _movementTemplate.keyframes;
    if (!_hasTemplate || index < 0 || static_cast<std::size_t>(index) >= keyframes.size()) return;
    const Engine::Vector2 to = static_cast<Engine::Vector2>(keyframes[static_cast<std::size_t>(index)].toPosition);
    SetRotation({to.x, to.y, 0.0f}, true);
    DoMovementKeyframe(keyframes, index, static_cast<float>(time));
}

// Entry point for each leg. Running past the last keyframe is how a path normally ends: the call
// returns and the object stays where it is.
void IObjectBase::DoMovementKeyframe(const Keyframes& keyframes, int index, float time)
{
    if (index < 0 || static_cast<std::size_t>(index) >= keyframes.size() || !_isAlive || !Transform()) return;
    _movementTemplateKeyframeIndex = index;
    if (keyframes[static_cast<std::size_t>(index)].IsCircle()) {
        RunCircle(keyframes, index);
    } else {
        RunStraight(keyframes, index, time);
    }
}

void IObjectBase::RunStraight(const Keyframes& keyframes, int index, float time)
{
    const auto& keyframe = keyframes[static_cast<std::size_t>(index)];
    // With an elapsed time only the rest of the keyframe is run: 1 second with 0.4 already passed
    // leaves 0.6. An elapsed time beyond the keyframe's length gives a negative rest, handled
    // below.
    const double d = time == -1.0f ? keyframe.time : static_cast<double>(keyframe.time) - time;
    // A whole number of ticks, rounded up; the small allowance keeps an exact multiple (0.062
    // read as a float) from gaining a tick.
    const double ticks = std::ceil(d / static_cast<double>(_TickTime) - 1e-4);
    // A full keyframe of 1 second is 32.26 ticks, which rounds up to 33 and lasts 1.023 seconds.
    const float duration = static_cast<float>(ticks * static_cast<double>(_TickTime));
    Engine::Transform& transform = *Transform();
    const Engine::Vector2 to = static_cast<Engine::Vector2>(keyframe.toPosition);
    // Nothing is left to animate, so the object jumps to the end point and the next keyframe
    // starts in the same call, at full length.
    if (duration <= 0.0f) {
        transform.SetLocalPosition({to.x, to.y, transform.LocalPosition().z});
        DoMovementKeyframe(keyframes, index + 1, -1.0f);
        return;
    }
    // Filled in before the tween starts, because its callbacks read it. The reset keeps values of
    // an earlier circle out of this leg.
    _leg = {};
    _leg.index = index;
    _leg.to = to;
    const auto next = static_cast<std::size_t>(index + 1);
    _leg.nextIsCircle = next < keyframes.size() && keyframes[next].IsCircle();
    if (_leg.nextIsCircle) _leg.nextStart = static_cast<Engine::Vector2>(keyframes[next].startPoint);
    _movementTween = Tweens()
                         .DOLocalMove(transform, {to.x, to.y, transform.LocalPosition().z}, duration)
                         .SetEase(Engine::Ease::Linear)
                         .SetTimeScaleIndependent(true)
                         .OnUpdate([this] { StraightUpdate(); })
                         .OnComplete([this] {
                             // The handle must be cleared before LegCompleted, which may store the
                             // next leg's tween in it. Clearing it afterwards would lose that
                             // tween, and StopAllMovements could no longer stop it.
                             _movementTween = {};
                             LegCompleted();
                         });
}

// Turns the object a little each frame while the tween moves it. Before a circle it looks towards
// the circle's startPoint instead of this leg's end, so the turn begins early.
void IObjectBase::StraightUpdate()
{
    Engine::Transform* self = Transform();
    if (!_isAlive || !self) return;
    const Engine::Vector3 p = self->LocalPosition();
    if (_leg.nextIsCircle) {
        if (p.x != _leg.nextStart.x || p.y != _leg.nextStart.y)
            SetRotation({_leg.nextStart.x, _leg.nextStart.y, 0}, false);
    } else {
        SetRotation({_leg.to.x, _leg.to.y, 0.0f}, false);
    }
}

// Continues on the object's own template, whatever list was passed to DoMovementKeyframe for the
// first leg.
void IObjectBase::LegCompleted()
{
    if (_isAlive) DoMovementKeyframe(_movementTemplate.keyframes, _leg.index + 1, -1.0f);
}

void IObjectBase::RunCircle(const Keyframes& keyframes, int index)
{
    const auto& keyframe = keyframes[static_cast<std::size_t>(index)];
    const float duration = keyframe.time == 0.0f ? 1.0f : keyframe.time;
    // A keyframe without a radius reads as 0 to 0.
    Networking::MovementTemplate::Radius radius = keyframe.radius;
    if (radius.from == 0.0f && radius.to == 0.0f) radius = {100.0f, 100.0f};
    // The sign gives the direction and fractions are allowed: 1.5 turns is 540 degrees, -0.5 is
    // -180, and 0 stands for one full turn.
    const double totalAngle = keyframe.circleCount == 0.0 ? 360.0 : keyframe.circleCount * 360.0;

    Engine::Transform& transform = *Transform();
    const Engine::Vector3 position = transform.LocalPosition();
    const float z = transform.LocalEulerAngles().z;
    const float startAngle = keyframe.startAngle ? *keyframe.startAngle : z + 180.0f;

    _leg = {};
    _leg.index = index;
    // A later circle takes its centre from the current position, radius.from away at angle z. The
    // fallback start angle of z + 180 points from that centre back to the object, so the circle
    // begins where the object already is. As the first leg, the circle uses the keyframe's
    // startPoint as its centre.
    _leg.centre = index == 1 ? static_cast<Engine::Vector2>(keyframe.startPoint)
                             : Math::GetPolarPosition({position.x, position.y}, z, radius.from, false, true);
    _leg.radius = radius;
    _leg.angle = startAngle;
    // Not wrapped to 360, so that the tween sweeps the whole way: a start of 90 with 1.5 turns
    // ends at 630.
    _leg.targetAngle = static_cast<float>(startAngle + totalAngle);
    _leg.faceCentre = index == 1 && keyframe.lookAtCenter;

    // Works out the heading at the start of the circle. For a first leg with start angle 0, no
    // offset and lookAtCenter, one positive turn gives 180 - 90 + 180 = 270, and one negative turn
    // gives 180 + 180 - 90 = 270. Both equal the -90 that CircleUpdate then turns towards.
    float e = z;
    if (index == 1) {
        e = startAngle + 180.0f + keyframe.angleOffset;
        if (keyframe.circleCount < 0.0) e += 180.0f;
        if (keyframe.lookAtCenter) e -= 90.0f;
    }
    if (keyframe.lookAtCenter && keyframe.circleCount > 0.0) e += 180.0f;
    Engine::Vector3 euler = transform.LocalEulerAngles();
    euler.z = e;
    transform.SetLocalEulerAngles(euler);

    // The tween only advances the angle; CircleUpdate derives the heading, radius and position
    // from it.
    _movementCircleTween = Tweens()
                               .DOValue(startAngle, _leg.targetAngle, duration, [this](float a) { _leg.angle = a; })
                               .SetEase(Engine::Ease::Linear)
                               .OnUpdate([this] { CircleUpdate(); })
                               .OnComplete([this] {
                                   _movementCircleTween = {};
                                   LegCompleted();
                               });
}

void IObjectBase::CircleUpdate()
{
    Engine::Transform* self = Transform();
    if (!_isAlive || !self) return;
    const float a = _leg.angle;
    const float dt = FrameTime();
    Engine::Vector3 rotation = self->LocalEulerAngles();
    rotation.z = Math::LerpAngle(rotation.z, _leg.faceCentre ? -90.0f - a : -a, 10.0f * dt);
    self->SetLocalEulerAngles(rotation);
    // The radius changes in proportion to the angle: from 0 towards 360 with radii 100 to 200,
    // angle 180 gives a share of 0.5 and a radius of 150. The test avoids dividing by zero, for
    // instance when a start of 360 with one negative turn ends at 0.
    const float share = _leg.targetAngle == 0.0f ? 0.0f : std::fabs(a / _leg.targetAngle);
    const float r = _leg.radius.from + share * (_leg.radius.to - _leg.radius.from);
    const Engine::Vector2 point = Math::GetPolarPosition(_leg.centre, a, r, false, true);
    const Engine::Vector3 current = self->LocalPosition();
    // The object closes in on the circle point instead of being set on it, which smooths its
    // entry. A frame of 0.016 seconds covers 0.32 of the gap; from 0.05 seconds up the clamp puts
    // it exactly on the point.
    self->SetLocalPosition(
        Engine::Vector3::Lerp(current, {point.x, point.y, current.z}, Engine::Mathf::Clamp01(20.0f * dt)));
}

void IObjectBase::SetRotation(Engine::Vector3 targetPosition, bool force)
{
    ConvertRotationToPhaserRotation({targetPosition.x, targetPosition.y}, force);
}

// Turns the object's z rotation towards a point given in local coordinates. Forced calls set the
// final angle at once, even at close range; others ease towards it and stop within one unit, where
// the direction would change wildly with tiny movements.
void IObjectBase::ConvertRotationToPhaserRotation(Engine::Vector2 target, bool force)
{
    Engine::Transform* transform = Transform();
    if (!transform) return;
    const Engine::Vector3 position = transform->LocalPosition();
    const float dx = target.x - position.x;
    const float dy = target.y - position.y;
    // Within a unit of the target: the square below 1 is the distance below 1 (the square root
    // rounds a value below 1 to one below 1).
    if (!force && dx * dx + dy * dy < 1.0f) return;
    Engine::Vector3 euler = transform->LocalEulerAngles();
    // Corrects by one turn only, so it brings values from -540 to 540 into the range -180 to 180;
    // 200 becomes -160.
    const auto oneStep = [](float v) { return v > 180.0f ? v - 360.0f : (v < -180.0f ? v + 360.0f : v); };
    const float a = oneStep(euler.z + 90.0f);
    const float c =
        Math::Mod360(Math::Mod360((std::atan2(dy, dx) + Engine::Mathf::PI / 2.0f) * 57.295776f + 180.0f) + 360.0f);
    // For a target straight to the right and a z of 0, a is 90 and c is 270. The difference
    // between 90 and 90 is zero, so the rotation is 90.
    const float rotation = oneStep(a - Math::ShortestBetween(c - 180.0f, Math::WrapDegrees(a)));
    euler.z = force ? rotation : Math::LerpAngle(euler.z, rotation, 5.0f * FrameTime());
    transform->SetLocalEulerAngles(euler);
}

// ---- IObjectBaseSpine

IObjectBaseSpine::IObjectBaseSpine(ObjectsContext& context, const std::string& templatePath, Engine::Transform* parent,
                                   std::vector<int> bones)
    : IObjectBase(context, parent, false), _boneIndices(std::move(bones))
{
    const Engine::SceneObject* original = context.templateByPath ? context.templateByPath(templatePath) : nullptr;
    // Returning here also skips FillBones, so the bone list stays empty and the searches below
    // return -1.
    if (!original) {
        TestHelper::Log("no skeleton template \"" + templatePath + "\" in the data bundle", LoggingLevelType::Error);
        return;
    }
    Engine::SceneObject& object =
        context.engine->Scenes().Instantiate(*original, parent ? &parent->GetSceneObject() : nullptr);
    // Only the scene object is set, not the sprite parts, so PlaySpriteAnimation logs a warning
    // and does nothing unless a sprite is bound later.
    SetSelfObject(&object);
    if (Engine::Transform* animator = object.GetTransform().Find(SKELETON_PATH)) {
        _skeleton = animator->GetSceneObject().GetComponent<Engine::SkeletonAnimation>();
    }
    if (Engine::SkeletonAnimation* skeleton = _skeleton.Get()) {
        auto& state = skeleton->GetAnimationState();
        // Passes the skeleton's signals on as this object's own events, carrying names instead of
        // track entries. The connections are kept in _relays so that they last as long as the
        // object.
        _relays.push_back(
            state.start.Connect([this](Engine::TrackEntry& e) { AnimationStartEvent.Raise(e.AnimationName()); }));
        _relays.push_back(
            state.end.Connect([this](Engine::TrackEntry& e) { AnimationEndEvent.Raise(e.AnimationName()); }));
        _relays.push_back(
            state.complete.Connect([this](Engine::TrackEntry& e) { AnimationCompleteEvent.Raise(e.AnimationName()); }));
        _relays.push_back(state.event.Connect([this](Engine::TrackEntry& e, const Engine::SkeletonEvent& event) {
            AnimationGotEventEvent.Raise(e.AnimationName(), event.name);
        }));
        // The fade-in needs the skeleton, which the base constructor did not have yet.
        Appear();
    }
    FillBones();
}

void IObjectBaseSpine::Appear()
{
    if (_skeleton.Get()) FadeSkeleton(0.0f, 1.0f, 2.0f);
}

// Without a skeleton the tween still runs for its full duration and calls onComplete, so a removal
// waiting on it still happens.
Engine::Tween IObjectBaseSpine::FadeSkeleton(float from, float to, float duration, std::function<void()> onComplete)
{
    Engine::Ref<Engine::SkeletonAnimation> target = _skeleton;
    if (Engine::SkeletonAnimation* skeleton = target.Get()) {
        Engine::Color color = skeleton->GetColor();
        color.a = from;
        skeleton->SetColor(color);
    }
    Engine::Tween fade = Tweens().DOValue(from, to, duration, [target](float alpha) {
        if (Engine::SkeletonAnimation* skeleton = target.Get()) {
            // The colour is read afresh at each step so that only alpha changes, and a tint set
            // during the fade is kept.
            Engine::Color color = skeleton->GetColor();
            color.a = alpha;
            skeleton->SetColor(color);
        }
    });
    fade.SetEase(Engine::Ease::Linear);
    if (onComplete) fade.OnComplete(std::move(onComplete));
    return fade;
}

void IObjectBaseSpine::PlayAnimation(const Data::AnimationInfo* animation)
{
    if (!animation) {
        TestHelper::Log("Tried to play animation when animation info is null", LoggingLevelType::Warning);
        return;
    }
    if (Engine::SkeletonAnimation* skeleton = _skeleton.Get())
        skeleton->SetAnimationName(animation->spineAnimationName);
}

void IObjectBaseSpine::SetSkin(const std::string& skin)
{
    if (Engine::SkeletonAnimation* skeleton = _skeleton.Get()) skeleton->GetSkeleton().SetSkin(skin);
}

void IObjectBaseSpine::SetSpineTimeScale(float timeScale)
{
    if (Engine::SkeletonAnimation* skeleton = _skeleton.Get()) skeleton->GetAnimationState().SetTimeScale(timeScale);
}

// Falls back to the scene object's position, which itself falls back to the zero vector.
Engine::Vector3 IObjectBaseSpine::SpineWorldPosition() const
{
    Engine::SkeletonAnimation* skeleton = _skeleton.Get();
    return skeleton ? skeleton->GetSceneObject().GetTransform().Position() : WorldPosition();
}

Engine::Vector3 IObjectBaseSpine::BoneWorldPosition(int boneIndex) const
{
    Engine::SkeletonAnimation* skeleton = _skeleton.Get();
    // The sign is tested before the lookup. An index the skeleton doesn't have yields the
    // skeleton's origin, so callers get a usable point instead of an error.
    if (!skeleton || boneIndex < 0 || !skeleton->GetSkeleton().GetBone(boneIndex)) return SpineWorldPosition();
    return skeleton->BoneWorldPosition(boneIndex);
}

bool IObjectBaseSpine::IsActiveBone(int index) const
{
    Engine::SkeletonAnimation* skeleton = _skeleton.Get();
    const Engine::Bone* bone = skeleton ? skeleton->GetSkeleton().GetBone(index) : nullptr;
    return bone && bone->Active();
}

bool IObjectBaseSpine::IsInsideGameView(int index) const
{
    // Without a test in the context, each position counts as inside.
    return !_context.isInsideGameView || _context.isInsideGameView(BoneWorldPosition(index));
}

int IObjectBaseSpine::GetClosestBoneTo(Engine::Vector3 target) const
{
    const int root = GetRootBone();
    if (root < 0) return root;
    const auto distance = [&](int bone) {
        const Engine::Vector3 p = BoneWorldPosition(bone);
        return std::hypot(p.x - target.x, p.y - target.y);
    };
    // The root is the starting candidate even when inactive, so it is the answer if no active bone
    // is closer. Distances ignore depth, and on a tie the earlier candidate stays.
    int best = root;
    float smallest = distance(root);
    for (int bone : _bones) {
        if (!IsActiveBone(bone)) continue;
        if (const float d = distance(bone); d < smallest) {
            smallest = d;
            best = bone;
        }
    }
    return best;
}

int IObjectBaseSpine::GetFarBoneTo(Engine::Vector3 target, bool isInsideGameView) const
{
    const int root = GetRootBone();
    if (root < 0) return root;
    int best = root;
    // Below any real distance, so the first bone that passes the filters replaces the root even at
    // distance 0. The root is returned unfiltered only when no bone passes, and may then be
    // inactive or outside the view.
    float largest = -1.0f;
    for (int bone : _bones) {
        if (!IsActiveBone(bone) || (isInsideGameView && !IsInsideGameView(bone))) continue;
        const Engine::Vector3 p = BoneWorldPosition(bone);
        if (const float d = std::hypot(p.x - target.x, p.y - target.y); d > largest) {
            largest = d;
            best = bone;
        }
    }
    return best;
}

// The order of the kind's bone list acts as a priority, since the first active bone in view wins.
// The fallback root is not checked for either condition.
int IObjectBaseSpine::GetBoneInGameView() const
{
    for (int bone : _bones) {
        if (IsActiveBone(bone) && IsInsideGameView(bone)) return bone;
    }
    return GetRootBone();
}

void IObjectBaseSpine::Hit()
{
    if (!IsAlive() || !_context.effects.playHitEffect) return;
    // A kind that collects no bones shows its hit at the skeleton's origin.
    const int bone = GetClosestBoneTo(SpineWorldPosition());
    // A negative bone means that the list is empty; otherwise the effect appears on the bone
    // nearest the skeleton's origin.
    _context.effects.playHitEffect(bone < 0 ? SpineWorldPosition() : BoneWorldPosition(bone), 204.0f);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
