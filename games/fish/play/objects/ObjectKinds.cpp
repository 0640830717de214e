/*
 * Builds the scene objects of the shooting game's fish and bosses and drives how each kind looks,
 * moves, reacts to a hit and leaves. Constructors follow one path: the base creates the body, then
 * identity, name, scale and draw order are applied from the data record, and movement starts
 * unless the caller asked for manual control. Later calls lean on that state: hits blink the body,
 * and disappearing splits on whether the object was killed. Fades, delays and sequences run on the
 * object's own tweens, so their callbacks reach back into it and check what may have gone by then.
 * The helpers at the top hold the shared rules for null parts and for the range of draw orders.
 */
#include "games/fish/play/objects/ObjectKinds.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Test::TestHelper;
using Tuzmerel::Helpers::InternalTools;
using Tuzmerel::Helpers::ObjectSorting;

namespace {

// Does nothing for a null object, so constructors can call it even when no body could be made.
void Name(Engine::SceneObject* object, std::string name)
{
    if (object) object->SetName(std::move(name));
}

// Sets one factor on all three axes, replacing the earlier local scale instead of multiplying it.
// A null transform is skipped.
void Scale(Engine::Transform* transform, float s)
{
    if (transform) transform->SetLocalScale({s, s, s});
}

// A draw order as the sorting takes it: 0 to its most.
unsigned SortingOrder(std::int64_t order)
{
    // The clamp runs on the signed 64-bit value before the cast. An order of -1 therefore becomes
    // 0, where a bare cast to unsigned would wrap it to a huge number.
    return static_cast<unsigned>(std::clamp<std::int64_t>(order, 0, ObjectSorting::MaxSortingOrder));
}

// Body order and, for sprite-drawn objects, the shadow one below it (never below 0).
void SetOrders(ObjectSorting* body, ObjectSorting* shadow, std::int64_t order)
{
    // The shadow is derived from the clamped body value: 5 gives body 5 and shadow 4, while 0 or
    // less gives 0 for both. The test for 0 is needed because the subtraction is unsigned and
    // would wrap.
    const unsigned value = SortingOrder(order);
    if (body) body->sortingOrder = value;
    if (shadow) shadow->sortingOrder = value == 0 ? 0u : value - 1u;
}

// The record's depth plus the layer's count times the layer id, in a range wide enough that
// the sorting's bounds cut it as they would the exact sum.
std::int64_t FishOrder(const ObjectsContext& context, int sortingDepth, std::int64_t layerId)
{
    // The limits keep the product inside 64 bits: a count of at most 2^29 times a layer id of at
    // most 2^33 is at most 2^62, which leaves room for the depth.
    constexpr std::int64_t WIDE = std::int64_t{1} << 33;
    // Without the counting callback the count is 0, so the order is the record's depth alone.
    const int inLayer = context.objectsInLayer ? context.objectsInLayer(layerId) : 0;
    const std::int64_t count = std::clamp<std::int64_t>(inLayer, 0, std::int64_t{1} << 29);
    // Depth 10 with 50 objects in the layer and layer id 3 gives 10 + 50 * 3 = 160. Higher layers
    // thus draw above lower ones by at least a layer's worth of objects.
    return sortingDepth + count * std::clamp(layerId, -WIDE, WIDE);
}

// Accepts the direct result of a name lookup: a null record counts as having no frames, the same
// as an empty sprite list.
bool HasFrames(const Data::AnimationInfo* info) { return info && !info->spriteAnimation.sprites.empty(); }

} // namespace

// ---- sprite fish

InteractableObject::InteractableObject(ObjectsContext& context, Engine::Transform* parent,
                                       const IObjectCreatedResponseData& data, const Data::FishInfo& fishInfo,
                                       bool manual)
    : IObjectBase(context, parent, true), _fishInfo(fishInfo)
{
    Appear();
    // Identity comes before the name and the sorting, because both read the ids back through
    // LayerId() and its siblings.
    SetIdentity(data.objectId, data.layerId, data.typeId, data.movementTemplate);
    Name(SelfObject(),
         fmt::format("InteractableObject Id: {0}; Layer: {1}; Type: {2}", ObjectId(), LayerId(), TypeId()));
    ApplyScale();
    ApplySortingDepth();
    // A record without this animation is accepted; the body then keeps whatever sprite it has.
    if (const Data::AnimationInfo* swim = _fishInfo.GetAnimationByName("Swim")) PlaySpriteAnimation(*swim);
    if (!manual) MoveByTemplate();
}

// Drifts the fish along its own up direction. This runs only while the flag set by Disappear for a
// fish that was not killed is on; otherwise the position is left alone.
void InteractableObject::Update()
{
    if (!_moveForward) return;
    Engine::Transform* transform = Transform();
    if (!transform) return;
    // At a rotation of 0 the step goes along +y; at 90 degrees the sine is 1 and the step goes
    // along -x. The trigonometric functions need radians, hence the conversion.
    const float z = transform->EulerAngles().z * Engine::Mathf::DEG_TO_RAD;
    // The speed is 10 units per second whatever the frame rate: a frame of 0.02 s moves 0.2 units.
    const float step = 10.0f * FrameTime();
    transform->SetLocalPosition(transform->LocalPosition() +
                                Engine::Vector3{-std::sin(z) * step, std::cos(z) * step, 0.0f});
}

void InteractableObject::ApplyScale() { Scale(Transform(), _fishInfo.scale); }

