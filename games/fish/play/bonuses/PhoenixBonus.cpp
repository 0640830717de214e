/*
 * Drives the phoenix show from three server messages. The action finds the boss, starts the effect
 * and activates the bonus; small spawns add explosions, and the big spawn plays the last one and
 * fills in the full score after a delay. The spawn and hit paths need both _isActive and a live
 * effect, so messages outside the show are dropped.
 */
#include "games/fish/play/bonuses/PhoenixBonus.h"

#include "engine/app/Engine.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/PhoenixBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void PhoenixBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    using Networking::ServerGameplayEventType;
    const auto type = gameEvent.ServerType();
    if (type == ServerGameplayEventType::PhoenixBonusAction) {
        auto data = Networking::ToGameData<Networking::PhoenixBonusActionResponseData>(gameEvent.data);
        if (!data || data->id != Id || IsActive) return;
        // Kept for the big spawn's delayed callback, which has no win of its own to read.
        _totalWin = data->totalWin;
        Player* player = PlayerById(data->playerId);
        IObjectBase* boss = BossOfAction(data->iObjectBossId);
        // The effect is built on the boss, so without one the bonus is closed for the player and
        // never becomes active.
        if (!boss) {
            EndWithoutEffect(player);
            return;
        }
        if (_vfxController)
            _vfxBase = EffectRef<PhoenixBonusVFX>(
                _vfxController->PlayBonusVFX<PhoenixBonusVFX>(EndOnce(), BonusVFXInfo(_vfxController, Type), *boss));
        _isActive = true;
        if (_vfxController) _vfxController->PlaySound("PhoenixDeath");
        Action(player);
        ActiveScoreSettings(data->totalWin, 0);
    } else if (type == ServerGameplayEventType::PhoenixBonusSmallSpawn) {
        PhoenixBonusVFX* vfx = _vfxBase.Get();
        if (!_isActive || !vfx) return;
        auto data = Networking::ToGameData<Networking::PhoenixBonusSmallSpawnResponseData>(gameEvent.data);
        if (data) vfx->CreateExplosions(data->spawnPositions);
    } else if (type == ServerGameplayEventType::PhoenixBonusBigSpawn) {
        PhoenixBonusVFX* vfx = _vfxBase.Get();
        if (!_isActive || !vfx) return;
        // The payload is parsed just to check that it is valid; none of its values are used.
        if (!Networking::ToGameData<Networking::PhoenixBonusBigSpawnResponseData>(gameEvent.data)) return;
        vfx->LastExplosion();
        // The controller needs no check here, because a live effect can only have come from it.
        Engine::Runtime* engine = _vfxController->GetEngine();
        if (!engine) return;
        // The tween is not kept and so cannot be killed from here; the life token alone stops the
        // callback when the bonus is gone.
        Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [this, life = Life()] {
                // The win is scaled by 100 for this call, so 12.5 is passed as 1250.
                if (!life.expired()) UpdateCurrentScore(_totalWin * 100.0, true);
            },
            FULL_SCORE_DELAY);
    }
}

void PhoenixBonus::AddHit(int number)
{
    // Hit counts that come before the action or after the end are ignored.
    if (PhoenixBonusVFX* vfx = _vfxBase.Get(); _isActive && vfx) vfx->SetCurrentNumberOfHits(number);
}

void PhoenixBonus::ActionEnd()
{
    // The effect has ended (or never ran): it is freed by the effect controller.
    _vfxBase = {};
    _isActive = false;
    Bonus::ActionEnd();
    // Comes last, after the effect and the base bonus have been closed.
    if (_vfxController && _vfxController->Context().restoreLevelMusic) _vfxController->Context().restoreLevelMusic();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
