/*
 * Derives the nine-symbol games on backend_3 from DrevixPaluvo's tables by renumbering their
 * symbols, then lays one shared set of coin prizes over the result for each listed game code;
 * lines, bets and multipliers carry over unchanged.
 */
#include "tools/standin/PaylineBackend.h"

#include <map>

namespace Standin {

PaylineGameData NineSymbolBackendData(const char* gameUniqueCode)
{
    const PaylineGameData reference = DrevixPaluvoBackendData();
    const std::map<int, int> symbol{{6, 0}, {7, 1}, {8, 2}, {9, 3}, {10, 6}, {11, 7}, {12, 8}};
    // Ids outside the table pass through, so 0 to 5 stay, while 9 becomes 3 and 12 becomes 8.
    const auto nine = [&](int id) {
        auto it = symbol.find(id);
        return it == symbol.end() ? id : it->second;
    };
    PaylineGameData g = reference;
    g.route = "backend_3";
    g.gameUniqueCode = gameUniqueCode;
    for (auto& strip : g.strips) {
        for (int& id : strip) id = nine(id);
    }
    g.pays.clear();
    for (int id = 0; id <= 5; ++id) g.pays[id] = reference.pays.at(id);
    // Symbol 6 gets no pay entry of its own.
    g.pays[7] = reference.pays.at(11);
    g.wildSymbols = {7, 6};
    g.bonusSymbol = 8;
    g.freeSpinsByShells.clear();
    g.freeSpinMultiplier = 1;
    g.shellPays.clear();
    return g;
}

namespace {

PaylineGameData PickACoinGame(const char* gameUniqueCode)
{
    PaylineGameData g = NineSymbolBackendData(gameUniqueCode);
    // The coins: 5 and 10 spins at 5x, 15, 50 and 100 at 2x, one spin at 100x to 500x.
    PaylineGameData::PickBonus pick;
    pick.flagShells = 2;
    // Each pair is a multiplier and the most spins it gives: 10 covers both 5x coins.
    pick.prizes = {{5, 10}, {2, 100}};
    for (int m = 100; m <= 500; m += 100) pick.prizes.push_back({m, 1});
    g.pickBonus = pick;
    return g;
}

} // namespace

std::vector<PaylineGameData> PickACoinBackends()
{
    return {PickACoinGame("quendrilo"), PickACoinGame("ibrond-velsu-quenza"), PickACoinGame("kelmira-sotrivo"),
            PickACoinGame("oskival-nurbeth"), PickACoinGame("gundrel-pirvane")};
}

} // namespace Standin