void InteractableObject::ApplySortingDepth()
{
    const std::int64_t order = FishOrder(_context, _fishInfo.sortingDepth, LayerId());
    SetOrders(Sorting(), ShadowSorting(), order);
    // The depth is stored from the clamped order, so it agrees with the value written to the
    // body's sorting.
    SetDepth(SortingOrder(order));
}

// A hit that arrives after the fish stopped being alive is dropped whole, with neither the base
// handling nor the blink.
void InteractableObject::Hit()
{
    if (!IsAlive()) return;
    IObjectBase::Hit();
    _context.effects.Blink(SpriteRenderer());
}

void InteractableObject::Appear()
{
    // Without a body renderer nothing fades in, not even a shadow.
    if (SpriteRenderer()) FadeBodyAndShadow(0.0f, 1.0f, 2.0f, {});
}

void InteractableObject::FadeBodyAndShadow(float from, float to, float duration, std::function<void()> onEnd)
{
    // The shadow's fade gets no end callback. Only the body's fade or the delay that stands in for
    // it carries onEnd, so it is not run once per sprite.
    if (Engine::SpriteRenderer* shadow = ShadowSpriteRenderer()) FadeSprite(*shadow, from, to, duration);
    if (Engine::SpriteRenderer* body = SpriteRenderer()) {
        FadeSprite(*body, from, to, duration, std::move(onEnd));
    } else if (onEnd) {
        // Without a body the end still comes after the fade's time.
        InternalTools::DoActionDelayed(Tweens(), std::move(onEnd), duration);
    }
}

// Three ways out: a big fish left to the death sequence, any other killed fish fading over 10 s,
// and a fish that was not killed swimming on while it fades over 2 s.
void InteractableObject::Disappear(std::function<void()> callback)
{
    const Data::AnimationInfo* catchAnimation = _fishInfo.GetAnimationByName("Catch");
    if (WasKilled()) {
        // This branch returns without running the callback and starts no fade. A caller must not
        // wait for the callback here.
        if (_fishInfo.isBigFish && EndsInDeathSequence()) {
            // The death sequence destroys a big fish.
            _context.PlaySound("BigFishDeath1");
            _context.PlaySound("CoinsCount1");
            if (HasFrames(catchAnimation) && SelfObject()) PlaySpriteAnimation(*catchAnimation);
            return;
        }
        if (HasFrames(catchAnimation) && SelfObject()) PlaySpriteAnimation(*catchAnimation);
        // The callback moves into the closure and is skipped if the body has gone during the 10 s.
        FadeBodyAndShadow(1.0f, 0.0f, 10.0f, [this, callback = std::move(callback)] {
            _moveForward = false;
            if (SelfObject() && callback) callback();
        });
        return;
    }
    // The running movements end before the drift is switched on, so that Update and a movement do
    // not both write the position.
    StopAllMovements();
    _moveForward = true;
    // The drift ends with the fade. The callback runs last and is not tied to the body still
    // existing, unlike the killed case above.
    FadeBodyAndShadow(1.0f, 0.0f, 2.0f, [this, callback = std::move(callback)] {
        _moveForward = false;
        if (callback) callback();
    });
}

// ---- puffer

InteractableObjectPuffer::InteractableObjectPuffer(ObjectsContext& context, Engine::Transform* parent,
                                                   const IObjectCreatedResponseData& data,
                                                   const Data::FishInfo& fishInfo, bool manual)
    : InteractableObject(context, parent, data, fishInfo, manual)
{
    // Starts the first swell cycle once the base constructor has set the fish up. The cycle then
    // restarts itself.
    PlayAnimationFlow();
}

// Plays one cycle and schedules the next: swim for a random 7 to 15 s, then 0.35 s of swelling,
// 2.7 s swollen and 0.66 s of shrinking. A wait of 7 s makes a cycle of 10.71 s. An animation
// missing from the record is skipped but its time still passes.
void InteractableObjectPuffer::PlayAnimationFlow()
{
    const auto play = [this](const char* name) {
        if (const Data::AnimationInfo* info = _fishInfo.GetAnimationByName(name)) PlaySpriteAnimation(*info);
    };
    play("Swim");
    // A new wait is drawn for each cycle, so puffers created together drift out of step.
    const float wait = _context.engine->Random().Range(7.0f, 15.0f);
    _tweenAnimationSequence = Tweens()
                                  .Sequence()
                                  .AppendInterval(wait)
                                  .AppendCallback([play] { play("SwellStart"); })
                                  .AppendInterval(0.35f)
                                  .AppendCallback([play] { play("SwellLoop"); })
                                  .AppendInterval(2.7f)
                                  .AppendCallback([play] { play("SwellEnd"); })
                                  .AppendInterval(0.66f)
                                  .AppendCallback([this] {
                                      // The handle is cleared before the restart, since
                                      // PlayAnimationFlow stores the new cycle's handle in the
                                      // same field. Clearing it afterwards would lose that handle,
                                      // and Dispose could not end the cycle.
                                      _tweenAnimationSequence = {};
                                      // A puffer that is no longer alive lets the chain end here;
                                      // no further cycle is scheduled.
                                      if (IsAlive()) PlayAnimationFlow();
                                  });
}

void InteractableObjectPuffer::Dispose()
{
    // Ends the pending cycle without running its remaining steps.
    _tweenAnimationSequence.Kill();
    // Clearing the handle after the kill leaves no reference to the ended sequence when the base
    // disposal runs.
    _tweenAnimationSequence = {};
    InteractableObject::Dispose();
}

// ---- turtle

