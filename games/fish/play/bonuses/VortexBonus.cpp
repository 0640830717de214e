/*
 * Puts a view on the owning fish when an owner is set, then waits for the server's action to
 * gather the named fish, play the impact effect with them and start the bonus for the seat. The
 * handler hands EndOnce() to the effect, so the bonus lasts until the effect calls it. Dispose
 * takes the fish's view down.
 */
#include "games/fish/play/bonuses/VortexBonus.h"

#include "engine/scene/SceneManager.h"

#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/bonuses/OwnerBonusView.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/effects/VortexBonusVFX.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void VortexBonus::SetOwner(IObjectBase* owner)
{
    Bonus::SetOwner(owner);
    if (owner && _vfxController)
        _iObjectBonusViewObject = SpawnOwnerBonusView(
            *_vfxController, BonusVFXInfo(_vfxController, Type, Data::VFXInfo::VFXType::Default), *owner, false);
}

void VortexBonus::Dispose()
{
    Bonus::Dispose();
    if (Engine::SceneObject* view = _iObjectBonusViewObject.Get()) Engine::Destroy(*view);
    _iObjectBonusViewObject.Reset();
}

void VortexBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::VortexBonusAction) return;
    auto data = Networking::ToGameData<Networking::VortexBonusActionResponseData>(gameEvent.data);
    // Another vortex's action has the same type, so the id decides whether it is meant for this
    // one.
    if (!data || data->id != Id || !_vfxController) return;
    Player* seat = PlayerById(data->playerId);
    // The fish found for each target, in the server's order.
    VortexBonusVFX::Targets targets;
    const auto& find = _bonusesController.Context().findObject;
    // A target that isn't found stays in as null, so entry i still stands for the server's target
    // i.
    for (const auto& target : data->targets) targets.push_back(find ? find(target.objectId, target.layerId) : nullptr);
    _vfxController->PlayBonusVFX(Type, BonusVFXInfo(_vfxController, Type, Data::VFXInfo::VFXType::Impact), EndOnce(),
                                 nullptr, targets, seat);
    _vfxController->PlaySound("VortexAppear");
    Action(seat);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
