/*
 * Opens the wheel for the winning seat and turns presses into drum stops. The action message shows
 * the effect and locks a local seat's weapon, the result message gives the effect its values, and
 * a press, tapped here or relayed by the server, goes through InteractWithBonus. The effect
 * pointer and _isRunning decide together whether a press counts, and both are cleared when the
 * bonus ends or is disposed.
 */
#include "games/fish/play/bonuses/FortuneWheelBonus.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/FortuneWheelVFX.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Networking::ServerGameplayEventType;

} // namespace

FortuneWheelBonus::~FortuneWheelBonus() { ReleaseTaps(); }

void FortuneWheelBonus::Dispose()
{
    // The tap handler captures this, so it has to be released before the bonus goes away.
    ReleaseTaps();
    _isRunning = false;
    _bonusVFX = nullptr;
    Bonus::Dispose();
}

void FortuneWheelBonus::GameEventReceivedEventHandler(Engine::Socket*, const GameEvent& gameEvent)
{
    const auto type = gameEvent.ServerType();
    if (type == ServerGameplayEventType::FortuneWheelBonusAction) {
        auto data = Networking::ToGameData<Networking::FortuneWheelBonusActionResponseData>(gameEvent.data);
        // A second action for a wheel already shown changes nothing.
        if (!data || data->id != Id || IsActive || _bonusVFX || !_vfxController) return;
        _vfxController->PlaySound("StartWheel");
        Player* player = PlayerById(data->playerId);
        // The wheel opens where the fish is. If the fish is already gone it opens at the seat's
        // banner, without the explosion, and with neither it opens at the origin.
        const auto& find = _bonusesController.Context().findObject;
        IObjectBase* fish = find ? find(data->iObjectId, data->layerId) : nullptr;
        Engine::Vector3 at{};
        if (fish) {
            at = fish->WorldPosition();
            ExposionCoin(at);
        } else if (Engine::Transform* banner = player ? player->BonusBannerTransform() : nullptr) {
            at = banner->Position();
        }
        // Only the local seat's wheel listens to taps, and only while it runs.
        if (player && player->IsLocal()) TakeTaps([this] { InteractWithBonus(); });
        const auto multipliers = _vfxController->Context().wheelMultipliers
                                     ? _vfxController->Context().wheelMultipliers()
                                     : std::vector<std::vector<int>>{};
        _bonusVFX = _vfxController->PlayBonusVFX<FortuneWheelBonusVFX>(
            EndOnce(), BonusVFXInfo(_vfxController, Networking::BonusType::FortuneWheel), at, player, multipliers);
        // A seat on the top side gets the wheel turned over to suit its place.
        if (_bonusVFX && player && player->IsOnTop()) _bonusVFX->RollOver();
        // Called after the effect is stored, because Action sets _isRunning and a press needs
        // both.
        Action(player);
    } else if (type == ServerGameplayEventType::FortuneWheelBonusResult) {
        auto data = Networking::ToGameData<Networking::FortuneWheelBonusResultResponseData>(gameEvent.data);
        if (!data || data->id != Id || !_bonusVFX) return;
        // Only stores the outcome in the effect; the bonus itself goes on until its end callback
        // runs.
        _bonusVFX->SetWinResult(data->selectedValue, data->totalWin);
    } else if (type == ServerGameplayEventType::FortuneWheelPressed) {
        auto data = Networking::ToGameData<Networking::FortuneWheelPressedResponseData>(gameEvent.data);
        // A relayed press stops the wheel of the seat that pressed, on the other devices.
        if (!data || !_player || _player->IsLocal() || data->playerId != _player->Id()) return;
        InteractWithBonus();
    }
}

void FortuneWheelBonus::ExposionCoin(Engine::Vector3 fish)
{
    // _vfxController is used unchecked here; the action handler has tested it before calling.
    Engine::SceneObject* explosion = _vfxController->PlayBossExplosionVFX(fish, nullptr);
    if (!explosion) return;
    if (auto* sorting = explosion->GetComponentInChildren<Tuzmerel::Helpers::ObjectSorting>(true))
        sorting->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer1;
    Engine::Transform& t = explosion->GetTransform();
    // Relative to the template's own scale: 0.5 becomes 1.5.
    t.SetLocalScale(t.LocalScale() * 3.0f);
}

void FortuneWheelBonus::Action(Player* player)
{
    Bonus::Action(player);
    _isRunning = true;
    // The other seats' weapons are left alone; for them only the base action and the running flag
    // apply.
    if (!player || !player->IsLocal()) return;
    Weapon* weapon = player->ActiveWeapon();
    if (weapon) weapon->SetSelection(false);
    player->SetWeaponSettingsLockStatus(true, true);
    player->SetActiveRocketGunOBject(false);
    if (weapon) {
        weapon->SetLocked(true);
        // Read before SetAutoMode(false) below, otherwise the saved value would be false and
        // ActionEnd could not bring the player's auto mode back.
        _isWeaponAutoMod = weapon->AutoMode();
    }
    player->SetAutoMode(false, true);
}

void FortuneWheelBonus::ActionEnd()
{
    Bonus::ActionEnd();
    // From here a late tap or relayed press is ignored, since InteractWithBonus tests both this
    // flag and the effect pointer.
    _isRunning = false;
    _bonusVFX = nullptr;
    ReleaseTaps();
    Player* player = _player;
    if (!player || !player->IsLocal()) return;
    // Undoes Action for the local seat. The auto mode goes back to the saved value instead of
    // simply being switched on.
    player->SetAutoMode(_isWeaponAutoMod, true);
    player->SetActiveRocketGunOBject(true);
    if (Weapon* weapon = player->ActiveWeapon()) weapon->SetSelection(true);
    player->SetWeaponSettingsLockStatus(false, true);
    if (Weapon* weapon = player->ActiveWeapon()) weapon->SetLocked(false);
}

void FortuneWheelBonus::InteractWithBonus()
{
    // While a drum is slowing down a further press does nothing, so a quick double tap stops one
    // drum, not two.
    if (!_isRunning || !_bonusVFX || _bonusVFX->IsDrumSlows()) return;
    _bonusVFX->StopSpinning();
    // Relayed presses come through here too. Sending just for the local seat keeps the other
    // devices from reporting the same press back to the server.
    if (_player && _player->IsLocal()) {
        if (const auto& send = _bonusesController.Context().sendFortuneWheelPressed) send();
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
