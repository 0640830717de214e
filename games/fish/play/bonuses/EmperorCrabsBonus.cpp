/*
 * Handles two server messages: the bonus message, matched by id, stores the hit count and starts
 * the crab effect, and later multiplier messages are passed to that effect. The two are joined by
 * an effect reference that Action fills and ActionEnd empties.
 */
#include "games/fish/play/bonuses/EmperorCrabsBonus.h"

#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/EmperorCrabsBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void EmperorCrabsBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    using Networking::ServerGameplayEventType;
    const auto type = gameEvent.ServerType();
    if (type == ServerGameplayEventType::EmperorCrabsBonus) {
        auto data = Networking::ToGameData<Networking::EmperorCrabsBonusResponseData>(gameEvent.data);
        if (!data || data->id != Id || IsActive) return;
        // Stored before Action, which passes the count to the effect.
        _hitCount = data->hitCount;
        Action(PlayerById(data->playerId));
    } else if (type == ServerGameplayEventType::PowerupMultiplier) {
        EmperorCrabsBonusVFX* vfx = _bonusVFXItem.Get();
        if (!_player || !vfx) return;
        auto data = Networking::ToGameData<Networking::PowerupMultiplierResponseData>(gameEvent.data);
        Player* seat = data ? PlayerById(data->playerId) : nullptr;
        // Nothing here compares a bonus id, so the seat is what ties a multiplier to this bonus.
        if (seat && seat->Id() == _player->Id()) vfx->SetMultiplier(data->multiplier);
    }
}

void EmperorCrabsBonus::Action(Player* player)
{
    Bonus::Action(player);
    if (!_vfxController) return;
    IObjectBase* boss = Owner();
    // With no owner left the effect starts at the origin.
    const Engine::Vector3 at = boss ? boss->WorldPosition() : Engine::Vector3{};
    _bonusVFXItem = EffectRef<EmperorCrabsBonusVFX>(_vfxController->PlayBonusVFX<EmperorCrabsBonusVFX>(
        EndOnce(), BonusVFXInfo(_vfxController, Type), player, _hitCount, at));
}

void EmperorCrabsBonus::ActionEnd()
{
    // Emptied first, so a multiplier arriving after the end finds no effect and is dropped.
    _bonusVFXItem = {};
    Bonus::ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
