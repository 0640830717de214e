/*
 * Runs the shamrock boss's rope game from catch to teardown through flags, timers and named boss
 * states. The catch message leads through Action and StartBonusFlow to a timer that throws the
 * rope, and pulls are refused until AttachTheRope sets _isReady. Two inputs then drive the show:
 * pulls drag the boss and make it fall, while server hits use up the normal count, then the
 * madness count, and choose between escape, madness and victory. The boss's states call back into
 * Escape, ShamrockMadness, Victory and Finish. Finish fades the show out, and ActionEnd releases
 * the boss, sounds and rope.
 */
#include "games/fish/play/bonuses/ShamrockBonus.h"

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/ShamrockBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::InternalTools;

// The seat a hit names, when the server names one.
struct HitSeat {
    // Optional, so that a payload without the field still converts and IsOwnHit can tell "no seat
    // named" from a seat id.
    std::optional<int> playerId;
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
    }
};

} // namespace

ShamrockBonus::ShamrockBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data)
    : RopeBonus(controller, data)
{}

ShamrockBonus::~ShamrockBonus() { ShamrockBonus::Dispose(); }

void ShamrockBonus::Dispose()
{
    // The destructor also comes through here, so a bonus already disposed must pass without
    // touching the boss again.
    if (IsDisposed()) return;
    _pullTween.Kill();
    _throwBagTimer.Kill();
    // The boss is released only while it still points at this bonus; one linked to another bonus
    // keeps its state and link.
    if (InteractableObjectBossShamrock* boss = Boss(); boss && boss->bonusObject == this) {
        boss->SetState(nullptr);
        boss->bonusObject = nullptr;
    }
    RopeBonus::Dispose();
}

InteractableObjectBossShamrock* ShamrockBonus::Boss() const
{
    return dynamic_cast<InteractableObjectBossShamrock*>(Owner());
}

// Null once the effect has ended, which can happen before the bonus does, so callers ask again
// each time and test the result.
ShamrockBonusVFX* ShamrockBonus::VFX() const { return dynamic_cast<ShamrockBonusVFX*>(RopeVFX()); }

void ShamrockBonus::EnterState(const char* state)
{
    if (InteractableObjectBossShamrock* boss = Boss()) boss->SetState(boss->MakeState(state));
}

bool ShamrockBonus::IsOwnHit(const GameEvent& gameEvent) const
{
    // Data that does not convert is treated like data naming no seat and falls through to the
    // search for the first running shamrock.
    auto data = Networking::ToGameData<HitSeat>(gameEvent.data);
    Player* player = GetPlayer();
    if (data && data->playerId) return player && *data->playerId == player->Id();
    return _bonusesController.FindBonusByType<ShamrockBonus>(true) == this;
}

void ShamrockBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    // The catch is tried first; a message it takes goes no further. Hits count only while running,
    // and relayed pulls go through the same InteractWithBonus as local taps, so both obey the same
    // cooldown.
    if (TakeCatch(gameEvent, Networking::ServerGameplayEventType::ShamrockBonus)) return;
    if (gameEvent.ServerType() == Networking::ServerGameplayEventType::PowerupInteractHit) {
        if (_isRunning && IsOwnHit(gameEvent)) ShamrockHit();
    } else if (IsRelayedPull(gameEvent)) {
        InteractWithBonus();
    }
}

void ShamrockBonus::Action(Player* player)
{
    InteractableObjectBossShamrock* boss = Boss();
    // StartRunning returns false when there is no boss to tie, so the boss found above is non-null
    // from here on, in StartBonusFlow as well.
    if (!StartRunning(player, Networking::BossType::Shamrock)) return;
    boss->bonusObject = this;
    _spawnRope.Arm(_spawnRopeTime);
    _playerIsOnTap = false;
    StartBonusFlow();
}

void ShamrockBonus::StartBonusFlow()
{
    InteractableObjectBossShamrock* boss = Boss();
    if (Engine::Transform* t = boss->Transform()) {
        Engine::Vector3 euler = t->LocalEulerAngles();
        euler.z = -90.0f;
        t->SetLocalEulerAngles(euler);
    }
    boss->FlipX(true);
    if (_vfxController) _vfxController->PlayBossCoinBurst(boss->WorldPosition());
    ShowRopeView();
    // This first cooldown of 1 s runs out before the rope is even thrown at 1.344 s, so it does
    // not delay the first pull after the rope attaches.
    _pullRopeCooldownTime = _pullRopeInterval;
    EnterState("CatchToRun");
    LevelMusic(false);
    PlaySound("ShamrockCatchBG");
    LevelBackgroundEvent(true);
}

