/*
 * Builds the chain from the server's link messages, keeping one slot per link in two lists that
 * grow together: the struck fish and its effect. The first link starts the bonus, later ones hang
 * on the fish before, and the last arms a delayed Explode. Effects and fish can go before then, so
 * slots are nulled or checked for life before use.
 */
#include "games/fish/play/bonuses/ChainBonus.h"

#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/app/Engine.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/bonuses/OwnerBonusView.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// The life token is tested first, so a fish that no longer exists is never dereferenced.
IObjectBase* ChainBonus::Struck::Live() const { return life.expired() || fish->WasDestroyed() ? nullptr : fish; }

void ChainBonus::SetOwner(IObjectBase* owner)
{
    Bonus::SetOwner(owner);
    if (owner && _vfxController)
        _iObjectBonusViewObject = SpawnOwnerBonusView(
            *_vfxController, BonusVFXInfo(_vfxController, Type, Data::VFXInfo::VFXType::Default), *owner, true);
}

void ChainBonus::Dispose()
{
    // The delayed explosion is dropped before the base is disposed, so it can't run on a bonus
    // already taken down.
    _explosion.Kill();
    Bonus::Dispose();
    if (Engine::SceneObject* view = _iObjectBonusViewObject.Get()) Engine::Destroy(*view);
    _iObjectBonusViewObject.Reset();
}

void ChainBonus::Action(Player* player)
{
    Bonus::Action(player);
    IsActive = true;
    _ended = false;
}

void ChainBonus::ActionEnd()
{
    // Every link's end and the explosion come here; the bonus ends once.
    if (_ended) return;
    // Set before the base call, so an end reached from within it returns at once.
    _ended = true;
    Bonus::ActionEnd();
    IsActive = false;
}

void ChainBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    if (gameEvent.ServerType() != Networking::ServerGameplayEventType::ChainBonusAction || !_vfxController) return;
    auto data = Networking::ToGameData<Networking::ChainBonusActionResponseData>(gameEvent.data);
    if (!data) return;
    const auto& find = _bonusesController.Context().findObject;
    if (!find) return;
    IObjectBase* holder = find(data->bonusHolder.objectId, data->bonusHolder.layerId);
    IObjectBase* struck = find(data->objectId, data->layerId);
    // Only messages naming this bonus's own owner as holder are taken.
    if (!holder || holder != Owner() || !struck) return;
    Player* seat = PlayerById(data->playerId);
    if (data->hitCount == 1) {
        // A repeated first link is ignored once the chain has begun.
        if (!_previousTarget.empty()) return;
        Action(seat);
        if (Engine::SceneObject* view = _iObjectBonusViewObject.Get()) view->SetActive(false);
    } else {
        // A later link before this bonus's first belongs to no chain of it.
        if (_previousTarget.empty()) return;
        if (ChainBonusVFX* last = _previousVFXBase.back()) last->PlateNumberOff();
    }
    struck->SetDestroyManually();

    ChainData link;
    link.SelfBase = struck;
    link.Namber = data->hitCount;
    // Link 1 finds no fish before it and starts at the seat's banner; link 2 starts at fish 1, or
    // at the banner too if fish 1 has gone.
    IObjectBase* previous = _previousTarget.empty() ? nullptr : _previousTarget.back().Live();
    link.Taraget = previous ? previous->Transform() : nullptr;
    if (!link.Taraget && seat) link.Taraget = seat->BonusBannerTransform();
    auto* effect = dynamic_cast<ChainBonusVFX*>(
        _vfxController->PlayBonusVFX(Type, BonusVFXInfo(_vfxController, Type, Data::VFXInfo::VFXType::Impact),
                                     EndOnce(), struck->Transform(), link, seat));
    // The slot is fixed before the push and stays valid because both lists only grow. A null
    // effect is stored as well, keeping the lists in step.
    const std::size_t slot = _previousVFXBase.size();
    _previousVFXBase.push_back(effect);
    _previousTarget.push_back({struck, struck->Life()});
    if (effect) {
        effect->VFXFinishedEvent.Add([this, life = Life(), slot](VFXBase*) {
            if (!life.expired() && slot < _previousVFXBase.size()) _previousVFXBase[slot] = nullptr;
        });
    }
    if (!data->isLast) return;
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!engine) return;
    // A further last link replaces the pending explosion, so the delay starts over.
    _explosion.Kill();
    _explosion = Tuzmerel::Helpers::InternalTools::DoActionDelayed(
        GameTweens(*engine),
        [this, life = Life()] {
            if (!life.expired()) Explode();
        },
        EXPLOSION_DELAY);
}

void ChainBonus::Explode()
{
    _vfxController->PlaySound("BombExplosion1");
    // The loop runs over a copy, since finished handlers write into _previousVFXBase.
    const std::vector<ChainBonusVFX*> links = _previousVFXBase;
    for (ChainBonusVFX* link : links) {
        if (link) link->Dispose(true);
    }
    const std::vector<Struck> struck = _previousTarget;
    for (const Struck& s : struck) {
        // Life is checked as each fish is reached, so one that went earlier in the loop is
        // skipped.
        if (IObjectBase* fish = s.Live()) fish->Destroy();
    }
    ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
