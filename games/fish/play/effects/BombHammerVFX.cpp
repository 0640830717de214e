/*
 * Runs the bomb and hammer bonus effects as chains of animation events, tweens and delayed
 * actions. The bomb alternates between Move, which carries the crab to the next point, and
 * Explode, called by the range object's animation event, until the points run out. The hammer
 * advances by adding handlers to one and the same hammer event: Demonstration adds Hit, Hit adds
 * Wave, and Wave lets the explosion's event end the effect. Event handlers capture a raw `this`,
 * so both destructors unsubscribe them and kill the stored tweens.
 */
#include "games/fish/play/effects/BombHammerVFX.h"

#include "engine/app/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/anim/Animator.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::InternalTools;

// Accepts null, so the result of a child lookup can be passed in unchecked.
OnBehaviourHandler* HandlerOf(Engine::SceneObject* object)
{
    return object ? object->GetComponent<OnBehaviourHandler>() : nullptr;
}

} // namespace

// ---- bomb

BombBonusVFX::BombBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                           std::vector<Engine::Vector2> explosionPoints)
    : VFXBase(controller, info, parent), _explosionPos(std::move(explosionPoints))
{
    controller.PlaySound("BonusBombLaserReady");
    // The handler is remembered along with its handle, so that the destructor can unsubscribe, and
    // do so only while the object still exists.
    if (OnBehaviourHandler* range = HandlerOf(Child("Range"))) {
        _rangeHandler = range;
        _rangeHandle = range->OnAnimationsEvent.Add([this] { Explode(); });
    }
    // The explosion is hidden by its own animation event, which lets Explode show it afresh at the
    // next point.
    if (OnBehaviourHandler* explosion = HandlerOf(Child("Explo"))) {
        _explosionHandler = explosion;
        _explosionHandle = explosion->OnAnimationsEvent.Add([this] { ShowObject(Child("Explo"), false); });
    }
    // Shows the number of the coming blast. Move raises the count before writing it, so the text
    // set at the first arrival is the same as this one.
    if (Engine::SceneObject* counter = Child("MoveObj/Counter")) {
        if (auto* text = counter->GetComponentInChildren<Tuzmerel::Helpers::SpriteRendererBasedText>(true))
            text->SetText(std::to_string(_namberExplosion + 1));
    }
    ShowObject(Child("Range"), false);
    // No point to go to: the effect ends.
    if (_explosionPos.empty()) {
        Dispose(false);
        return;
    }
    if (Engine::Runtime* engine = controller.GetEngine())
        _start = InternalTools::DoActionDelayed(
            GameTweens(*engine), [this] { Move(0, false); }, 1.0f);
}

// Tweens and handlers both call back into `this`, so neither may outlive it. A handler whose
// object was destroyed earlier gives null and is skipped.
BombBonusVFX::~BombBonusVFX()
{
    StopTweens();
    if (OnBehaviourHandler* range = _rangeHandler.Get()) range->OnAnimationsEvent.Remove(_rangeHandle);
    if (OnBehaviourHandler* explosion = _explosionHandler.Get()) explosion->OnAnimationsEvent.Remove(_explosionHandle);
}

