/*
 * Shared steps for bonuses that tie a boss to a seat with a rope. TakeCatch reads the message and
 * calls Action, StartRunning checks that there is a player, a boss and game data, and ShowRopeView
 * then stops the boss, shows the rope and locks the seat. Pulls move the boss towards the seat's
 * banner, and EndRope releases the seat and destroys the boss. The effect belongs to the effect
 * controller, so the pointer kept here is looked up again before use.
 */
#include "games/fish/play/bonuses/RopeBonus.h"

#include "engine/app/Engine.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/RopeBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/Math.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>
#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

RopeBonus::~RopeBonus() { RopeBonus::Dispose(); }

void RopeBonus::Dispose()
{
    // The destructor calls Dispose again, and this check makes the second call do nothing.
    if (IsDisposed()) return;
    _movementTween.Kill();
    ReleaseTaps();
    DisposeVFX();
    Bonus::Dispose();
}

void RopeBonus::LockSeat()
{
    Player* player = GetPlayer();
    if (!player || !player->IsLocal()) return;
    if (Weapon* weapon = player->ActiveWeapon()) {
        weapon->SetLocked(true);
        // Saved before auto mode is switched off below, so that ReleaseSeat can put the player's
        // own setting back.
        _autoModeStateBeforeBonus = weapon->AutoMode();
    }
    player->SetAutoMode(false, true);
    player->SetWeaponSettingsLockStatus(true, false);
    TakeTaps([this] { InteractWithBonus(); });
}

void RopeBonus::ReleaseSeat()
{
    Player* player = GetPlayer();
    if (player && player->IsLocal()) {
        if (Weapon* weapon = player->ActiveWeapon()) weapon->SetLocked(false);
        player->SetAutoMode(_autoModeStateBeforeBonus, true);
        player->SetWeaponSettingsLockStatus(false, false);
    }
    // Outside the local check, so the taps are released even when the player is gone.
    ReleaseTaps();
}

void RopeBonus::HandOverVFX(float duration)
{
    RopeBonusVFX* vfx = RopeVFX();
    // Forgotten before the fade starts, so a later DisposeVFX cannot cut it short. The callback
    // captures the effect and not the bonus, which may therefore be gone before the fade ends.
    _ropeVFX = nullptr;
    if (!vfx) return;
    vfx->FadeBanner(
        duration,
        [vfx] {
            vfx->Dispose(true);
            vfx->ForceActionEnd();
        },
        true);
}

bool RopeBonus::IsRelayedPull(const GameEvent& gameEvent) const
{
    // Only a running rope of a remote seat follows relayed pulls; the local seat pulls by its own
    // taps.
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::PowerupInteract || !_isRunning) return false;
    Player* player = GetPlayer();
    if (!player || player->IsLocal()) return false;
    auto data = Networking::ToGameData<Networking::PowerupInteractResponseData>(gameEvent.data);
    // Another seat's pull belongs to that seat's rope.
    return data && data->playerId == player->Id();
}

void RopeBonus::SendInteract() const
{
    const auto& send = _bonusesController.Context().send;
    if (!send) return;
    send("gameplayEvent", WriteGameplayMessage(ClientGameplayEvent<Networking::PowerupInteractGEData>{
                              Networking::ClientGameplayEventType::PowerupInteract, {}}));
}

bool RopeBonus::TakeCatch(const GameEvent& gameEvent, Networking::ServerGameplayEventType type)
{
    if (gameEvent.ServerType() != type) return false;
    auto data = Networking::ToGameData<Networking::BuffaloBonusResponseData>(gameEvent.data);
    // A catch for another bonus, or one for a rope already running, is not taken.
    if (!data || data->id != Id || _isRunning) return false;
    _hitCountNormal = data->hitCountNormal;
    _hitCountMadness = data->hitCountMadness;
    // Both wins are kept times 100: a win per hit of 0.25 is stored as 25.
    _winPerHit = data->winPerHit * 100.0;
    _totalWin = data->totalWin * 100.0;
    Action(PlayerById(data->playerId));
    // Says that the message was taken; whether Action could start the show is not reported.
    return true;
}

bool RopeBonus::StartRunning(Player* player, Networking::BossType bossType)
{
    Bonus::Action(player);
    const Data::GameplayData* data = _vfxController ? _vfxController->GameplayData() : nullptr;
    // ShowRopeView uses the player and the boss without checks, so it may be called only after
    // this method has returned true.
    if (!player || !Owner() || !data) {
        // Nobody to tie the boss to: the bonus ends as it began.
        ActionEnd();
        return false;
    }
    _isRunning = true;
    _bossInfo = data->GetBossInfoByType(bossType);
    return true;
}

RopeBonusVFX* RopeBonus::ShowRopeView()
{
    IObjectBase* boss = Owner();
    Player* player = GetPlayer();
    // The boss has to stay until the rope ends, when EndRope destroys it, and its own movement
    // must not work against the pulls.
    boss->SetDestroyManually();
    boss->StopAllMovements();
    RopeBonusVFX* vfx = PlayRopeVFX();
    if (vfx) vfx->SetTapHint(player->IsLocal());
    LockSeat();
    if (vfx) {
        // Without that transform the banner is placed at the origin.
        Engine::Transform* point = player->AdditionalUITransform();
        vfx->SetBanner(point ? point->Position() : Engine::Vector3{}, player->IsOnTop(), true,
                       Helpers::Math::TruncatedEntries(player->GetBetValue()));
    }
    return vfx;
}

