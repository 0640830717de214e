#include "games/fish/play/bonuses/RopeBonus.h"

#include "engine/app/Engine.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/RopeBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/GameEvent.h"

#include <algorithm>
#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

RopeBonus::~RopeBonus() { RopeBonus::Dispose(); }

void RopeBonus::Dispose()
{
    if (IsDisposed()) return;
    _movementTween.Kill();
    UnregisterTap();
    DisposeVFX();
    Bonus::Dispose();
}

void RopeBonus::LockSeat()
{
    Player* player = GetPlayer();
    if (!player || !player->IsLocal()) return;
    if (Weapon* weapon = player->ActiveWeapon()) {
        weapon->SetLocked(true);
        _autoModeStateBeforeBonus = weapon->AutoMode();
    }
    player->SetAutoMode(false, true);
    player->SetWeaponSettingsLockStatus(true, false);
    const auto& context = _bonusesController.Context();
    if (context.registerTap && _interactWithInputHandlerId < 0)
        _interactWithInputHandlerId = context.registerTap([this, life = Life()] {
            if (!life.expired()) InteractWithBonus();
        });
}

void RopeBonus::ReleaseSeat()
{
    Player* player = GetPlayer();
    if (player && player->IsLocal()) {
        if (Weapon* weapon = player->ActiveWeapon()) weapon->SetLocked(false);
        player->SetAutoMode(_autoModeStateBeforeBonus, true);
        player->SetWeaponSettingsLockStatus(false, false);
    }
    UnregisterTap();
}

void RopeBonus::HandOverVFX(float duration)
{
    RopeBonusVFX* vfx = RopeVFX();
    _ropeVFX = nullptr;
    if (!vfx) return;
    vfx->FadeBanner(duration, [vfx] {
        vfx->Dispose(true);
        vfx->ForceActionEnd();
    });
}

void RopeBonus::UnregisterTap()
{
    const auto& context = _bonusesController.Context();
    if (_interactWithInputHandlerId >= 0 && context.unregisterTap) context.unregisterTap(_interactWithInputHandlerId);
    _interactWithInputHandlerId = -1;
}

bool RopeBonus::IsRelayedPull(const GameEvent& gameEvent) const
{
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

RopeBonusVFX* RopeBonus::PlayRopeVFX()
{
    DisposeVFX();
    if (!_vfxController) return nullptr;
    const Data::GameplayData* data = _vfxController->GameplayData();
    const Data::BonusInfo* info = data ? data->GetBonusInfoByType(Type) : nullptr;
    const Data::VFXInfo* vfx = info ? info->GetVFXInfoByType(Data::VFXInfo::VFXType::Default) : nullptr;
    _ropeVFX = dynamic_cast<RopeBonusVFX*>(_vfxController->PlayBonusVFX(Type, vfx, {}, nullptr, {}, nullptr));
    return _ropeVFX;
}

RopeBonusVFX* RopeBonus::RopeVFX() const
{
    if (!_ropeVFX || !_vfxController) return nullptr;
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
    _ropeVFX = nullptr;
}

float RopeBonus::DeltaTime() const
{
    Engine::Engine* engine = _bonusesController.Context().engine;
    return engine ? engine->GetTime().DeltaTime() : 0.0f;
}

Engine::Vector2 RopeBonus::GameSize() const
{
    const auto& size = _vfxController ? _vfxController->Context().gameSize : nullptr;
    return size ? size() : Engine::Vector2{1920.0f, 1080.0f};
}

bool RopeBonus::IsMirror() const
{
    const auto& mirror = _bonusesController.Context().isMirrorGameplay;
    return mirror && mirror();
}

int RopeBonus::RandomInt(int minInclusive, int maxInclusive) const
{
    Engine::Engine* engine = _bonusesController.Context().engine;
    return engine ? engine->Random().Range(minInclusive, maxInclusive + 1) : minInclusive;
}

void RopeBonus::LevelMusic(bool levelOwn) const
{
    if (const auto& music = _bonusesController.Context().levelMusic) music(levelOwn);
}

void RopeBonus::PlaySound(const char* sound) const
{
    if (_vfxController) _vfxController->PlaySound(sound);
}

void RopeBonus::StopSound(const char* sound) const
{
    if (_vfxController) _vfxController->StopSound(sound);
}

int RopeBonus::RoundedWin(float value) { return static_cast<int>(std::nearbyint(value)); }

} // namespace Quastrodel::Tuzmerel::Gameplay