// Carries the crab to the point with this index, then shows the range there, whose animation event
// leads to Explode. `jump` adds a scale pulse and is used for the moves after a blast. An index
// past the end, or a missing engine or MoveObj, returns before the running move is killed.
void BombBonusVFX::Move(std::size_t point, bool jump)
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    Engine::SceneObject* moveObj = Child("MoveObj");
    if (!engine || !moveObj || point >= _explosionPos.size()) return;
    auto& tweens = GameTweens(*engine);
    _crabMoveSequence.Kill();
    if (jump) {
        _crabJumpSequence.Kill();
        if (Engine::SceneObject* crab = Child("MoveObj/Crab")) {
            Engine::Transform& t = crab->GetTransform();
            // The second leg returns to the scale read here: a crab at 1 goes to 1.2 and back to
            // 1, each leg lasting `_speedJump`.
            const Engine::Vector3 scale = t.LocalScale();
            _crabJumpSequence = tweens.Sequence()
                                    .Append(tweens.DOScale(t, scale * 1.2f, _speedJump))
                                    .Append(tweens.DOScale(t, scale, _speedJump))
                                    .SetTarget(t);
        }
    }
    const Engine::Vector2 to = _explosionPos[point];
    Engine::Transform& t = moveObj->GetTransform();
    // `_speedCrab` is the tween's duration, not a velocity: a larger value makes the crab slower,
    // and near and far points take the same time.
    _crabMoveSequence =
        tweens.Sequence()
            .Append(tweens.DOMove(t, {to.x, to.y, 0.0f}, _speedCrab).SetEase(Engine::Ease::Flash))
            .AppendCallback([this] {
                Engine::SceneObject* crab = Child("MoveObj/Crab");
                if (Engine::SceneObject* range = Child("Range")) {
                    // Range is not looked up under MoveObj, so it is put at the crab's position by
                    // hand, before it becomes visible.
                    if (crab) range->GetTransform().SetPosition(crab->GetTransform().Position());
                    range->SetActive(true);
                }
                // Raised on arrival, before Explode reads it. Counting from 0, it is 1 after point
                // 0, which is also the index of the next point.
                ++_namberExplosion;
                if (Engine::SceneObject* counter = Child("MoveObj/Counter")) {
                    if (auto* text = counter->GetComponentInChildren<Tuzmerel::Helpers::SpriteRendererBasedText>(true))
                        text->SetText(std::to_string(_namberExplosion));
                }
            })
            .SetTarget(t);
}

void BombBonusVFX::Explode()
{
    // Dispose may have begun while the range was still animating; a late event must not start
    // another move.
    if (_disposing) return;
    Engine::SceneObject* crab = Child("MoveObj/Crab");
    if (Engine::SceneObject* explosion = Child("Explo")) {
        if (crab) explosion->GetTransform().SetPosition(crab->GetTransform().Position());
        explosion->SetActive(true);
    }
    _vfxController->PlaySound("BombExplosion1");
    ShowObject(Child("Range"), false);
    // With three points, a count of 1 or 2 moves on to that index, and a count of 3 hides MoveObj
    // and ends the effect.
    if (static_cast<std::size_t>(_namberExplosion) < _explosionPos.size()) {
        Move(static_cast<std::size_t>(_namberExplosion), true);
        return;
    }
    ShowObject(Child("MoveObj"), false);
    Dispose(false);
}

// Can be called again before the effect has ended: the flag keeps the sounds from being switched
// twice, while EndAfter still receives the new `force`.
void BombBonusVFX::Dispose(bool force)
{
    if (Ended()) return;
    if (!_disposing) {
        _disposing = true;
        _vfxController->PlaySound("BombBonusFinish");
        _vfxController->StopSound("BonusBombLaserReady");
    }
    EndAfter(force, 2.0f);
}

void BombBonusVFX::StopTweens()
{
    // Includes the delayed first move, which would otherwise still call Move on `this`.
    _start.Kill();
    _crabMoveSequence.Kill();
    _crabJumpSequence.Kill();
}

// ---- hammer

