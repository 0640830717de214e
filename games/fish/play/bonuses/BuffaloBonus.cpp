/*
 * Plays the buffalo's rope game by passing control between one-shot timers, ticked in Update, and
 * the completions of the boss's skeleton animations. Action starts the flow with the skeleton
 * frozen; attaching the rope releases it, and from then on AnimationCompleteEventHandler picks the
 * next animation from the hits left. The game leaves through CatchBuffalo, BuffaloRunAway or
 * Update's fallback, which lead to ActionEnd. Pulls, jumps and both exits share _movementTween, so
 * a new move has to replace the one before it. Completion callbacks of tweens and effects test
 * Life() before they touch the bonus.
 */
#include "games/fish/play/bonuses/BuffaloBonus.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BuffaloBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::ObjectSorting;

} // namespace

BuffaloBonus::BuffaloBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data)
    : RopeBonus(controller, data)
{
    // Both landing points lie 300 to either side of the centre and 200 off it in y, with the y
    // offset turned over for a mirrored view: a centre of (0, 0) gives (-300, 200) and (300, 200),
    // or y = -200 when mirrored.
    const float d = IsMirror() ? -200.0f : 200.0f;
    _jumpPositions[0] = {_centerPosition.x - 300.0f, _centerPosition.y + d, 0.0f};
    _jumpPositions[1] = {_centerPosition.x + 300.0f, _centerPosition.y + d, 0.0f};
}

BuffaloBonus::~BuffaloBonus()
{
    // The two boss handlers capture this without a life check, so they have to be disconnected
    // before the object goes.
    Unsubscribe();
    ClearSmoke();
}

InteractableObjectBossSpineBuffalo* BuffaloBonus::Boss() const
{
    // The result is null both without an owner and for an owner of another kind, and it is looked
    // up anew in the delayed callbacks because the boss can go while they wait.
    return dynamic_cast<InteractableObjectBossSpineBuffalo*>(Owner());
}

BuffaloBonusVFX* BuffaloBonus::VFX() const { return dynamic_cast<BuffaloBonusVFX*>(RopeVFX()); }

void BuffaloBonus::PlayBossAnimation(const char* name)
{
    InteractableObjectBossSpineBuffalo* boss = Boss();
    if (boss && _bossInfo) boss->PlayAnimation(_bossInfo->GetAnimationByName(name));
}

std::string BuffaloBonus::AnimationName(const std::string& spineName) const
{
    // A skeleton name the record doesn't know comes back unchanged, so the comparisons in the
    // handlers still have a name to work with.
    const Data::AnimationInfo* info = _bossInfo ? _bossInfo->GetAnimationBySpineName(spineName) : nullptr;
    return info ? info->name : spineName;
}

void BuffaloBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (TakeCatch(gameEvent, Networking::ServerGameplayEventType::BuffaloBonus)) return;
    // A relayed pull takes the same path as a tap, including its cooldown and state checks.
    if (IsRelayedPull(gameEvent)) InteractWithBonus();
}

void BuffaloBonus::Action(Player* player)
{
    InteractableObjectBossSpineBuffalo* boss = Boss();
    if (!StartRunning(player, Networking::BossType::Buffalo)) return;
    boss->SetDustActive(false);
    _isSpawnRope.Arm(_spawnRopeTime);
    StartBonusFlow();
}

void BuffaloBonus::StartBonusFlow()
{
    InteractableObjectBossSpineBuffalo* boss = Boss();
    ShowRopeView();
    // The cooldown starts full, so the first pull can be taken no sooner than 1 s after the start.
    _pullRopeCooldownTime = _pullRopeInterval;
    LevelMusic(false);
    PlaySound("BuffaloCatchBG");
    _animationEvent =
        boss->AnimationGotEventEvent.Connect([this](const std::string& animation, const std::string& event) {
            AnimationGotEventEventHandler(animation, event);
        });
    _animationComplete = boss->AnimationCompleteEvent.Connect(
        [this](const std::string& animation) { AnimationCompleteEventHandler(animation); });
    // The skeleton stands still until AttachTheRope sets the scale back to 1; the handlers are
    // connected before that, so the first ShakeHead's completion is not missed.
    boss->SetSpineTimeScale(0.0f);
}

