#pragma once

#include "tools/standin/StandinServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

// Everything that makes one keno backend route: its game, bet list, pay table and the bet
// request's key order.
struct KenoGameData {
    std::string route;          // "keno"
    std::string gameUniqueCode; // the bet's game_unique_code
    std::int64_t gameId = 1;
    std::vector<int> bets; // bet amounts in entries, by bet index
    // Row n-1 for n picks, column j-1 the multiple of the bet for j hits.
    std::vector<std::vector<int>> payTable;
    // The bet's keys in the order the client writes them; a bet in another order is refused.
    std::vector<std::string> betKeys;
    // The fortune wheel's segments (0 spin again, 1 catch: the vault, else money in entries,
    // paid times the spin's multiplier) and the vault's payouts; empty: the route has neither.
    std::vector<int> wheel;
    std::vector<int> vault;
    int drawSize = 20;
    // Drawn numbers that also count as bonus balls.
    int bonusNumbers = 4;
};

// The keno pay table and bets every keno game of the stand-in plays.
std::vector<int> KenoBets();
std::vector<std::vector<int>> KenoPayTable();
// The keno games the stand-in serves: "keno" (two games share its tables) and "keno-2" with its
// wheel and vault.
std::vector<KenoGameData> KenoGames();

// Answers userInfo, getAvailableBets, getPayoutTable and bet for the game's route. A bet takes
// the bet amount from the balance unless it is free, draws `drawSize` distinct numbers from
// 1 to 80 from the state's seeded source (or takes the route's next ScriptedKenoRound), pays the pay table's
// multiple × the amount × the request's multiplier to the win balance, and marks the bonus
// open once three picked bonus numbers are drawn; free bets are taken only while it is open,
// and the one without multipliers closes it.
BackendHandler MakeKenoBackendHandler(StandinState& state, KenoGameData game);

} // namespace Standin
