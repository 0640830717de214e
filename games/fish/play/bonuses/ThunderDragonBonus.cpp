/*
 * Chooses which bonus a thunder dragon catch becomes and runs the dragon's own version. The
 * factory decides by the type of the boss on the field. The server's catch message then starts the
 * effect with its hit count and interval, and later multiplier messages are passed to that effect
 * while it lives. ActionEnd drops the effect and brings back the level's music.
 */
#include "games/fish/play/bonuses/ThunderDragonBonus.h"

#include "engine/app/Engine.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/bonuses/EmperorCrabsBonus.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/BossBonusVFX.h"
#include "games/fish/play/effects/ThunderDragonBonusVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

std::unique_ptr<Bonus> MakeThunderDragonKindBonus(BonusesController& controller,
                                                  const Networking::BonusCreateResponseData& data)
{
    // The lookup may be unset; the boss is then null, both casts fail and the caller gets no
    // bonus, as for a boss of some other type.
    const auto& findBoss = controller.Context().findBoss;
    IObjectBase* boss = findBoss ? findBoss(data.iObjectBossId) : nullptr;
    if (dynamic_cast<InteractableObjectBossSpineThunderDragon*>(boss))
        return std::make_unique<ThunderDragonBonus>(controller, data);
    if (dynamic_cast<InteractableObjectBossEmperorCrab*>(boss)) {
        // On the crab the bonus is the crabs' own, its banner and show those of their kind.
        Networking::BonusCreateResponseData crabs = data;
        crabs.type = Networking::BonusType::EmperorCrabsBonus;
        return std::make_unique<EmperorCrabsBonus>(controller, crabs);
    }
    return nullptr;
}

void ThunderDragonBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    using Networking::ServerGameplayEventType;
    const auto type = gameEvent.ServerType();
    if (type == ServerGameplayEventType::ThunderDragonBonus) {
        auto data = Networking::ToGameData<Networking::ThunderDragonBonusResponseData>(gameEvent.data);
        // Another bonus's message, or a repeat while this one is active, is ignored so the effect
        // is not started twice.
        if (!data || data->id != Id || IsActive) return;
        Player* player = PlayerById(data->playerId);
        IObjectBase* boss = BossOfAction(data->iObjectBossId);
        if (_vfxController) _vfxController->PlaySound("Roar2");
        // Without a boss the effect has nothing to play on, so the bonus ends here, after the
        // roar.
        if (!boss) {
            EndWithoutEffect(player);
            return;
        }
        _isActive = true;
        if (_vfxController) {
            auto* vfx = _vfxController->PlayBonusVFX<ThunderDragonBonusVFX>(
                EndOnce(), BonusVFXInfo(_vfxController, Type), *boss, player);
            _vfxBase = EffectRef<ThunderDragonBonusVFX>(vfx);
            vfx->SetHits(data->hitCount, static_cast<float>(data->hitInterval));
        }
        Action(player);
    } else if (type == ServerGameplayEventType::PowerupMultiplier) {
        ThunderDragonBonusVFX* vfx = _vfxBase.Get();
        // A multiplier that comes before the catch or after the effect has gone is dropped.
        if (!_isActive || !vfx) return;
        auto data = Networking::ToGameData<Networking::PowerupMultiplierResponseData>(gameEvent.data);
        // Only this bonus's seat's multipliers are its own.
        if (!data || !_player || _player != PlayerById(data->playerId)) return;
        vfx->RecordOfMultiplier(TruncatedMultiplier(data->multiplier));
    }
}

void ThunderDragonBonus::ActionEnd()
{
    // The effect and the active flag are cleared before the base ends the bonus, so a late
    // multiplier finds nothing to act on.
    _vfxBase = {};
    _isActive = false;
    Bonus::ActionEnd();
    if (!_vfxController) return;
    if (Engine::Runtime* engine = _vfxController->GetEngine()) {
        Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine), [vfx = _vfxController] { vfx->PlaySound("BonusFinish"); }, FINISH_SOUND_DELAY);
    }
    if (const auto& music = _vfxController->Context().restoreLevelMusic) music();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