InteractableObjectTurtle::InteractableObjectTurtle(ObjectsContext& context, Engine::Transform* parent,
                                                   const IObjectCreatedResponseData& data, bool manual)
    : IObjectBase(context, parent, false), _turtleInfo(context.data->turtleInfo)
{
    // The template comes from a callback that may be unset. Both that and an unknown path end in
    // the logged error below, and construction goes on without a body.
    const Engine::SceneObject* original = context.templateByPath ? context.templateByPath(_turtleInfo.prefab) : nullptr;
    if (original) {
        Engine::SceneObject& object =
            context.engine->Scenes().Instantiate(*original, parent ? &parent->GetSceneObject() : nullptr);
        BindSpriteObject(object);
        // Each part adds one entry to both lists even when it is not found, so index i means the
        // same part in each. Loops over the lists must therefore skip empty entries.
        for (const char* part : PARTS) {
            Engine::Transform* model = object.GetTransform().Find(part);
            _renderers.emplace_back(model ? model->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr);
            Engine::Transform* shadow = model ? model->Find("Model_Shadow") : nullptr;
            _shadowRenderers.emplace_back(shadow ? shadow->GetSceneObject().GetComponent<ObjectSorting>() : nullptr);
        }
    } else {
        TestHelper::Log("no turtle template \"" + _turtleInfo.prefab + "\" in the data bundle",
                        LoggingLevelType::Error);
    }
    SetIdentity(data.objectId, data.layerId, data.typeId, data.movementTemplate);
    Name(SelfObject(),
         fmt::format("InteractableObjectTurtle Id: {0}; Layer: {1}; Type: {2}", ObjectId(), LayerId(), TypeId()));
    ApplyScale();
    ApplySortingDepth();
    if (!manual) MoveByTemplate();
}

void InteractableObjectTurtle::ApplyScale() { Scale(Transform(), _turtleInfo.scale); }

// Layers the turtle by its record alone; the layer id adds nothing here. Depth 10 puts the parts
// at 9, the body at 10 and the part shadows at 8. Depth 0 clamps them all to 0.
void InteractableObjectTurtle::ApplySortingDepth()
{
    const std::int64_t depth = _turtleInfo.sortingDepth;
    for (auto& renderer : _renderers) {
        if (renderer.Get()) {
            if (auto* sorting = renderer.Get()->GetSceneObject().GetComponent<ObjectSorting>()) {
                sorting->sortingOrder = SortingOrder(depth - 1);
            }
        }
    }
    // Written after the parts, so that if the body's sorting is also one of theirs, it ends with
    // the body's order.
    if (ObjectSorting* body = Sorting()) body->sortingOrder = SortingOrder(depth);
    const unsigned shadow = std::min(SortingOrder(depth - 2), SortingOrder(depth));
    for (auto& sorting : _shadowRenderers) {
        if (sorting.Get()) sorting.Get()->sortingOrder = shadow;
    }
    SetDepth(SortingOrder(depth));
}

// The turtle is drawn from several parts, so the blink goes to each part's renderer and not to a
// single body.
void InteractableObjectTurtle::Hit()
{
    if (!IsAlive()) return;
    IObjectBase::Hit();
    for (auto& renderer : _renderers) _context.effects.Blink(renderer.Get());
}

void InteractableObjectTurtle::Disappear(std::function<void()> callback)
{
    // A turtle that was not killed takes the base way out; the long fade below belongs to a kill.
    if (!WasKilled()) {
        IObjectBase::Disappear(std::move(callback));
        return;
    }
    StopAllMovements();
    // The first fade to end runs the base disappearance once.
    auto once = std::make_shared<std::function<void()>>(
        [this, callback = std::move(callback)]() mutable { IObjectBase::Disappear(std::move(callback)); });
    // All the fades share one function object. The exchange empties it before running what it
    // held, so with four fades the first to end does the work and the other three find it empty.
    // Emptying first also covers an end that arrives while the base disappearance is still
    // running.
    const auto end = [once] {
        if (auto run = std::exchange(*once, {})) run();
    };
    bool anyFade = false;
    for (auto& renderer : _renderers) {
        if (renderer.Get()) FadeSprite(*renderer.Get(), 1.0f, 0.0f, 30.0f, end), anyFade = true;
    }
    // The shadow list holds sortings, so the sprite renderer to fade is fetched from the same
    // scene object. A shadow without one is passed over.
    for (auto& sorting : _shadowRenderers) {
        if (!sorting.Get()) continue;
        if (auto* shadow = sorting.Get()->GetSceneObject().GetComponent<Engine::SpriteRenderer>()) {
            FadeSprite(*shadow, 1.0f, 0.0f, 30.0f, end), anyFade = true;
        }
    }
    // With nothing to fade, a delay of the same 30 s stands in, so the base disappearance still
    // happens.
    if (!anyFade) InternalTools::DoActionDelayed(Tweens(), end, 30.0f);
}

// ---- skeletal fish

InteractableObjectSpine::InteractableObjectSpine(ObjectsContext& context, Engine::Transform* parent,
                                                 const IObjectCreatedResponseData& data, const Data::FishInfo& fishInfo,
                                                 bool manual, std::vector<int> bones)
    : IObjectBaseSpine(context, fishInfo.spineBasedPrefab, parent, std::move(bones)), _fishInfo(fishInfo)
{
    SetIdentity(data.objectId, data.layerId, data.typeId, data.movementTemplate);
    Name(SelfObject(),
         fmt::format("InteractableObjectSpine Id: {0}; Layer: {1}; Type: {2}", ObjectId(), LayerId(), TypeId()));
    // The skeleton's own scene object carries the sorting. It has to be registered before
    // ApplySortingDepth, which reads it back through Sorting().
    if (SkeletonAnimation()) SetSorting(SkeletonAnimation()->GetSceneObject().GetComponent<ObjectSorting>());
    ApplyScale();
    ApplySortingDepth();
    if (!_fishInfo.animations.empty()) PlayAnimation(_fishInfo.GetAnimationByName("Swim"));
    if (!manual) MoveByTemplate();
}