HammerBonusVFX::HammerBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent)
    : VFXBase(controller, info, parent)
{
    Engine::Runtime* engine = controller.GetEngine();
    // Both controls need the engine's tweens. Without an engine or the child object they stay
    // null, which their users check for.
    if (engine) {
        if (Engine::SceneObject* cracks = Child("HammerCracks"))
            _alphaColorHammerCracks = std::make_unique<Tuzmerel::Helpers::AlphaColorControl>(
                GameTweens(*engine), *cracks, true, Tuzmerel::Helpers::ColorCollection::SpriteRenderersOnly, 4);
        if (Engine::SceneObject* sides = Child("Lightnings"))
            _alphaColorLightningsSides = std::make_unique<Tuzmerel::Helpers::AlphaColorControl>(
                GameTweens(*engine), *sides, true, Tuzmerel::Helpers::ColorCollection::SpriteRenderersOnly, 10);
    }
    if (Engine::SceneObject* centre = Child("Lightnings/LightningsCentr")) {
        std::vector<Tuzmerel::Helpers::AnimationSequence*> found;
        centre->GetComponentsInChildren<Tuzmerel::Helpers::AnimationSequence>(found, true);
        // Only refs to the scene objects are kept, since StartLightningsLoop just shows and hides
        // them; their order here is the order in which they light up.
        for (auto* sequence : found) _lightningsCentr.emplace_back(sequence->GetSceneObject());
    }
    _onBehaviourHammer = HandlerOf(Child("HammerAnimations"));
    _onBehaviourExplode = HandlerOf(Child("HammerAnimations/HammerImg/Explo"));
    if (OnBehaviourHandler* explode = _onBehaviourExplode.Get())
        _handles.emplace_back(explode, explode->OnAnimationsEvent.Add([this] { CrackToggle(); }));
    // Kept apart from `_handles`, because Demonstration removes this handle itself.
    if (OnBehaviourHandler* hammer = _onBehaviourHammer.Get())
        _demonstrationHandle = hammer->OnAnimationsEvent.Add([this] { Demonstration(); });
    for (const auto& lightning : _lightningsCentr) ShowObject(lightning.Get(), false);
    // Shown last, so the handlers are already in place when its animation raises its first event.
    ShowObject(Child("HammerAnimations"), true);
}

// `_handles` mixes entries for two event sources, so each pass removes only those that belong to
// its own. A source that no longer exists is skipped together with its entries.
HammerBonusVFX::~HammerBonusVFX()
{
    StopTweens();
    if (OnBehaviourHandler* hammer = _onBehaviourHammer.Get()) {
        hammer->OnAnimationsEvent.Remove(_demonstrationHandle);
        for (auto& [handler, handle] : _handles) {
            if (handler == hammer) hammer->OnAnimationsEvent.Remove(handle);
        }
    }
    if (OnBehaviourHandler* explode = _onBehaviourExplode.Get()) {
        for (auto& [handler, handle] : _handles) {
            if (handler == explode) explode->OnAnimationsEvent.Remove(handle);
        }
    }
}

void HammerBonusVFX::CrackToggle()
{
    if (!_alphaColorHammerCracks) return;
    // The state is read from the control itself, so the explosion's and the hammer's events can
    // both toggle the cracks without sharing a flag.
    if (_alphaColorHammerCracks->IsActive())
        _alphaColorHammerCracks->Hide();
    else
        _alphaColorHammerCracks->Show();
}

// Runs once: it unsubscribes itself from the hammer's event and puts Hit on the same event. The
// animator gets its Explode trigger after EXPLODE_DELAY.
void HammerBonusVFX::Demonstration()
{
    OnBehaviourHandler* hammer = _onBehaviourHammer.Get();
    if (!hammer) return;
    hammer->OnAnimationsEvent.Remove(_demonstrationHandle);
    _demonstrationHandle = {};
    _vfxController->PlaySound("HammerLightnings");
    _handles.emplace_back(hammer, hammer->OnAnimationsEvent.Add([this] { Hit(); }));
    if (_alphaColorLightningsSides) _alphaColorLightningsSides->Show([this] { StartLightningsLoop(); });
    if (Engine::Runtime* engine = _vfxController->GetEngine()) {
        // This delay is not stored, so StopTweens can't cancel it. Its callback therefore holds
        // only a Ref to the animated object, checked when it runs, and not `this`.
        InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [ref = Engine::Ref<Engine::SceneObject>(Child("HammerAnimations"))] {
                Engine::SceneObject* animations = ref.Get();
                if (auto* animator = animations ? animations->GetComponent<Engine::Animator>() : nullptr)
                    animator->SetTrigger("Explode");
            },
            EXPLODE_DELAY);
    }
}

