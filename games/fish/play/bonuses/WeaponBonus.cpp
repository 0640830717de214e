/*
 * Starts a weapon bonus for a seat: plays the weapon preview if there is an effects controller,
 * then locks the seat, then calls Action with it.
 */
#include "games/fish/play/bonuses/WeaponBonus.h"

#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/seats/Player.h"

namespace Quastrodel::Tuzmerel::Gameplay {

void LockSeatForWeaponBonus(Player& seat, bool locked)
{
    seat.SetActiveRocketGunOBject(!locked);
    seat.SetWeaponSettingsLockStatus(locked, true);
    // Unlocking leaves this flag alone; the other three calls follow `locked` both ways.
    if (locked) seat.SetLockedWeaponByBonus(true);
    seat.SetLockBetButtons(locked);
}

Player* WeaponBonus::StartForSeat(int playerId)
{
    Player* seat = PlayerById(playerId);
    if (!seat) return nullptr;
    if (_vfxController) _vfxController->PlayWeaponPreviewEffectAnimation(*this, seat, true);
    LockSeatForWeaponBonus(*seat, true);
    Action(seat);
    return seat;
}

} // namespace Quastrodel::Tuzmerel::Gameplay