void InteractableObjectSpine::ApplyScale() { Scale(Transform(), _fishInfo.scale); }

void InteractableObjectSpine::ApplySortingDepth()
{
    // The order is the same sum as for sprite fish, but no shadow is passed, so only the
    // skeleton's sorting is written.
    const std::int64_t order = FishOrder(_context, _fishInfo.sortingDepth, LayerId());
    SetOrders(Sorting(), nullptr, order);
    SetDepth(SortingOrder(order));
}

// Same guard as for sprite fish, but the blink targets the skeleton.
void InteractableObjectSpine::Hit()
{
    if (!IsAlive()) return;
    IObjectBaseSpine::Hit();
    _context.effects.Blink(SkeletonAnimation());
}

// Shared by the killed paths of the skeletal kinds. The animation is looked up by its skeleton
// name, not by the record name used for \"Swim\", and the two sounds play even when it is missing.
void InteractableObjectSpine::PlayCatch()
{
    if (const Data::AnimationInfo* catchAnimation = _fishInfo.GetAnimationBySpineName("CATCH"))
        PlayAnimation(catchAnimation);
    _context.PlaySound("BigFishDeath1");
    _context.PlaySound("CoinsCount1");
}

void InteractableObjectSpine::Disappear(std::function<void()> callback)
{
    // The base handles a fish that was not killed and receives the callback; no catch animation or
    // sound is played.
    if (!WasKilled()) {
        IObjectBase::Disappear(std::move(callback));
        return;
    }
    PlayCatch();
    // A caught fish that the death sequence does not destroy fades out and is destroyed, so
    // nothing of it stays in the scene or registered.
    if (!EndsInDeathSequence()) FadeSkeleton(1.0f, 0.0f, 10.0f, std::move(callback));
}

// ---- crab

InteractableObjectSpineCrab::InteractableObjectSpineCrab(ObjectsContext& context, Engine::Transform* parent,
                                                         const IObjectCreatedResponseData& data,
                                                         const Data::FishInfo& fishInfo, bool manual)
    : InteractableObjectSpine(context, parent, data, fishInfo, manual, {1})
{
    // Started again here without the base constructor's check for an empty animation list.
    PlayAnimation(_fishInfo.GetAnimationByName("Swim"));
}

void InteractableObjectSpineCrab::BonusRegisteredOnObject(Networking::BonusType type)
{
    using Networking::BonusType;
    // These five types have a skin stored under the type's own name. Any other type selects
    // \"Default\".
    const bool own = type == BonusType::FortuneWheel || type == BonusType::Hammer || type == BonusType::Bomb ||
                     type == BonusType::Laser || type == BonusType::Drill;
    const Data::SpineSkin* skin = _fishInfo.GetSpineSkinByName(own ? Networking::EnumName(type) : "Default");
    // A skin missing from the record leaves both the current skin and the remembered bonus type as
    // they were.
    if (!skin) return;
    // Only one of the five types is remembered. Falling back to the default skin does not reset an
    // earlier value.
    if (own) _activeBonusType = type;
    SetSkin(skin->spineSkinName);
}

void InteractableObjectSpineCrab::Update()
{
    Engine::Transform* transform = Transform();
    // The spin belongs to the death: it starts once the crab is killed and stops when it is
    // destroyed.
    if (!WasKilled() || WasDestroyed() || !transform) return;
    Engine::Vector3 euler = transform->EulerAngles();
    // A quarter turn per second with falling angle, which is 1.8 degrees in a frame of 0.02 s.
    // Over the 10 s death fade that makes two and a half turns.
    euler.z -= 90.0f * FrameTime();
    transform->SetEulerAngles(euler);
}

// Unlike the base skeletal fish, a killed crab fades and passes on the callback whether or not a
// death sequence is due.
void InteractableObjectSpineCrab::Disappear(std::function<void()> callback)
{
    if (!WasKilled()) {
        IObjectBase::Disappear(std::move(callback));
        return;
    }
    StopAllMovements();
    PlayCatch();
    FadeSkeleton(1.0f, 0.0f, 10.0f, std::move(callback));
}

// ---- killer whale

InteractableObjectSpineKillerWhale::InteractableObjectSpineKillerWhale(ObjectsContext& context,
                                                                       Engine::Transform* parent,
                                                                       const IObjectCreatedResponseData& data,
                                                                       const Data::FishInfo& fishInfo, bool manual)
    : InteractableObjectSpine(context, parent, data, fishInfo, manual, {4, 9})
{
    PlayAnimation(_fishInfo.GetAnimationByName("Swim"));
}

void InteractableObjectSpineKillerWhale::Disappear(std::function<void()> callback)
{
    // Adds one sound to a kill; the inherited path then plays the catch animation and its own two
    // sounds and decides about the fade.
    if (WasKilled()) _context.PlaySound("BigFishDeath2");
    InteractableObjectSpine::Disappear(std::move(callback));
}

// ---- whale king

InteractableObjectSpineWhaleKing::InteractableObjectSpineWhaleKing(ObjectsContext& context, Engine::Transform* parent,
                                                                   const IObjectCreatedResponseData& data,
                                                                   const Data::FishInfo& fishInfo, bool manual)
    : InteractableObjectSpine(context, parent, data, fishInfo, manual)
{
    PlayAnimation(_fishInfo.GetAnimationByName("Swim"));
}