// Shows the centre lightnings one after another, then hides them in the same order. With three of
// them a round lasts 0.3 + 0.9 + 0.3 + 0.9 + 0.5 = 2.9 s. It does nothing if the effect has ended
// before the side lightnings' callback arrives.
void HammerBonusVFX::StartLightningsLoop()
{
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!engine || Ended()) return;
    auto& tweens = GameTweens(*engine);
    // The loop repeats without end, so an earlier one must be killed before its handle is
    // overwritten; afterwards nothing here could stop it.
    _lightningsCentrSequence.Kill();
    Engine::Tween loop = tweens.Sequence().AppendInterval(0.3f);
    for (const bool shown : {true, false}) {
        for (const auto& lightning : _lightningsCentr) {
            loop.AppendCallback([lightning, shown] { ShowObject(lightning.Get(), shown); }).AppendInterval(0.3f);
        }
        loop.AppendInterval(shown ? 0.3f : 0.5f);
    }
    _lightningsCentrSequence = loop.SetLoops(-1);
}

void HammerBonusVFX::Hit()
{
    // Hiding the sides doesn't stop the centre loop, which goes on until StopTweens kills it.
    if (_alphaColorLightningsSides) _alphaColorLightningsSides->Hide();
    _vfxController->StopSound("HammerLightnings");
    _vfxController->PlaySound("HammerHit");
    if (OnBehaviourHandler* hammer = _onBehaviourHammer.Get()) {
        _handles.emplace_back(hammer, hammer->OnAnimationsEvent.Add([this] { Wave(); }));
        _handles.emplace_back(hammer, hammer->OnAnimationsEvent.Add([this] { CrackToggle(); }));
    }
}

void HammerBonusVFX::Wave()
{
    _vfxController->ShakeScreen(3.0f, {10.0f, 15.0f, 0.0f});
    if (Engine::SceneObject* hit = Child("HammerHit")) {
        if (auto* particles = hit->GetComponent<Engine::ParticleSystem>()) particles->Play();
    }
    // The flag keeps the end from being subscribed again if Wave runs more than once. The
    // explosion's next event then stops the hit particles started above and disposes of the
    // effect.
    if (OnBehaviourHandler* explode = _onBehaviourExplode.Get(); explode && !_endSubscribed) {
        _endSubscribed = true;
        _handles.emplace_back(explode, explode->OnAnimationsEvent.Add([this] {
            if (Engine::SceneObject* hit = Child("HammerHit")) {
                if (auto* particles = hit->GetComponent<Engine::ParticleSystem>()) particles->Stop();
            }
            Dispose(false);
        }));
    }
    _vfxController->PlaySound("HammerHitWave");
    if (Engine::Runtime* engine = _vfxController->GetEngine()) {
        // Also not stored, so it captures the controller and a Ref and can run after the effect is
        // gone.
        InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [vfx = _vfxController, ref = Engine::Ref<Engine::SceneObject>(Child("HammerAnimations/HammerImg"))] {
                vfx->PlaySound("HammerHitEnd");
                Engine::SceneObject* image = ref.Get();
                // Only the renderer is switched off. HammerImg itself stays active, and with it
                // the Explo object below it, whose event ends the effect.
                if (auto* renderer = image ? image->GetComponent<Engine::SpriteRenderer>() : nullptr)
                    renderer->SetEnabled(false);
            },
            0.7f);
    }
}

void HammerBonusVFX::Dispose(bool force) { EndAfter(force, 1.0f); }

// Only the endless loop is tracked; the delayed actions of Demonstration and Wave run on by
// themselves.
void HammerBonusVFX::StopTweens() { _lightningsCentrSequence.Kill(); }

} // namespace Quastrodel::Tuzmerel::Gameplay