float RopeBonus::DistanceToBanner(const Engine::Transform& boss) const
{
    Player* player = GetPlayer();
    Engine::Transform* banner = player ? player->BonusBannerTransform() : nullptr;
    // 0 also stands for a missing banner, and PullTowardsBanner treats it as nothing to do.
    if (!banner) return 0.0f;
    const Engine::Vector3 a = boss.Position(), b = banner->Position();
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Moves the boss a fixed length along the straight line to the banner. From (0, 0) to a banner at
// (300, 400) the distance is 500, so a step of 50 ends at (30, 40).
void RopeBonus::PullTowardsBanner(Engine::Transform& boss, float step, Engine::Ease ease, Engine::Tween& tween)
{
    Player* player = GetPlayer();
    Engine::Transform* banner = player ? player->BonusBannerTransform() : nullptr;
    Engine::Runtime* engine = _bonusesController.Context().engine;
    const float d = DistanceToBanner(boss);
    // A distance of 0 has to stop here because the step is divided by it below.
    if (!banner || !engine || d <= 0.0f) return;
    const Engine::Vector3 from = boss.Position(), to = banner->Position();
    _isInMovement = true;
    // A new pull replaces the one under way and starts from where the boss is now.
    tween.Kill();
    tween = GameTweens(*engine)
                .DOMove(boss, {from.x + (to.x - from.x) / d * step, from.y + (to.y - from.y) / d * step, from.z}, 0.3f)
                .SetEase(ease)
                .OnComplete([this, life = Life()] {
                    // The tween's target is the boss, which can outlive the bonus, so the flag is
                    // touched only while the bonus lives.
                    if (!life.expired()) _isInMovement = false;
                })
                .SetTarget(boss);
}

void RopeBonus::AttachRopeToSeat()
{
    Player* player = GetPlayer();
    if (RopeBonusVFX* vfx = RopeVFX(); vfx && player && player->Transform())
        vfx->AttachTheRope(player->Transform()->Position());
}

void RopeBonus::EndRope()
{
    ReleaseSeat();
    _movementTween.Kill();
    if (IObjectBase* boss = Owner()) boss->Destroy();
    LevelMusic(true);
}

RopeBonusVFX* RopeBonus::PlayRopeVFX()
{
    // Any earlier rope is closed first, so the bonus holds one effect at a time.
    DisposeVFX();
    if (!_vfxController) return nullptr;
    // The cast gives null when the effect made for this type is not a rope.
    _ropeVFX = dynamic_cast<RopeBonusVFX*>(
        _vfxController->PlayBonusVFX(Type, BonusVFXInfo(_vfxController, Type), {}, nullptr, {}, nullptr));
    return _ropeVFX;
}

RopeBonusVFX* RopeBonus::RopeVFX() const
{
    if (!_ropeVFX || !_vfxController) return nullptr;
    // The controller may have freed the effect, so the stored pointer is only compared with the
    // live ones and never followed until it is found among them.
    for (const auto& vfx : _vfxController->VFXes()) {
        if (vfx.get() == _ropeVFX) return _ropeVFX;
    }
    return nullptr;
}

void RopeBonus::DisposeVFX()
{
    if (RopeBonusVFX* vfx = RopeVFX()) {
        vfx->Dispose(true);
        vfx->ForceActionEnd();
    }
    // Cleared even when the effect was already gone, so no stale pointer stays behind.
    _ropeVFX = nullptr;
}

float RopeBonus::DeltaTime() const
{
    Engine::Runtime* engine = _bonusesController.Context().engine;
    return engine ? engine->GetTime().DeltaTime() : 0.0f;
}

Engine::Vector2 RopeBonus::GameSize() const
{
    const auto& size = _vfxController ? _vfxController->Context().gameSize : nullptr;
    // Falls back to 1920 by 1080 when no size source is set.
    return size ? size() : Engine::Vector2{1920.0f, 1080.0f};
}

bool RopeBonus::IsMirror() const
{
    const auto& mirror = _bonusesController.Context().isMirrorGameplay;
    return mirror && mirror();
}

int RopeBonus::RandomInt(int minInclusive, int maxInclusive) const
{
    Engine::Runtime* engine = _bonusesController.Context().engine;
    // Range leaves out its upper bound, hence the + 1: for 1 to 3 it gets 1 and 4 and can return
    // 3. Without an engine the result is the minimum.
    return engine ? engine->Random().Range(minInclusive, maxInclusive + 1) : minInclusive;
}

void RopeBonus::LevelMusic(bool levelOwn) const
{
    if (const auto& music = _bonusesController.Context().levelMusic) music(levelOwn);
}

void RopeBonus::LevelBackgroundEvent(bool on) const
{
    if (const auto& background = _bonusesController.Context().levelBackgroundEvent) background(on);
}

void RopeBonus::PlaySound(const char* sound) const
{
    if (_vfxController) _vfxController->PlaySound(sound);
}

void RopeBonus::StopSound(const char* sound) const
{
    if (_vfxController) _vfxController->StopSound(sound);
}

bool RopeBonus::OutlivedTheServersEnd(float dt)
{
    // Time counts only while the rope still runs after ReadyToBeDisposed is set.
    if (!_isRunning || !ReadyToBeDisposed || _sinceTheServersEnd >= END_AFTER_THE_SERVER) return false;
    _sinceTheServersEnd += dt;
    // True on the one call that crosses the limit; the next call stops at the check above, so the
    // caller's closing step is not repeated.
    return _sinceTheServersEnd >= END_AFTER_THE_SERVER;
}

// Rounding comes first, so 1249.9999 is passed on as 1250 rather than losing a unit to truncation.
// In the default rounding mode halves go to the even number: 2.5 gives 2.
std::int64_t RopeBonus::RoundedWin(double value) { return Helpers::Math::TruncatedEntries(std::nearbyint(value)); }

} // namespace Quastrodel::Tuzmerel::Gameplay