void InteractableObjectSpineWhaleKing::Hit()
{
    // Only blinks. The base hit handling that the other skeletal fish run is not called here.
    if (IsAlive()) _context.effects.Blink(SkeletonAnimation());
}

void InteractableObjectSpineWhaleKing::Disappear(std::function<void()> callback)
{
    if (!WasKilled()) {
        IObjectBase::Disappear(std::move(callback));
        return;
    }
    // Movement stops first, so the king stays in place during the catch animation and the 100 s
    // fade.
    StopAllMovements();
    _context.PlaySound("WhaleKingDeath");
    _context.PlaySoundDelayed("CatchWhaleKing", 1.0f);
    PlayCatch();
    // The death sequence destroys a big whale king; any other is destroyed when its fade ends.
    if (EndsInDeathSequence()) {
        // This fade is only visual. The callback is dropped, because running it at the end would
        // compete with the death sequence over who removes the king.
        FadeSkeleton(1.0f, 0.0f, 100.0f);
    } else {
        FadeSkeleton(1.0f, 0.0f, 100.0f, std::move(callback));
    }
}

// ---- sprite bosses

InteractableObjectBoss::InteractableObjectBoss(ObjectsContext& context, Engine::Transform* parent,
                                               const IObjectBossCreatedResponseData& data,
                                               const Data::BossInfo& bossInfo, bool manual)
    : IObjectBase(context, parent, true), _bossInfo(bossInfo), _type(data.type)
{
    // Bosses get layer 0, and the type id comes from the boss record, while the object id and the
    // movement come from the message.
    SetIdentity(data.objectId, 0, bossInfo.typeId, data.movementTemplate);
    Name(SelfObject(),
         fmt::format("InteractableObjectBoss Id: {0}; Type: {1}", ObjectId(), Networking::EnumName(_type)));
    ApplyScale();
    ApplySortingDepth();
    if (!manual) MoveByTemplate();
}

void InteractableObjectBoss::ApplyScale() { Scale(Transform(), _bossInfo.scale); }

void InteractableObjectBoss::ApplySortingDepth()
{
    // The record's depth is used directly, with no share from a layer. SetOrders and SortingOrder
    // both clamp it, so the stored depth matches the body's order.
    SetOrders(Sorting(), ShadowSorting(), _bossInfo.sortingDepth);
    SetDepth(SortingOrder(_bossInfo.sortingDepth));
}

void InteractableObjectBoss::Hit()
{
    if (!IsAlive()) return;
    IObjectBase::Hit();
    _context.effects.Blink(SpriteRenderer());
}

// ---- emperor crab

InteractableObjectBossEmperorCrab::InteractableObjectBossEmperorCrab(ObjectsContext& context, Engine::Transform* parent,
                                                                     const IObjectBossCreatedResponseData& data,
                                                                     const Data::BossInfo& bossInfo, bool manual)
    : InteractableObjectBoss(context, parent, data, bossInfo, manual)
{
    Appear();
    const Engine::Vector2 size = context.GameSize();
    // The middle of the game area, taken at construction; SetRotation turns the crab toward it.
    _center = {size.x * 0.5f, size.y * 0.5f};
    // Takes the first animation in the record whatever its name. The check matters because front()
    // on an empty list is undefined.
    if (!_bossInfo.animations.empty()) PlaySpriteAnimation(_bossInfo.animations.front());
}

void InteractableObjectBossEmperorCrab::Appear()
{
    if (Engine::SpriteRenderer* shadow = ShadowSpriteRenderer()) FadeSprite(*shadow, 0.0f, 1.0f, 2.0f);
    if (Engine::SpriteRenderer* body = SpriteRenderer()) FadeSprite(*body, 0.0f, 1.0f, 2.0f);
}

// Turns the crab toward the centre of the field. The target only decides whether the crab is still
// moving; it does not set the direction.
void InteractableObjectBossEmperorCrab::SetRotation(Engine::Vector3 target, bool force)
{
    Engine::Transform* transform = Transform();
    if (!transform) return;
    const Engine::Vector3 p = transform->LocalPosition();
    // Less than 1 unit from the target the heading stays as it is, unless the call is forced.
    if (!force && std::hypot(target.x - p.x, target.y - p.y) < 1.0f) return;
    // The signed angle from +x to the centre, minus 90: the crab always faces the middle.
    const float angle = std::atan2(_center.y - p.y, _center.x - p.x) * Engine::Mathf::RAD_TO_DEG - 90.0f;
    Engine::Vector3 euler = transform->LocalEulerAngles();
    // A forced call snaps to the angle. Otherwise a frame of 0.02 s covers a tenth of what
    // remains: from 350 toward 10 the short way is +20, so it reaches 352. LerpAngle clamps the
    // factor, so a frame of 0.2 s or more lands on the angle without overshooting.
    euler.z = force ? angle : Helpers::Math::LerpAngle(euler.z, angle, 5.0f * FrameTime());
    transform->SetLocalEulerAngles(euler);
}