void ShamrockBonus::Update()
{
    if (!_isRunning) return;
    const float dt = DeltaTime();
    if (_pullRopeCooldownTime > 0.0f) _pullRopeCooldownTime -= dt;
    if (_spawnRope.Tick(dt)) SpawnTheRope();
    if (_runAway.Tick(dt)) ShamrockRunAway();
    // The voice gate opens on the first frame and 1.95 s after each close.
    if (!_isCanPlaySound) {
        _soundReplayTime -= dt;
        if (_soundReplayTime <= 0.0f) {
            _isCanPlaySound = true;
            _soundReplayTime = _soundTimeoutTime;
        }
    }
    // Victory's timer and the server-end timeout can both ask for the finish, even on one frame;
    // Finish ignores the second request.
    if (_victoryEnd.Tick(dt)) Finish();
    if (OutlivedTheServersEnd(dt)) {
        BreakTheRope();
        ShowWinResults();
        Finish();
    }
}

void ShamrockBonus::SpawnTheRope()
{
    InteractableObjectBossShamrock* boss = Boss();
    ShamrockBonusVFX* vfx = VFX();
    PlaySound("ShamrockCatch");
    // With no boss or no effect there is no throw to wait for, so the rope attaches at once;
    // otherwise _isReady would stay false and every pull would be refused.
    if (!boss || !vfx) {
        AttachTheRope();
        return;
    }
    // The boss keeps moving during the throw, so the effect gets a function that looks up its
    // current position, and gives nullopt once the boss or its transform is gone.
    const auto target = [this]() -> std::optional<Engine::Vector3> {
        InteractableObjectBossShamrock* current = Boss();
        if (!current || !current->Transform()) return std::nullopt;
        return current->Transform()->Position();
    };
    vfx->RopeCatch(target, boss->WorldPosition(), [this, life = Life()] {
        if (!life.expired()) AttachTheRope();
    });
}

void ShamrockBonus::AttachTheRope()
{
    AttachRopeToSeat();
    if (InteractableObjectBossShamrock* boss = Boss())
        boss->PlayAnimation(InteractableObjectBossShamrock::AnimationType::CatchStandUp);
    _isReady = true;
}

void ShamrockBonus::InteractWithBonus()
{
    if (!_isRunning || _isInMadness || _isEscaped || !_isReady) return;
    ShamrockBonusVFX* vfx = VFX();
    // The rope lights up even for a tap the cooldown then rejects; such a tap is neither sent,
    // counted nor turned into a pull.
    if (vfx) vfx->LightTheRope();
    if (_pullRopeCooldownTime > 0.0f) return;
    Player* player = GetPlayer();
    // Only the local seat reports its pull. A pull relayed from another seat is replayed here and
    // must not be sent back.
    if (player && player->IsLocal()) SendInteract();
    _playerIsOnTap = true;
    PullTheRope();
    // Must come after PullTheRope, which has just set the cooldown to 1 s. The counter runs 1, 2,
    // 3; at 3 the cooldown is raised to 1.6 s and the count restarts from 0.
    if (++_ropePullCounter > 2) {
        _pullRopeCooldownTime = _thirdPullInterval;
        _ropePullCounter = 0;
    }
    InteractableObjectBossShamrock* boss = Boss();
    if (!boss) return;
    // The first pull after the normal hits are used up starts the madness: setting _isInMadness
    // makes the guard at the top refuse further pulls, and killing the timer keeps ThrowBag from
    // replacing PullOneHand.
    if (_isMadnessStart && !_isPulledInMadness) {
        _isPulledInMadness = true;
        _isInMadness = true;
        _throwBagTimer.Kill();
        EnterState("PullOneHand");
        return;
    }
    const InteractableObjectBossShamrock::BaseState* state = boss->CurrentState();
    if (state && state->name == "RunRightToLeft")
        EnterState("FallFrontRight");
    else
        EnterState(RandomInt(0, 99) < 60 ? "FallFrontLeft" : "FallBackLeft");
}