void BuffaloBonus::Unsubscribe()
{
    _animationEvent.Disconnect();
    _animationComplete.Disconnect();
}

void BuffaloBonus::Update()
{
    if (!_isRunning) return;
    const float dt = DeltaTime();
    if (_pullRopeCooldownTime > 0.0f) _pullRopeCooldownTime -= dt;
    if (_isSpawnRope.Tick(dt)) SpawnTheRope();
    if (_isBreakRope.Tick(dt)) BreakTheRope();
    if (_isCaught.Tick(dt)) CatchBuffalo();
    if (_isRunAway.Tick(dt)) BuffaloRunAway();
    if (_isCatchEndAction.Tick(dt)) ActionEnd();
    // This fallback closes the game from whatever phase it is in: the rope breaks, the total is
    // shown and the bonus ends without waiting for an animation or tween.
    if (OutlivedTheServersEnd(dt)) {
        BreakTheRope();
        ShowWinResults();
        ActionEnd();
    }
}

void BuffaloBonus::SpawnTheRope()
{
    InteractableObjectBossSpineBuffalo* boss = Boss();
    BuffaloBonusVFX* vfx = VFX();
    PlaySound("BuffaloCatch");
    // With no boss or no effect there is nothing to throw the rope at, so it is attached at once;
    // otherwise the game would never become ready.
    if (!boss || !vfx) {
        AttachTheRope();
        return;
    }
    // The bone is read through a fresh Boss() lookup on each call, so the rope can follow the
    // moving boss and gets nullopt once it is gone.
    const auto rootBone = [this]() -> std::optional<Engine::Vector3> {
        InteractableObjectBossSpineBuffalo* current = Boss();
        if (!current) return std::nullopt;
        return current->BoneWorldPosition(current->GetRootBone());
    };
    vfx->RopeCatch(rootBone, boss->BoneWorldPosition(static_cast<int>(InteractableObjectBossSpineBuffalo::Bones::Rope)),
                   [this, life = Life()] {
                       if (!life.expired()) AttachTheRope();
                   });
}

void BuffaloBonus::AttachTheRope()
{
    AttachRopeToSeat();
    if (InteractableObjectBossSpineBuffalo* boss = Boss()) boss->SetSpineTimeScale(1.0f);
    PlayBossAnimation("ShakeHead");
    _isReady = true;
}

void BuffaloBonus::InteractWithBonus()
{
    // Pulls count only between the rope's attachment and the madness, escape or end phase, and at
    // most once per cooldown.
    if (!_isRunning || _isInMadness || _isEscaped || !_isReady || _endArmed || _pullRopeCooldownTime > 0.0f) return;
    PullTheRope();
    // Only the local seat reports its pull; one relayed from another seat is played here but not
    // sent again.
    if (Player* player = GetPlayer(); player && player->IsLocal()) SendInteract();
}

void BuffaloBonus::PullTheRope()
{
    // The cooldown restarts before the checks below, so a pull that moves nothing, during a jump
    // or with fewer than two normal hits left, still uses up its second.
    _pullRopeCooldownTime = _pullRopeInterval;
    InteractableObjectBossSpineBuffalo* boss = Boss();
    Player* player = GetPlayer();
    if (_isInMovement || _hitCountNormal < 2 || !boss || !player || !boss->Transform()) return;
    const float d = DistanceToBanner(*boss->Transform());
    // The step depends on the distance left: 400 gives 100 and 200 gives 50. Outside the two bands
    // it is the distance less 200, held to 20..200, so 700 gives 200 and 100 gives 20. The band
    // edges are exclusive: exactly 350 falls through to the clamp and gives 150.
    const float step = d > 350.0f && d < 500.0f   ? 100.0f
                       : d > 150.0f && d < 350.0f ? 50.0f
                                                  : std::clamp(d - 200.0f, 20.0f, 200.0f);
    PullTowardsBanner(*boss->Transform(), step, Engine::Ease::OutSine, _movementTween);
    if (RandomInt(0, 99) <= 29) PlaySound("BuffaloWhip");
    const Engine::SkeletonAnimation* skeleton = boss->SkeletonAnimation();
    // A running Jump is not replaced, because its completion is what takes one off
    // _hitCountNormal; cutting it short would leave that hit unspent.
    if (!skeleton || AnimationName(skeleton->AnimationName()) != "Jump") PlayBossAnimation("ShakeHead");
    SpawnSmoke();
    if (BuffaloBonusVFX* vfx = VFX()) vfx->ActiveLightningRope();
}