// Runs the crab's own death: a start animation up to its loop point, then the loop for 1.5 s, then
// a coin burst and destruction.
void InteractableObjectBossEmperorCrab::Kill(int playerId)
{
    SetDestroyManually();
    InteractableObjectBoss::Kill(playerId);
    _context.PlaySound("CrabDeath");
    _context.PlaySoundDelayed("BigFishDeath2", 2.0f);
    const Data::AnimationInfo* start = _bossInfo.GetAnimationByName("EmperorCrabDeathStart");
    Tuzmerel::Helpers::AnimationSequence* sequence = Sequence();
    if (!HasFrames(start) || !sequence || !SelfObject()) {
        // Without a death animation there is no loop point to wait for.
        DeathLoopReached();
        return;
    }
    PlaySpriteAnimation(*start);
    // The weak pointer is tested first, so no member is read once the object's life has ended. The
    // flag lets only the first loop point through; a second one would start another destruction
    // timer.
    sequence->LoopPointReachedEvent.Add([this, life = std::weak_ptr<int>(Life())] {
        if (life.expired() || _deathLoopStarted) return;
        DeathLoopReached();
    });
}

void InteractableObjectBossEmperorCrab::DeathLoopReached()
{
    // Set before the loop animation starts, so that any loop point reported from here on is
    // ignored by the handler in Kill.
    _deathLoopStarted = true;
    // Without loop frames the crab keeps its current picture, and the timer still runs.
    if (const Data::AnimationInfo* loop = _bossInfo.GetAnimationByName("EmperorCrabDeathLoop"); HasFrames(loop)) {
        PlaySpriteAnimation(*loop);
    }
    _deathSequence = InternalTools::DoActionDelayed(
        Tweens(),
        [this] {
            // The timer has fired, so its handle is cleared before anything else can use it.
            _deathSequence = {};
            // The body may have been removed during the 1.5 s, in which case there is no position
            // for the burst and nothing left to destroy.
            if (!SelfObject()) {
                TestHelper::Log("InteractableObjectBossEmperorCrab DeathAnimationEnded but self object is destroyed",
                                LoggingLevelType::Warning);
                return;
            }
            // The burst comes before Destroy because it needs the crab's position.
            if (_context.effects.playBossCoinBurst) _context.effects.playBossCoinBurst(WorldPosition());
            Destroy();
        },
        1.5f);
}

void InteractableObjectBossEmperorCrab::Disappear(std::function<void()> callback)
{
    // Ignored for a killed crab, whose death timer already leads to destruction. The callback is
    // not run in that case.
    if (WasKilled()) return;
    StopAllMovements();
    if (Engine::SpriteRenderer* shadow = ShadowSpriteRenderer()) FadeSprite(*shadow, 1.0f, 0.0f, 2.0f);
    // The callback follows the body's fade or, without a body, a delay of the same 2 s.
    if (Engine::SpriteRenderer* body = SpriteRenderer()) {
        FadeSprite(*body, 1.0f, 0.0f, 2.0f, std::move(callback));
    } else if (callback) {
        InternalTools::DoActionDelayed(Tweens(), std::move(callback), 2.0f);
    }
}

void InteractableObjectBossEmperorCrab::Dispose()
{
    InteractableObjectBoss::Dispose();
    // A caught crab keeps its death timer: the timer is what destroys it.
    if (!WasKilled()) {
        // A crab that was not killed must not be destroyed later by a leftover timer, so the timer
        // ends with the disposal.
        _deathSequence.Kill();
        _deathSequence = {};
    }
}

// ---- skeletal bosses

InteractableObjectBossSpine::InteractableObjectBossSpine(ObjectsContext& context, Engine::Transform* parent,
                                                         const IObjectBossCreatedResponseData& data,
                                                         const Data::BossInfo& bossInfo, bool manual,
                                                         std::vector<int> bones)
    : IObjectBaseSpine(context, bossInfo.spineBasedPrefab, parent, std::move(bones)), _bossInfo(bossInfo),
      _type(data.type)
{
    SetIdentity(data.objectId, 0, bossInfo.typeId, data.movementTemplate);
    Name(SelfObject(),
         fmt::format("InteractableObjectBossSpine Id: {0}; Type: {1}", ObjectId(), Networking::EnumName(_type)));
    // Must come before ApplySortingDepth, which writes through the sorting registered here.
    if (SkeletonAnimation()) SetSorting(SkeletonAnimation()->GetSceneObject().GetComponent<ObjectSorting>());
    ApplyScale();
    ApplySortingDepth();
    if (!manual) MoveByTemplate();
}

void InteractableObjectBossSpine::ApplyScale() { Scale(Transform(), _bossInfo.scale); }

void InteractableObjectBossSpine::ApplySortingDepth()
{
    SetOrders(Sorting(), nullptr, _bossInfo.sortingDepth);
    SetDepth(SortingOrder(_bossInfo.sortingDepth));
}

void InteractableObjectBossSpine::Hit()
{
    if (!IsAlive()) return;
    IObjectBaseSpine::Hit();
    _context.effects.Blink(SkeletonAnimation());
}

// Common death of the skeletal bosses: the kill itself, the boss's own sound at once and a shared
// one 2 s later.
void InteractableObjectBossSpine::KillWithSound(int playerId, std::string_view sound)
{
    // The qualified call goes straight to the base version. Overrides of Kill call this method, so
    // dispatching to them from here would recurse without end.
    IObjectBase::Kill(playerId);
    _context.PlaySound(sound);
    _context.PlaySoundDelayed("BigFishDeath2", 2.0f);
}

// ---- buffalo

