/*
 * Turns the server's action messages for two bonuses into effects, sounds and a running score.
 * Each handler is offered every gameplay message, so it checks the message type and then the
 * bonus's own id before it changes anything. The bomb plays at once, while the hammer waits
 * ACTION_DELAY before it calls Action and starts its effect. Both pass EndOnce to the effect as
 * its completion, which leads to ActionEnd if the bonus still exists by then.
 */
#include "games/fish/play/bonuses/BombHammerBonus.h"

#include "engine/app/Engine.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {

void BombBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::BombBonusAction) return;
    auto data = Networking::ToGameData<Networking::BombBonusActionResponseData>(gameEvent.data);
    if (!data || data->id != Id) return;
    const Engine::Vector2 size = _vfxController && _vfxController->Context().gameSize
                                     ? _vfxController->Context().gameSize()
                                     : Engine::Vector2{1920, 1080};
    // As many points as hits, and never more than the server listed.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(data->hitCount, 0)), data->explosionPoints.size());
    // A hitCount of 5 with 3 listed points gives 3; a negative one is raised to 0 before the
    // unsigned cast, which would otherwise make it huge.
    std::vector<Engine::Vector2> points;
    points.reserve(count);
    // The server's y runs opposite to the scene's, so it is mirrored in the field height: at
    // height 1080, y 200 becomes 880.
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({data->explosionPoints[i].x, size.y - data->explosionPoints[i].y});
    Action(PlayerById(data->playerId));
    if (_vfxController) {
        _vfxController->PlayBonusVFX(Type, BonusVFXInfo(_vfxController, Type), EndOnce(), nullptr, points, nullptr);
    }
    // Must follow Action, which creates the banner that holds the number. The uncapped hitCount
    // goes in, so the score can have more pieces than there are points.
    ActiveScoreSettings(data->totalWin, data->hitCount);
}

void HammerBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::HammerBonusAction) return;
    auto data = Networking::ToGameData<Networking::HammerBonusActionResponseData>(gameEvent.data);
    if (!data || data->id != Id || !_vfxController) return;
    _vfxController->PlaySound("HammerCatch");
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!engine) return;
    // The seat is captured by id and looked up when the delay ends, so no Player pointer is held
    // across the wait.
    Tuzmerel::Helpers::InternalTools::DoActionDelayed(
        GameTweens(*engine),
        [this, life = Life(), playerId = data->playerId] {
            // Even _vfxController is read through the bonus, so the token comes before any member.
            if (life.expired()) return;
            _vfxController->StopSound("HammerCatch");
            Action(PlayerById(playerId));
            _vfxController->PlayBonusVFX(Type, BonusVFXInfo(_vfxController, Type), EndOnce(), nullptr, {}, nullptr);
        },
        ACTION_DELAY);
}

void HammerBonus::Action(Player* player)
{
    Bonus::Action(player);
    if (_vfxController) _vfxController->PlaySound("HammerLightningsAppear");
}

void HammerBonus::ActionEnd()
{
    // Played first because the base end may already dispose the bonus and take it off the list.
    if (_vfxController) _vfxController->PlaySound("BonusFinish");
    Bonus::ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