void BuffaloBonus::SpawnSmoke()
{
    InteractableObjectBossSpineBuffalo* boss = Boss();
    if (!boss || !_vfxController) return;
    // Puffs that have already gone are dropped here, so the list doesn't grow with each jump and
    // pull.
    std::erase_if(_smokes, [](const Engine::Ref<Engine::SceneObject>& smoke) { return !smoke.Get(); });
    for (const Engine::Vector2 p : boss->GetPosBonesSpawnVFX()) {
        Engine::SceneObject* smoke = _vfxController->PlayBuffaloSmokeVFX({p.x, p.y, 0.0f});
        if (!smoke) continue;
        smoke->GetTransform().SetLocalScale(smoke->GetTransform().LocalScale() * 2.0f);
        if (auto* sorting = smoke->GetComponentInChildren<ObjectSorting>(true))
            sorting->sortingLayer = ObjectSorting::SortingLayer::Layer3;
        _smokes.emplace_back(smoke);
        // A puff lasts as long as its frames; it holds no last frame on the field.
        if (auto* frames = smoke->GetComponentInChildren<Tuzmerel::Helpers::AnimationSequence>(true)) {
            // The handler holds a Ref to the puff and not the bonus, so it can still remove the
            // puff after the bonus has ended, and does nothing if ClearSmoke was first.
            frames->LoopPointReachedEvent.Add([ref = Engine::Ref<Engine::SceneObject>(smoke)] {
                if (Engine::SceneObject* o = ref.Get(); o && !o->IsDestroyed()) Engine::Destroy(*o);
            });
        }
    }
}

void BuffaloBonus::ClearSmoke()
{
    // The list is emptied before the puffs are destroyed, so a second call finds nothing to do.
    for (const Engine::Ref<Engine::SceneObject>& smoke : std::exchange(_smokes, {})) {
        if (Engine::SceneObject* o = smoke.Get(); o && !o->IsDestroyed()) Engine::Destroy(*o);
    }
}

