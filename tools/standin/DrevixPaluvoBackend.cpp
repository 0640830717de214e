#include "tools/standin/PaylineBackend.h"

namespace Standin {

PaylineGameData DrevixPaluvoBackendData()
{
    PaylineGameData g;
    g.route = "backend_2";
    g.gameUniqueCode = "drevix-paluvo";
    g.gameId = 1;
    // Symbols 0 to 9 pay, 11 and 10 are the wilds, 12 the bonus symbol. Reel r shows a bonus
    // symbol on its stop line at stops 5 + r and 21 + r, and never two in one window.
    g.strips = {
        {1, 5, 5, 9, 7, 12, 8, 9, 0, 3, 8, 7, 2, 6, 4, 3, 4, 9, 6, 11, 10, 12, 6, 5, 8, 1, 3, 7, 2, 1, 0, 2, 4, 0},
        {9, 2, 1, 7, 6, 0, 12, 1, 2, 8, 6, 11, 6, 5, 0, 4, 0, 9, 5, 3, 8, 3, 12, 5, 4, 3, 9, 10, 4, 7, 8, 7, 1, 2},
        {3, 0, 11, 2, 3, 3, 0, 12, 7, 6, 8, 7, 1, 9, 4, 1, 6, 0, 5, 6, 5, 8, 2, 12, 10, 4, 2, 5, 7, 9, 1, 9, 8, 4},
        {6, 0, 3, 2, 6, 10, 3, 5, 12, 9, 1, 4, 0, 1, 9, 3, 7, 8, 8, 2, 11, 4, 7, 5, 12, 9, 1, 2, 6, 0, 5, 8, 7, 4},
        {0, 9, 0, 5, 10, 7, 9, 11, 2, 12, 7, 1, 3, 6, 6, 8, 3, 8, 0, 4, 5, 2, 8, 1, 2, 12, 7, 4, 9, 4, 6, 1, 5, 3},
    };
    g.lines = TwentyLines();
    g.pays = {
        {0, {{3, 5}, {4, 10}, {5, 25}}},    {1, {{3, 5}, {4, 10}, {5, 25}}},   {2, {{3, 5}, {4, 15}, {5, 30}}},
        {3, {{3, 10}, {4, 20}, {5, 40}}},   {4, {{3, 10}, {4, 25}, {5, 50}}},  {5, {{3, 15}, {4, 30}, {5, 75}}},
        {6, {{3, 20}, {4, 40}, {5, 100}}},  {7, {{3, 25}, {4, 50}, {5, 150}}}, {8, {{3, 50}, {4, 100}, {5, 250}}},
        {9, {{3, 75}, {4, 150}, {5, 500}}}, {11, {{3, 100}, {4, 250}, {5, 1000}}},
    };
    g.bets = {10, 20, 30, 40, 50, 100, 150};
    g.multipliers = {1, 2, 3, 4, 5, 10, 15};
    g.wildSymbols = {11, 10};
    g.bonusSymbol = 12;
    g.freeSpinsByShells = {{2, 5}, {3, 10}, {4, 20}, {5, 60}};
    g.freeSpinMultiplier = 2;
    g.shellPays = {{3, 2}, {4, 10}, {5, 50}};
    return g;
}

} // namespace Standin
