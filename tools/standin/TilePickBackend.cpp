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

// The nine-symbol reels on backend_3 under PaluvoSirrek's code: its client claims the free games
// of its two picks, 5 to 33 at a multiplier of 2, 5, 7, 10 or 15, five more for each flag
// during the round.
PaylineGameData PaluvoSirrek()
{
    PaylineGameData g = NineSymbolBackendData("paluvo-sirrek");
    PaylineGameData::PickBonus pick;
    pick.flagShells = 2;
    for (int multiplier : {2, 5, 7, 10, 15}) pick.prizes.push_back({multiplier, 33});
    pick.spinsAddedInRound = 5;
    g.pickBonus = pick;
    return g;
}

// The same reels under IbrondSkivva's code: its one pick gives 15 free games at 2x, 10 at 5x,
// 5 at 10x or 10 at 1x.
PaylineGameData IbrondSkivva()
{
    PaylineGameData g = NineSymbolBackendData("yeskaro-dunfel");
    PaylineGameData::PickBonus pick;
    pick.flagShells = 2;
    pick.prizes = {{2, 15}, {5, 10}, {10, 5}, {1, 10}};
    pick.spinsAddedInRound = 5;
    g.pickBonus = pick;
    return g;
}

} // namespace

std::vector<PaylineGameData> TilePickBackends() { return {ZirwelQuamble(), PaluvoSirrek(), IbrondSkivva()}; }

} // namespace Standin