// Each completion chooses the next step. With 2 normal hits and 1 madness hit the order is
// ShakeHead, Jump, ShakeHead, Jump, ShakeHead, MadnessLoop, MadnessJump, then a further
// MadnessJump while the catch timer runs. Without madness hits the third ShakeHead leads to Escape
// and Run instead.
void BuffaloBonus::AnimationCompleteEventHandler(const std::string& spineName)
{
    const std::string animation = AnimationName(spineName);
    if (animation == "ShakeHead") {
        _stompIndex = 0;
        if (_hitCountNormal > 0) {
            // The count goes up before the jump is set up, because BuffaloJumpToNextPosition
            // recognises the first jump by a count of 1.
            ++_jumpsCount;
            PlayBossAnimation("Jump");
            BuffaloJumpToNextPosition();
            SpawnSmoke();
            if (_jumpsCount == 2) PlaySound("BuffaloWhip");
            PlaySound("BuffaloExplosionRoar");
        } else if (_hitCountMadness > 0) {
            BuffaloMadness();
        } else {
            PlayBossAnimation("Escape");
            PlaySound("BuffaloGettingAway");
            _isEscaped = true;
            _isBreakRope.Arm(_breakRopeTime);
        }
    } else if (animation == "Jump") {
        // The hit is spent when the jump completes, so stomps during the jump still see it as
        // remaining and show the win per hit, not the total.
        _hitCountNormal = std::max(0, _hitCountNormal - 1);
        PlayBossAnimation("ShakeHead");
    } else if (animation == "Escape") {
        PlayBossAnimation("Run");
        BuffaloBonusVFX* vfx = VFX();
        if (vfx) vfx->SetGettingAway(true);
        ShowWinResults();
        if (vfx) vfx->SetWinObject(true, _isInMadness, GetPlayer());
        PlaySound("BuffaloEscape");
        // No later completion or kick is handled from here on; the rest of the escape depends on
        // the run-away timer and its tween alone.
        Unsubscribe();
        _isRunAway.Arm(_runAwayTime);
    } else if (animation == "MadnessLoop") {
        if (_madnessLoopRepeat < 1) {
            PlayBossAnimation("MadnessJump");
            BuffaloJumpToNextPosition();
        } else {
            --_madnessLoopRepeat;
            PlayBossAnimation("MadnessLoop");
        }
    } else if (animation == "MadnessJump") {
        // jumpsBefore counts the madness jumps before this one, from 0. The second jump has 1, and
        // (1 + 2) % 3 is 0, so the following MadnessLoop plays twice; the same happens after the
        // fifth and the eighth.
        const int jumpsBefore = _jumpsCount++;
        _hitCountMadness = std::max(0, _hitCountMadness - 1);
        _stompIndex = 0;
        _madnessLoopRepeat = (jumpsBefore + 2) % 3 == 0 ? 1 : 0;
        if (_hitCountMadness > 0) {
            PlayBossAnimation("MadnessLoop");
        } else if (!_endArmed && !_isCaught.Armed()) {
            // The last hit is followed by one more MadnessJump to fill the 0.9 s before the catch.
            // A kick in it finds no hits left and so puts the total on the banner. The Armed check
            // keeps its completion from starting the timer over.
            PlayBossAnimation("MadnessJump");
            _isCaught.Arm(_caughtBuffaloTime);
        }
    }
}

