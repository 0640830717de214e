/*
 * Follows the drill through three server messages: the action starts it for a seat, shots update
 * the score and name the drill, and the destroyed message ends the bonus and unlocks the seat.
 * Messages for other bonuses, seats or drills are passed over.
 */
#include "games/fish/play/bonuses/DrillBonus.h"

#include "engine/tween/TweenManager.h"
#include "engine/app/Engine.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void DrillBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    const auto type = gameEvent.ServerType();
    if (type == Networking::ServerGameplayEventType::DrillBonusAction) {
        auto data = Networking::ToGameData<Networking::DrillBonusActionResponseData>(gameEvent.data);
        if (!data || data->id != Id) return;
        StartForSeat(data->playerId);
    } else if (type == Networking::ServerGameplayEventType::DrillShoot) {
        auto data = Networking::ToGameData<Networking::DrillShootResponseData>(gameEvent.data);
        if (!data || !_player || data->playerId != _player->Id()) return;
        // The drill's id is learned from its shots, so a destroyed message that comes before any
        // shot finds _drillId empty and is ignored.
        _drillId = data->drillId;
        ActiveScoreSettings(data->totalWin, 0);
    } else if (type == Networking::ServerGameplayEventType::DrillDestroyed) {
        auto data = Networking::ToGameData<Networking::DrillDestroyedResponseData>(gameEvent.data);
        if (!data || !_player || data->playerId != _player->Id() || _drillId.empty() || data->drillId != _drillId)
            return;
        // Clearing the id makes a repeated destroyed message do nothing. The seat is kept in a
        // local because it is still needed after ActionEnd.
        _drillId.clear();
        Player* seat = _player;
        ActionEnd();
        LockSeatForWeaponBonus(*seat, false);
    }
}

void DrillBonus::Action(Player* player)
{
    Bonus::Action(player);
    if (!_vfxController) return;
    _vfxController->PlaySound("DrillBonusAppear");
    if (Engine::Runtime* engine = _vfxController->GetEngine()) {
        _installation = Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [vfx = _vfxController, life = Life()] {
                // The sound comes 1.5 s later, and is left out if the bonus has gone by then.
                if (!life.expired()) vfx->PlaySound("DrillInstallationProcess");
            },
            1.5f);
    }
}

void DrillBonus::ActionEnd()
{
    if (_vfxController) _vfxController->PlaySound("DrillDestructionProcess");
    Bonus::ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