void ShamrockBonus::PullTheRope()
{
    // Set before the early returns, so a pull that does not move the boss still costs its
    // cooldown.
    _pullRopeCooldownTime = _pullRopeInterval;
    // With one normal hit or none left before the madness, the boss is no longer dragged; the
    // caller still makes it fall.
    if (!_isMadnessStart && _hitCountNormal <= 1) return;
    PlaySound("PullRope");
    InteractableObjectBossShamrock* boss = Boss();
    if (!boss || !boss->Transform()) return;
    const float d = DistanceToBanner(*boss->Transform());
    // The bounds are strict, so the edges use the clamp: distance 400 gives 150, 200 gives 75,
    // exactly 350 gives 350 - 200 = 150, 600 gives 400 cut to 300, and 100 gives -100 raised to
    // 20.
    const float step = _isMadnessStart            ? 100.0f
                       : d > 350.0f && d < 500.0f ? 150.0f
                       : d > 150.0f && d < 350.0f ? 75.0f
                                                  : std::clamp(d - 200.0f, 20.0f, 300.0f);
    PullTowardsBanner(*boss->Transform(), step, _isMadnessStart ? Engine::Ease::InOutSine : Engine::Ease::OutSine,
                      _pullTween);
    const Engine::Vector3 at = boss->WorldPosition();
    if (ShamrockBonusVFX* vfx = VFX()) vfx->PlayRainbow(at);
    if (_vfxController) {
        _vfxController->PlayShamrockSmokeVFX({at.x - 50.0f, at.y + 4.0f, at.z}, nullptr);
        _vfxController->PlayShamrockSmokeVFX({at.x + 50.0f, at.y + 4.0f, at.z}, nullptr);
    }
    // 15 draws in 100 make index 1, "StopPulling", the next escape line.
    if (const int draw = RandomInt(0, 99); draw >= 1 && draw <= 15) _currentSoundIndex = 1;
}

// Moves the boss to target or, without one, to a random point right of the centre. On a 1920 by
// 1080 field the centre is (960, 540), so x falls in 1260 to 1359 and y in 340 to 839, or in 241
// to 740 when isRight equals IsMirror(). isRight has no effect when a target is given. The
// callback may be empty and runs only if the move completes while the bonus lives.
void ShamrockBonus::MoveToNextPosition(std::optional<Engine::Vector3> target, bool isRight, float duration, float delay,
                                       Engine::Ease ease, bool interrupt, std::function<void()> callback)
{
    if (!_isInMadness) PlayRandomSound();
    Engine::Vector3 to;
    if (target) {
        to = *target;
    } else {
        const float x = _centerPosition.x + static_cast<float>(RandomInt(300, 399));
        const float dy = static_cast<float>(RandomInt(-200, 299));
        to = {x, isRight == IsMirror() ? _centerPosition.y - dy : _centerPosition.y + dy, 0.0f};
    }
    to.z = 0.0f;
    if (interrupt) _movementTween.Kill();
    InteractableObjectBossShamrock* boss = Boss();
    Engine::Runtime* engine = _bonusesController.Context().engine;
    if (!boss || !boss->Transform() || !engine) return;
    Engine::Transform& t = *boss->Transform();
    _movementTween = GameTweens(*engine)
                         .DOLocalMove(t, to, duration)
                         .SetDelay(delay)
                         .SetEase(ease)
                         .OnStart([this, life = Life()] {
                             if (!life.expired()) _isInMovement = true;
                         })
                         .OnComplete([this, life = Life(), callback = std::move(callback)] {
                             if (life.expired()) return;
                             _isInMovement = false;
                             if (callback) callback();
                         })
                         .SetTarget(t);
}

// Plays an escape line in 70 draws of 100. The gate closes even when the draw stays silent, so a
// new attempt has to wait the 1.95 s as well.
void ShamrockBonus::PlayRandomSound()
{
    if (!_isCanPlaySound) return;
    if (const int draw = RandomInt(0, 99); draw >= 1 && draw <= 70) {
        // _currentSoundIndex also walks the longer madness list, hence the modulo before it
        // indexes these three lines.
        PlaySound(_escapeSounds[static_cast<std::size_t>(_currentSoundIndex) % _escapeSounds.size()]);
        _currentSoundIndex = (_currentSoundIndex + 1) % 3;
    }
    _isCanPlaySound = false;
}

void ShamrockBonus::PlayVictorySound()
{
    Engine::Runtime* engine = _bonusesController.Context().engine;
    // The line is picked now, not when the 0.2 s delay ends, because the index moves on right
    // below. After entry 21 the index returns to 1, so entry 0 is not part of the repeat.
    const char* sound = _madnessSounds[static_cast<std::size_t>(_currentSoundIndex) % _madnessSounds.size()];
    if (engine)
        InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [this, life = Life(), sound] {
                if (!life.expired()) PlaySound(sound);
            },
            0.2f);
    if (++_currentSoundIndex >= static_cast<int>(_madnessSounds.size())) _currentSoundIndex = 1;
}