InteractableObjectBossSpineBuffalo::InteractableObjectBossSpineBuffalo(ObjectsContext& context,
                                                                       Engine::Transform* parent,
                                                                       const IObjectBossCreatedResponseData& data,
                                                                       const Data::BossInfo& bossInfo, bool manual)
    : InteractableObjectBossSpine(
          context, parent, data, bossInfo, manual,
          {static_cast<int>(Bones::Main), static_cast<int>(Bones::Head), static_cast<int>(Bones::Tail)})
{
    // The dust is looked up by its path under the body. If either is missing the field stays
    // empty, and SetDustActive then does nothing.
    if (Engine::Transform* self = Transform()) {
        if (Engine::Transform* dust = self->Find("Container/Model/Spine_Animator/Dust"))
            _dustVFXObject = &dust->GetSceneObject();
    }
    SetDustActive(true);
    PlayAnimation(_bossInfo.GetAnimationByName("Run"));
    _context.PlaySound("BuffaloMovement");
    Shake();
    // One frame later it looks the way it runs, mirrored with the field.
    InternalTools::DoActionDelayed(
        Tweens(),
        [this] {
            Engine::Transform* self = Transform();
            if (!self) return;
            Engine::Vector3 scale = self->LocalScale();
            const float facing = self->LocalEulerAngles().z > 180.0f ? -1.0f : 1.0f;
            // The absolute value drops any earlier flip, so the result depends only on heading and
            // field. With x at -2 and a rotation of 200 degrees the plain field gives -2 and the
            // mirrored one +2. Exactly 180 degrees counts as unflipped.
            scale.x = std::fabs(scale.x) * facing * (_context.IsMirrorGameplay() ? -1.0f : 1.0f);
            self->SetLocalScale(scale);
        },
        0.0f);
}

std::vector<Engine::Vector2> InteractableObjectBossSpineBuffalo::GetPosBonesSpawnVFX() const
{
    std::vector<Engine::Vector2> out;
    // The order matters: Kill enlarges the explosions at positions 1 and 2 of this list, which are
    // bones 7 and 6.
    for (int bone : {3, 7, 6, 5, 11, 12, 10}) {
        const Engine::Vector3 p = BoneWorldPosition(bone);
        out.push_back({p.x, p.y});
    }
    return out;
}

void InteractableObjectBossSpineBuffalo::Shake()
{
    // The running shake: 1 s at a time, again while the buffalo lives.
    if (!_context.effects.shakeScreen) return;
    // The end callback starts the next second. It checks the life pointer before IsAlive(), which
    // reads the object, and a dead buffalo simply starts no further shake.
    _context.effects.shakeScreen(1.0f, {0.0f, 10.0f, 0.0f}, [this, life = std::weak_ptr<int>(Life())] {
        if (!life.expired() && IsAlive()) Shake();
    });
}

void InteractableObjectBossSpineBuffalo::SetDustActive(bool active)
{
    if (Engine::SceneObject* dust = _dustVFXObject.Get()) dust->SetActive(active);
}

void InteractableObjectBossSpineBuffalo::Kill(int playerId)
{
    KillWithSound(playerId, "BuffaloRoar");
    if (Engine::Transform* self = Transform()) Tweens().DOShakePosition(*self, 1.5f, {5.0f, 5.0f, 0.0f});
    // The explosions wait for the 1.5 s shake to pass. The bone positions are read at that moment,
    // so they match the pose then and not the one at the kill.
    InternalTools::DoActionDelayed(
        Tweens(),
        [this] {
            if (!_context.effects.playBossExplosion) return;
            const std::vector<Engine::Vector2> bones = GetPosBonesSpawnVFX();
            for (std::size_t i = 0; i < bones.size(); ++i) {
                Engine::SceneObject* explosion = _context.effects.playBossExplosion({bones[i].x, bones[i].y, 0.0f});
                // The body's two explosions are the larger ones.
                if (!explosion || (i != 1 && i != 2)) continue;
                Engine::Vector3 scale = explosion->GetTransform().LocalScale();
                // Only x and y are replaced; z keeps the explosion's own scale.
                scale.x = scale.y = BODY_EXPLOSION_SCALE;
                explosion->GetTransform().SetLocalScale(scale);
            }
        },
        1.5f);
}

void InteractableObjectBossSpineBuffalo::Dispose()
{
    InteractableObjectBossSpine::Dispose();
    // Ends the running sound that the constructor started; it is stopped by name.
    if (_context.stopSound) _context.stopSound("BuffaloMovement");
}

// ---- mermaid

InteractableObjectBossSpineMermaid::InteractableObjectBossSpineMermaid(ObjectsContext& context,
                                                                       Engine::Transform* parent,
                                                                       const IObjectBossCreatedResponseData& data,
                                                                       const Data::BossInfo& bossInfo, bool manual)
    : InteractableObjectBossSpine(context, parent, data, bossInfo, manual,
                                  {static_cast<int>(Bones::Body), static_cast<int>(Bones::Bone3),
                                   static_cast<int>(Bones::Bone6), static_cast<int>(Bones::Bone9),
                                   static_cast<int>(Bones::Bone12)})
{
    // The swim sound follows a named event in the skeleton's animation, so it keeps time with the
    // strokes even while the skeleton is slowed.
    AnimationGotEventEvent.Add([this](const std::string&, const std::string& name) {
        if (name == "event_heart") _context.PlaySound("MermaidSwim");
    });
    if (Engine::Transform* self = Transform()) {
        if (Engine::Transform* hearts = self->Find("Container/Model/Container_Animation")) {
            _heartsAnimator = hearts->GetSceneObject().GetComponent<Engine::Animator>();
            _onBehaviourHandler = hearts->GetSceneObject().GetComponent<Tuzmerel::OnBehaviourHandler>();
            // Every direct child of the container is kept as a heart, and Update moves them one by
            // one.
            for (std::size_t i = 0; i < hearts->ChildCount(); ++i)
                _hearts.emplace_back(&hearts->GetChild(i)->GetSceneObject());
        }
    }
    if (Tuzmerel::OnBehaviourHandler* handler = _onBehaviourHandler.Get()) {
        // The hearts' animation switches their drift on and off by name, and Update reads the
        // flag.
        _moveEvents = handler->OnAnimationStringEvent.Connect([this](const std::string& name) {
            if (name == "StartMove") _isMove = true;
            if (name == "EndMove") _isMove = false;
        });
    }
    // A slow opening: the hearts go idle and the skeleton runs at a fifth of its speed from
    // 0.6 s for 3.6 s.
    _movementSequence = InternalTools::DoActionDelayed(
        Tweens(),
        [this] {
            if (Engine::Animator* hearts = _heartsAnimator.Get()) hearts->SetTrigger("Idle");
            if (SkeletonAnimation()) SkeletonAnimation()->SetTimeScale(0.2f);
            // The second stage replaces the first in the same handle, so Kill can end whichever
            // one is pending. Normal speed returns 4.2 s after construction.
            _movementSequence = InternalTools::DoActionDelayed(
                Tweens(),
                [this] {
                    if (SkeletonAnimation()) SkeletonAnimation()->SetTimeScale(1.0f);
                },
                3.6f);
        },
        0.6f);
}

