#include "tools/standin/PaylineBackend.h"

namespace Standin {

namespace {

// DrevixPaluvo's reels, lines and pays under zirwelQuamble's code: two bonus symbols in view
// flag the spin, and the client claims the free games of its match-three pick: 15, 20 or 25 at
// 1x or 5 at 5x, five more for each flag during the round.
PaylineGameData ZirwelQuamble()
{
    PaylineGameData g = DrevixPaluvoBackendData();
    g.gameUniqueCode = "zirwel-quamble";
    g.freeSpinsByShells.clear();
    g.freeSpinMultiplier = 1;
    g.shellPays.clear();
    PaylineGameData::PickBonus pick;
    pick.flagShells = 2;
    pick.prizes = {{1, 25}, {5, 5}};
    pick.spinsAddedInRound = 5;
    g.pickBonus = pick;
    return g;
}

} // namespace

std::vector<PaylineGameData> TilePickBackends() { return {ZirwelQuamble()}; }

} // namespace Standin
