/*
 * Runs one vortex from its animation event to the destruction of its fish. The constructor records
 * the targets in slots and subscribes Pull, and Update turns the slots' objects frame by frame.
 * Pull builds one tween sequence whose callbacks triple the spin, start the shrinking and lastly
 * call Swallow, which ends the effect and destroys the fish. They share the slot list, whose raw
 * fish pointers are judged by Live, because a fish can go at any time during the sequence. The
 * destructor drops the sequence and the subscription, since both call back into this object.
 */
#include "games/fish/play/effects/VortexBonusVFX.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/InternalTools.h"

namespace Quastrodel::Tuzmerel::Gameplay {

VortexBonusVFX::VortexBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                               const Targets* targets, Player* player)
    : VFXBase(controller, info, parent)
{
    Engine::Transform* self = _Transform();
    Engine::Transform* banner = player ? player->BonusBannerTransform() : nullptr;
    if (self && banner) self->SetPosition(banner->Position());
    if (Engine::SceneObject* circle = Circle()) {
        if (auto* relay = circle->GetComponent<OnBehaviourHandler>()) {
            _onBehaviour = relay;
            _onBehaviourHandle = relay->OnAnimationsEvent.Add([this] { Pull(); });
        }
    }
    // The subscription is already made at this point, so after this early end it is still the
    // destructor that removes it.
    if (!targets) {
        Dispose(true);
        return;
    }
    for (IObjectBase* fish : *targets) {
        Slot slot;
        if (fish) {
            // The life token and the object reference are taken while the fish is at hand; Live
            // later judges the raw pointer by them.
            slot = {fish, fish->Life(), fish->SelfObject()};
            // The fish stays until the whirl swallows it.
            fish->SetDestroyManually();
        }
        // A null target still takes a slot, which Live turns away and in which Update finds no
        // object.
        _fishes.push_back(slot);
    }
}

VortexBonusVFX::~VortexBonusVFX()
{
    StopTweens();
    if (OnBehaviourHandler* relay = _onBehaviour.Get()) relay->OnAnimationsEvent.Remove(_onBehaviourHandle);
}

Engine::SceneObject* VortexBonusVFX::Circle() const
{
    Engine::Transform* self = _Transform();
    Engine::Transform* circle = self ? self->Find("Circle") : nullptr;
    return circle ? &circle->GetSceneObject() : nullptr;
}

IObjectBase* VortexBonusVFX::Live(const Slot& slot)
{
    // The life token is tested before WasDestroyed is called, as the raw pointer may dangle once
    // the fish is gone.
    if (!slot.fish || slot.life.expired() || slot.fish->WasDestroyed() || !slot.object.Get()) return nullptr;
    return slot.fish;
}

void VortexBonusVFX::Update()
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (Ended() || !engine) return;
    // At 50 per second a frame of 1/60 s adds about 0.83; once the speed is tripled to 150 it adds
    // 2.5.
    const float step = _speedRotation * engine->GetTime().DeltaTime();
    for (const Slot& slot : _fishes) {
        if (Engine::SceneObject* object = slot.object.Get()) {
            Engine::Transform& t = object->GetTransform();
            Engine::Vector3 angles = t.LocalEulerAngles();
            angles.z += step;
            t.SetLocalEulerAngles(angles);
        }
    }
}

void VortexBonusVFX::Pull()
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (Ended() || !engine) return;
    auto& tweens = GameTweens(*engine);
    // A repeated animation event starts the timeline over instead of leaving two running, each
    // with its own Swallow.
    _fishMoveSequence.Kill();
    _vfxController->PlaySound("VortexSound");
    Engine::SceneObject* circle = Circle();
    const Engine::Vector3 centre = circle ? circle->GetTransform().Position() : Engine::Vector3{};
    Engine::Tween sequence = tweens.Sequence();
    for (const Slot& slot : _fishes) {
        if (!Live(slot)) continue;
        Engine::Transform& t = slot.object->GetTransform();
        // Tweens already on the fish's transform would otherwise pull against the move to the
        // centre.
        engine->Tweens().KillTweens(t);
        sequence.Insert(0.0f, tweens.DOMove(t, centre, MOVE_TIME).SetEase(Engine::Ease::Flash).SetTarget(t));
    }
    // The victims shrink after four move times, the whirl with them when any is left.
    sequence.InsertCallback(4.0f * MOVE_TIME, [this] {
        Engine::Runtime* runtime = _vfxController->GetEngine();
        if (!runtime) return;
        auto& later = GameTweens(*runtime);
        _speedRotation *= 3.0f;
        bool anyLeft = false;
        for (const Slot& slot : _fishes) {
            if (!Live(slot)) continue;
            anyLeft = true;
            Engine::Transform& t = slot.object->GetTransform();
            later.DOScale(t, {0.0f, 0.0f, t.LocalScale().z}, SHRINK_TIME).SetTarget(t);
        }
        Engine::SceneObject* whirl = Circle();
        if (anyLeft && whirl) {
            Engine::Transform& c = whirl->GetTransform();
            later.DOScale(c, {0.0f, 0.0f, c.LocalScale().z}, SHRINK_TIME).SetTarget(c);
        }
    });
    // With the constants at 1 and 0.5 the moves end at 1 s, the shrinking runs from 4 to 4.5 s,
    // and Swallow comes at 4.6 s, just after the scales have landed.
    sequence.InsertCallback(4.0f * MOVE_TIME + SHRINK_TIME + 0.1f, [this] { Swallow(); });
    _fishMoveSequence = sequence;
}

void VortexBonusVFX::Swallow()
{
    _vfxController->StopSound("VortexSound");
    _vfxController->PlaySound("BonusFinish");
    // The slots move to a local and the engine is fetched before Dispose, so the loop after it
    // needs no member of the effect.
    std::vector<Slot> fishes = std::move(_fishes);
    _fishes.clear();
    Engine::Runtime* engine = _vfxController->GetEngine();
    // The effect's end ends the bonus; the swallowed fish go right after.
    Dispose(true);
    for (const Slot& slot : fishes) {
        IObjectBase* fish = Live(slot);
        if (!fish) continue;
        if (engine) engine->Tweens().KillTweens(slot.object->GetTransform());
        fish->Destroy();
    }
}

void VortexBonusVFX::Dispose(bool force)
{
    (void)force;
    EndNow();
}

void VortexBonusVFX::StopTweens() { _fishMoveSequence.Kill(); }

} // namespace Quastrodel::Tuzmerel::Gameplay
