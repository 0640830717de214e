#pragma once

#include "games/fish/play/bonuses/Bonus.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// A weapon bonus holds its seat's bet buttons, weapon settings and rocket-gun control while
// it lasts; locking also locks the seat's weapon of the moment. The weapon lock is released by
// the server's weapon change back, not here.
void LockSeatForWeaponBonus(Player& seat, bool locked);

// The laser and the drill: their action flies the weapon's picture from the fish to the seat,
// locks the seat's controls and starts the bonus for the seat.
class WeaponBonus : public Bonus {
public:
    using Bonus::Bonus;

protected:
    // The seat of `playerId` once started, or null (and nothing done) when there is none.
    Player* StartForSeat(int playerId);
};

} // namespace Quastrodel::Tuzmerel::Gameplay
