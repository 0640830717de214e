#pragma once

#include "tools/standin/StandinServer.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

// One cascade game's backend: its strips, bets and pay table.
struct CascadeGameData {
    std::string route = "backend_7";
    std::string gameUniqueCode;
    // Six column strips, then the top reel's strip; symbol ids below symbolCount.
    std::vector<std::vector<int>> strips;
    int symbolCount = 12;
    int wildSymbol = 10;
    int bonusSymbol = 11;
    std::vector<int> bets;
    // A paying symbol wins with at least minCount cells on the board (its own and the wilds),
    // paying pays[symbol] x (count - minCount + 1) x bet amount / 10 entries, times the
    // spin's multiplier.
    int minCount = 5;
    std::map<int, int> pays;
    // Bonus symbols on a paid spin's first board that start a free-spin round, and its values.
    int bonusCount = 3;
    int freeSpins = 8;
    int freeSpinMultiplier = 1;
    // What the client's wheel may add to a round, at most.
    int wheelSpinsMax = 33;
    int wheelMultiplierMax = 5;
};

// A cascade spin as the backend computes it.
struct CascadeBoard {
    std::vector<std::vector<int>> reels; // top row first
    std::vector<int> top;
    struct Win {
        int symbol = 0;
        int reward = 0;                         // entries
        std::vector<std::pair<int, int>> cells; // (column, row from the top); column 6: top reel place
    };
    std::vector<Win> wins;
};
struct CascadeSpin {
    std::vector<int> sizes;
    std::vector<CascadeBoard> boards; // the result board, then every cascade step
    int reward = 0;
    bool scatterBonus = false;
};

// Plays one spin from the stop of each strip (six columns and the top reel): wins are removed,
// survivors fall, new symbols follow from the strips, until a board wins nothing.
CascadeSpin ComputeCascadeSpin(const CascadeGameData& game, const std::vector<int>& stops,
                               const std::vector<int>& sizes, int betAmount, int multiplier);

// The compute_data JSON of a spin.
std::string WriteComputeData(const CascadeSpin& spin, bool freeSpin, int freeSpins, int multiplier);

// Answers userInfo, getAvailableBets, play, bet (the bought bonus) and getAvailableElements on
// the game's route for requests that name its game code (or none). Balances in entries; a play
// takes its stake (the bet amount, plus the jackpot fee when jackpot_enabled) unless it is a free spin of an open round, a win goes to the win
// balance. A round opens with a purchase or with the bonus symbols and takes free spins at the
// multipliers the client's wheel can reach.
BackendHandler MakeCascadeBackendHandler(StandinState& state, CascadeGameData game);

CascadeGameData WumbriHastelBackendData();
CascadeGameData IsmorelVantuQuobelBackendData();

} // namespace Standin