void InteractableObjectBossSpineMermaid::Update()
{
    Engine::Transform* self = Transform();
    if (!_isMove || !self) return;
    // Upwards along each heart's own up, the other way once the boss is turned.
    const float sign = self->EulerAngles().z == 0.0f ? 1.0f : -1.0f;
    // Half a unit per second: a frame of 0.02 s moves a heart by 0.01.
    const float step = FrameTime() * 0.5f * sign;
    for (const auto& heart : _hearts) {
        Engine::SceneObject* object = heart.Get();
        if (!object) continue;
        Engine::Transform& transform = object->GetTransform();
        // Each heart uses its own angle, so hearts rotated differently spread apart instead of
        // moving in parallel.
        const float z = transform.EulerAngles().z * Engine::Mathf::DEG_TO_RAD;
        transform.SetLocalPosition(transform.LocalPosition() +
                                   Engine::Vector3{-std::sin(z) * step, std::cos(z) * step, 0.0f});
    }
}

void InteractableObjectBossSpineMermaid::Kill(int playerId)
{
    // Stops the hearts' drift at once, without waiting for the animation's end event.
    _isMove = false;
    KillWithSound(playerId, "MermaidCatch");
    // The opening is ended before the skeleton is frozen. A stage still pending would otherwise
    // set the speed back to 0.2 or 1 and the dead mermaid would move again.
    _movementSequence.Kill();
    _movementSequence = {};
    SetSpineTimeScale(0.0f);
    const auto end = [this] {
        // Asked when the shake ends, not at the kill, so a flag set in between still counts. The
        // mermaid is destroyed only after the disappearance has finished.
        if (DestroyManually()) Disappear([this] { Destroy(); });
    };
    if (Engine::Transform* self = Transform()) {
        Tweens().DOShakePosition(*self, 1.5f, {5.0f, 5.0f, 0.0f}).OnComplete(end);
    } else {
        // Without a body to shake, the same step follows after the same 1.5 s.
        InternalTools::DoActionDelayed(Tweens(), end, 1.5f);
    }
    // The burst plays right at the kill, not after the shake, and starts from the root bone.
    if (_context.effects.playBossCoinBurst) _context.effects.playBossCoinBurst(BoneWorldPosition(GetRootBone()));
}

// ---- phoenix

InteractableObjectBossSpinePhoenix::InteractableObjectBossSpinePhoenix(ObjectsContext& context,
                                                                       Engine::Transform* parent,
                                                                       const IObjectBossCreatedResponseData& data,
                                                                       const Data::BossInfo& bossInfo, bool manual)
    : InteractableObjectBossSpine(context, parent, data, bossInfo, manual, {2, 53, 6, 39, 33})
{
    // Two named events in the wing animation each have their own flap sound; other events are
    // ignored.
    AnimationGotEventEvent.Add([this](const std::string&, const std::string& name) {
        if (name == "phoenix_s") _context.PlaySound("PhoenixWingFlapFirst");
        if (name == "phoenix_b") _context.PlaySound("PhoenixWingFlapSecond");
    });
}

// ---- thunder dragon

InteractableObjectBossSpineThunderDragon::InteractableObjectBossSpineThunderDragon(
    ObjectsContext& context, Engine::Transform* parent, const IObjectBossCreatedResponseData& data,
    const Data::BossInfo& bossInfo, bool manual)
    : InteractableObjectBossSpine(context, parent, data, bossInfo, manual, {2, 5, 8, 11, 14, 33, 36})
{
    // Applied again because the base constructor's call cannot reach this class's version: while a
    // base is being built, C++ resolves the call to the base's own. Without this line the dragon
    // would stay off its sorting layer.
    ApplySortingDepth();
    // Plays the skeleton at a little over half speed: one second of animation takes about 1.94 s.
    if (SkeletonAnimation()) SkeletonAnimation()->SetTimeScale(0.515385f);
}

void InteractableObjectBossSpineThunderDragon::ApplySortingDepth()
{
    // The base sets the order within the layer; the line below then moves the dragon to its own
    // layer, leaving that order unchanged.
    InteractableObjectBossSpine::ApplySortingDepth();
    if (ObjectSorting* sorting = Sorting()) sorting->sortingLayer = ObjectSorting::SortingLayer::Layer1;
}

void InteractableObjectBossSpineThunderDragon::Kill(int playerId) { KillWithSound(playerId, "Roar2"); }

} // namespace Quastrodel::Tuzmerel::Gameplay