// Takes one hit off the count of the current phase and moves the show on when that count reaches
// zero. With 2 normal and 2 madness hits, the second hit starts the madness window, the first
// madness hit leaves 1, and the next leads to Victory.
void ShamrockBonus::ShamrockHit()
{
    int& hits = _isInMadness ? _hitCountMadness : _hitCountNormal;
    hits = std::max(0, hits - 1);
    const bool hitsRemain = _hitCountNormal > 0 || _hitCountMadness > 0;
    // The last hit passes the whole win instead of the per-hit amount, so rounding cannot distort
    // the final figure: 10 over 4 hits is 2.5 each, which rounds to 2.
    if (ShamrockBonusVFX* vfx = VFX())
        vfx->RefreshBannerWonValue(RoundedWin(hitsRemain ? _winPerHit : _totalWin), !hitsRemain);
    ShamrockStomp();
    if (hits > 0) return;
    // A hit arriving after the normal count is used up but before _isInMadness is set leaves that
    // count at 0 and stops here, so the window below is not opened twice.
    if (_isMadnessStart) {
        // The madness hits are used up.
        if (_isInMadness && !_isInVictory) {
            _isInVictory = true;
            EnterState("Victory");
        }
        return;
    }
    if (_isInMadness || _hitCountMadness > 0) {
        _isMadnessStart = true;
        EnterState("Pull");
        _playerIsOnTap = false;
        if (Engine::Runtime* engine = _bonusesController.Context().engine) {
            // Gives the seat 3 s to pull. Without a pull the boss goes to ThrowBag by itself;
            // _playerIsOnTap was cleared just above so that earlier pulls do not count.
            _throwBagTimer = InternalTools::DoActionDelayed(
                GameTweens(*engine),
                [this, life = Life()] {
                    if (!life.expired() && !_playerIsOnTap) EnterState("ThrowBag");
                },
                _madnessTapWindow);
        }
        return;
    }
    if (_isEscaped) return;
    _isEscaped = true;
    EnterState(RandomInt(0, 99) < 50 ? "EscapeLeft" : "EscapeRight");
}

void ShamrockBonus::ShamrockStomp()
{
    InteractableObjectBossShamrock* boss = Boss();
    ShamrockBonusVFX* vfx = VFX();
    if (!_vfxController) return;
    if (_isInMadness) {
        _vfxController->ShakeScreen(1.0f, {0.0f, 10.0f, 0.0f});
        if (vfx) vfx->RefreshSmashCounter(++_hitNumber);
        _vfxController->PlayShamrockMoneyRainVFX();
        const Engine::Vector3 c = _centerPosition;
        _vfxController->PlayShamrockCoinBurst({c.x + 240.0f, c.y, 0.0f}, false);
        _vfxController->PlayShamrockCoinBurst({c.x - 240.0f, c.y, 0.0f}, false);
        _vfxController->PlayShamrockCoinBurst(c, false);
        _vfxController->PlayShamrockCastVFX(c);
    } else if (boss) {
        _vfxController->PlayShamrockBurstFlowersVFX(boss->WorldPosition());
    }
    if (vfx && boss) vfx->PlayRainbow(boss->WorldPosition());
}