void BuffaloBonus::BuffaloJumpToNextPosition()
{
    InteractableObjectBossSpineBuffalo* boss = Boss();
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    if (!boss || !boss->Transform() || !engine) return;
    Engine::Transform& t = *boss->Transform();
    Engine::Vector3 target;
    if (_isInMadness) {
        target = _centerPosition;
        Engine::Vector3 scale = t.LocalScale();
        if (scale.y > 0.0f) scale.y = -scale.y;
        t.SetLocalScale(scale);
    } else {
        target = _jumpPositions[_jumpPositionIndex];
        _jumpPositionIndex = 1 - _jumpPositionIndex;
        // The first jump clears any negative scale and sets the rotation, giving the later flips a
        // known pose to start from.
        if (_jumpsCount == 1) {
            const Engine::Vector3 scale = t.LocalScale();
            t.SetLocalScale({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            Engine::Vector3 euler = t.LocalEulerAngles();
            euler.z = IsMirror() ? -90.0f : 90.0f;
            t.SetLocalEulerAngles(euler);
        }
    }
    // A pull may still be moving the boss, and two tweens on one transform would fight over its
    // position.
    _movementTween.Kill();
    _movementTween = GameTweens(*engine)
                         .DOLocalMove(t, target, 0.5f)
                         .SetDelay(0.2f)
                         .SetEase(Engine::Ease::InOutSine)
                         .OnStart([this, life = Life()] {
                             // The flip waits for the tween's start, after the 0.2 s delay. From
                             // the second normal jump on it also turns _runAwaySide: one jump
                             // leaves it at 1, two at -1, three at 1. _isInMovement holds off
                             // pulls until the jump has landed.
                             if (life.expired()) return;
                             _isInMovement = true;
                             InteractableObjectBossSpineBuffalo* current = Boss();
                             if (_isInMadness || _jumpsCount < 2 || !current || !current->Transform()) return;
                             Engine::Vector3 scale = current->Transform()->LocalScale();
                             scale.y = -scale.y;
                             current->Transform()->SetLocalScale(scale);
                             _runAwaySide = -_runAwaySide;
                         })
                         .OnComplete([this, life = Life()] {
                             if (!life.expired()) _isInMovement = false;
                         })
                         .SetTarget(t);
}

void BuffaloBonus::AnimationGotEventEventHandler(const std::string& spineName, const std::string& event)
{
    if (event == "kick" && AnimationName(spineName) != "Run") BuffaloStomp();
}

void BuffaloBonus::BuffaloStomp()
{
    BuffaloBonusVFX* vfx = VFX();
    // The banner and the smash counter move only on the first kick of a jump; _stompIndex goes
    // back to 0 between jumps.
    const bool first = _stompIndex == 0;
    if (first && vfx) {
        const bool hitsRemain = _hitCountNormal > 0 || _hitCountMadness > 0;
        vfx->RefreshBannerWonValue(RoundedWin(hitsRemain ? _winPerHit : _totalWin), !hitsRemain);
    }
    ++_stompIndex;
    if (_vfxController) _vfxController->ShakeScreen(1.0f, {0.0f, 10.0f, 0.0f});
    InteractableObjectBossSpineBuffalo* boss = Boss();
    if (!vfx || !boss) return;
    if (_isInMadness) {
        if (!first) return;
        vfx->RefreshSmashCounter(++_hitNumber);
        PlaySound("BuffaloRoarMadness");
        vfx->SetEarthquake(_centerPosition, true, 225.0f, {});
        return;
    }
    using Bones = InteractableObjectBossSpineBuffalo::Bones;
    // The index has already been raised, so 2 means the second kick, which lands on the back foot;
    // other kicks use the front one.
    const bool second = _stompIndex == 2;
    vfx->SetEarthquake(boss->BoneWorldPosition(static_cast<int>(second ? Bones::FootBack : Bones::FootFront)), false,
                       second ? 125.0f : 150.0f, {});
}

void BuffaloBonus::BuffaloMadness()
{
    BuffaloBonusVFX* vfx = VFX();
    if (vfx) vfx->SetTapHint(false);
    PlaySound("BuffaloMadness");
    PlaySound("BuffaloMadnessStart");
    PlaySound("BuffaloMadnessBG");
    StopSound("BuffaloCatchBG");
    _isInMadness = true;
    // Starting again from 0 gives the madness jumps their own count for the repeat pattern.
    _jumpsCount = 0;
    PlayBossAnimation("MadnessLoop");
    InteractableObjectBossSpineBuffalo* boss = Boss();
    if (boss && vfx && boss->Transform()) {
        // The loop just started is held still while the boss shakes. The freeze is set only where
        // the shake is played, since the shake's callback is what lifts it.
        boss->SetSpineTimeScale(0.0f);
        vfx->ShakeBoss(1.0f, {5.0f, 5.0f, 0.0f}, *boss->Transform(), [this, life = Life()] {
            if (life.expired()) return;
            if (InteractableObjectBossSpineBuffalo* current = Boss()) current->SetSpineTimeScale(1.0f);
        });
    }
    if (vfx) vfx->SetBuffaloMadness(true);
    SpawnSmoke();
}

void BuffaloBonus::CatchBuffalo()
{
    _movementTween.Kill();
    PlayBossAnimation("Catch");
    BuffaloBonusVFX* vfx = VFX();
    if (vfx) vfx->RopeBroke({});
    ShowWinResults();
    InteractableObjectBossSpineBuffalo* boss = Boss();
    Player* player = GetPlayer();
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    if (!boss || !boss->Transform() || !player || !engine) {
        // With nothing to drag, the drag and fade are skipped and the end timer starts directly,
        // so the bonus still ends.
        _endArmed = true;
        _isCatchEndAction.Arm(_catchEndTime);
        return;
    }
    Engine::Transform& t = *boss->Transform();
    Engine::Vector3 scale = t.LocalScale();
    scale.x = std::fabs(scale.x) * (IsMirror() ? -1.0f : 1.0f);
    // Madness leaves the y scale negative; it is turned upright again before the drag.
    scale.y = std::fabs(scale.y);
    t.SetLocalScale(scale);
    Engine::Vector3 euler = t.LocalEulerAngles();
    euler.z = 90.0f;
    t.SetLocalEulerAngles(euler);
    Engine::Transform* banner = player->BonusBannerTransform();
    // Without a banner the boss is moved to where it stands, which keeps the 2.5 s wait and the
    // completion below.
    const Engine::Vector3 to = banner ? banner->Position() : t.Position();
    _movementTween = GameTweens(*engine)
                         .DOMove(t, to, 2.5f)
                         .OnComplete([this, life = Life()] {
                             if (life.expired()) return;
                             PlaySound("FinalMadnessBuffalo");
                             StopSound("BuffaloMadnessBG");
                             BuffaloBonusVFX* effects = VFX();
                             if (effects) {
                                 effects->SetWinObject(true, _isInMadness, GetPlayer());
                                 effects->HideSmashCounter();
                             }
                             _endArmed = true;
                             InteractableObjectBossSpineBuffalo* current = Boss();
                             Engine::SkeletonAnimation* skeleton = current ? current->SkeletonAnimation() : nullptr;
                             if (!skeleton) {
                                 _isCatchEndAction.Arm(_catchEndTime);
                                 return;
                             }
                             VFXBase* fade = _vfxController->PlayFadeVFX(*skeleton, 1.0f, 0.0f, 1.0f);
                             // The closing 5 s begin only when the fade has finished, so the bonus
                             // doesn't end with the boss half visible.
                             fade->VFXFinishedEvent.Add([this, life](VFXBase*) {
                                 if (!life.expired()) _isCatchEndAction.Arm(_catchEndTime);
                             });
                         })
                         .SetTarget(t);
}

void BuffaloBonus::BuffaloRunAway()
{
    _movementTween.Kill();
    if (BuffaloBonusVFX* vfx = VFX()) vfx->SetTapHint(false);
    InteractableObjectBossSpineBuffalo* boss = Boss();
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    if (!boss || !boss->Transform() || !engine) {
        ActionEnd();
        return;
    }
    boss->SetDustActive(true);
    Engine::Transform& t = *boss->Transform();
    // The side and the mirror multiply: a side of -1 in a mirrored view gives +1, so the boss runs
    // 2000 towards positive x.
    const float side = static_cast<float>(_runAwaySide) * (IsMirror() ? -1.0f : 1.0f);
    _movementTween =
        GameTweens(*engine).DOMoveX(t, t.Position().x + 2000.0f * side, 2.5f).OnComplete(EndOnce()).SetTarget(t);
}

void BuffaloBonus::BreakTheRope()
{
    if (BuffaloBonusVFX* vfx = VFX()) vfx->RopeBroke({});
}

void BuffaloBonus::ShowWinResults()
{
    // The sound depends on _isEscaped, which the escape branch sets before its results are shown.
    PlaySound(_isEscaped ? "BuffaloWinEscaped" : "BuffaloWin");
    if (BuffaloBonusVFX* vfx = VFX()) vfx->RefreshBannerWonValue(RoundedWin(_totalWin), true);
}

void BuffaloBonus::ActionEnd()
{
    if (!_isRunning) {
        Bonus::ActionEnd();
        return;
    }
    // Cleared first, so Update and pulls stop, and a further call goes straight to the base.
    _isRunning = false;
    // Both background sounds are stopped because the end can come before or during madness.
    StopSound("BuffaloCatchBG");
    StopSound("BuffaloMadnessBG");
    HandOverVFX(2.0f);
    Unsubscribe();
    ClearSmoke();
    EndRope();
    Bonus::ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
