/*
 * Starts the laser for the seat named in the action message, then waits for that seat's first shot
 * to schedule the end. The shot message is matched by player and not by bonus id, so the seat
 * stored at the start decides whether it counts.
 */
#include "games/fish/play/bonuses/LaserBonus.h"

#include "engine/tween/TweenManager.h"
#include "engine/app/Engine.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void LaserBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    const auto type = gameEvent.ServerType();
    if (type == Networking::ServerGameplayEventType::LaserBonusAction) {
        auto data = Networking::ToGameData<Networking::LaserBonusActionResponseData>(gameEvent.data);
        if (!data || data->id != Id) return;
        StartForSeat(data->playerId);
    } else if (type == Networking::ServerGameplayEventType::LaserShoot) {
        auto data = Networking::ToGameData<Networking::LaserShootResponseData>(gameEvent.data);
        if (!data || !_player || data->playerId != _player->Id() || _shot) return;
        // Later shots stop at this flag, so the delay runs from the first shot and is not
        // restarted.
        _shot = true;
        Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
        if (!engine) return;
        _end = Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [this, life = Life()] {
                // Checked before _player is touched, since the bonus may be gone after the delay.
                if (life.expired()) return;
                // The seat is unlocked before the bonus ends.
                LockSeatForWeaponBonus(*_player, false);
                ActionEnd();
            },
            END_DELAY);
    }
}

void LaserBonus::Action(Player* player)
{
    Bonus::Action(player);
    if (_vfxController) _vfxController->PlaySound("DrillInstallationProcess");
}

} // namespace Quastrodel::Tuzmerel::Gameplay