void ShamrockBonus::ShamrockMadness()
{
    ShamrockBonusVFX* vfx = VFX();
    if (vfx) vfx->SetTapHint(false);
    PlaySound("ShamrocksTreat");
    PlaySound("ShamrockMadnessBG");
    // Starts the madness lines from their first entry, whatever the escape lines left in the
    // shared index.
    _currentSoundIndex = 0;
    _isInMadness = true;
    InteractableObjectBossShamrock* boss = Boss();
    if (boss && boss->Transform()) {
        Engine::Vector3 euler = boss->Transform()->LocalEulerAngles();
        euler.z = -90.0f;
        boss->Transform()->SetLocalEulerAngles(euler);
    }
    if (!vfx) return;
    Player* player = GetPlayer();
    Engine::Transform* banner = player ? player->BonusBannerTransform() : nullptr;
    const Engine::Vector3 target = banner ? banner->Position() : Engine::Vector3{};
    vfx->ThrowPot(boss ? boss->WorldPosition() : Engine::Vector3{}, target, [this, life = Life()] {
        if (!life.expired()) BreakTheRope();
    });
    vfx->SetShamrockMadness(true, [this, life = Life()] {
        if (life.expired()) return;
        EnterState("StandUpAndSpell");
        if (Engine::Runtime* engine = _bonusesController.Context().engine) {
            InternalTools::DoActionDelayed(
                GameTweens(*engine),
                [this, life] {
                    if (ShamrockBonusVFX* effects = life.expired() ? nullptr : VFX())
                        effects->ActivationCircleRainbow();
                },
                1.4f);
        }
        // The move starts after 1.1 s and takes 0.5 s, arriving at 1.6 s, so the circle lit at 1.4
        // s appears just before the boss reaches the centre.
        MoveToNextPosition(_centerPosition, false, 0.5f, 1.1f, Engine::Ease::InOutSine, false, {});
    });
}

void ShamrockBonus::Escape()
{
    _runAway.Arm(_runAwayTime);
    // Picks its sound by _isEscaped, which ShamrockHit has already set on choosing an escape
    // state.
    ShowWinResults();
    BreakTheRope();
    _movementTween.Kill();
    if (ShamrockBonusVFX* vfx = VFX()) vfx->SetGettingAway(true);
    _isEscaped = true;
    PlaySound("ShamrockEscape");
}

void ShamrockBonus::Victory()
{
    // Stops the run where it is, so that no pending move carries the boss on or fires its callback
    // during the 3 s before Finish.
    _movementTween.Kill();
    PlaySound("Congratz");
    ShowWinResults();
    _victoryEnd.Arm(_victoryEndTime);
}

void ShamrockBonus::ShowWinResults()
{
    PlaySound(_isEscaped ? "BuffaloWinEscaped" : "BuffaloWin");
    if (ShamrockBonusVFX* vfx = VFX()) {
        vfx->RefreshBannerWonValue(RoundedWin(_totalWin), true);
        vfx->SetWinObject(true, _isInMadness, GetPlayer());
    }
}

void ShamrockBonus::ShamrockRunAway()
{
    if (ShamrockBonusVFX* vfx = VFX()) vfx->SetTapHint(false);
}

void ShamrockBonus::BreakTheRope()
{
    if (ShamrockBonusVFX* vfx = VFX()) vfx->RopeBroke({});
}

// Ends the show in sequence: the boss's sprite fades, then the banner, then the bonus ends. A
// missing sprite, controller or effect skips its step, so the chain still reaches the end. The
// boss's states and the timers in Update can all call this, and _isFinishing lets only the first
// through.
void ShamrockBonus::Finish()
{
    if (_isFinishing || !_isRunning) return;
    _isFinishing = true;
    InteractableObjectBossShamrock* boss = Boss();
    if (boss) boss->SetShadow(false);
    const auto fadeBanner = [this, life = Life()] {
        if (life.expired()) return;
        ShamrockBonusVFX* vfx = VFX();
        if (!vfx) {
            ActionEnd();
            return;
        }
        vfx->FadeBanner(0.0f, EndOnce());
    };
    Engine::SpriteRenderer* sprite = boss ? boss->SpriteRenderer() : nullptr;
    VFXBase* fade = sprite && _vfxController ? _vfxController->PlayFadeVFX(*sprite, 1.0f, 0.0f, 1.0f) : nullptr;
    if (!fade) {
        fadeBanner();
        return;
    }
    fade->VFXFinishedEvent.Add([fadeBanner](VFXBase*) { fadeBanner(); });
}

void ShamrockBonus::ActionEnd()
{
    // A bonus that is not running has nothing of its own to undo and needs only the base's ending.
    if (!_isRunning) {
        Bonus::ActionEnd();
        return;
    }
    // Cleared first, so a nested or later call takes the short path above.
    _isRunning = false;
    DisposeVFX();
    // The pull moves the boss's transform, and EndRope destroys the boss, so the tweens, state and
    // link must go before it.
    _pullTween.Kill();
    _throwBagTimer.Kill();
    if (InteractableObjectBossShamrock* boss = Boss()) {
        boss->SetState(nullptr);
        boss->bonusObject = nullptr;
    }
    StopSound("ShamrockCatchBG");
    StopSound("ShamrockMadnessBG");
    LevelBackgroundEvent(false);
    EndRope();
    Bonus::ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
