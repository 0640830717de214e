#pragma once

#include "tools/standin/StandinServer.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

// A reel's visible window around its stop index: the cell below the stop line, the one on it
// and the one above it.
constexpr int WINDOW_ROWS = 3;

// One computed spin of a payline game, before it is written as the compact spin result.
struct PaylineCell {
    int num = 0;  // symbol id
    int col = 0;  // reel
    int pos = 0;  // strip index
};

struct PaylineWinLine {
    int lineIndex = 0;
    double winValue = 0.0;  // entries
    std::vector<PaylineCell> icons;
};

struct PaylineSpin {
    std::vector<int> stops;
    std::vector<PaylineWinLine> winLines;
    std::vector<PaylineCell> shells;  // the bonus symbols in view, reel by reel, bottom row first
    int isBonusGame = 0;
    // The scatter flag, written only for the games that send one.
    std::optional<int> isScatterBonus;
    double reward = 0.0;  // entries: the lines' sum plus any scatter pay
    // The request's fields the spin was played with.
    int betIndex = 0;
    int multiplier = 1;
    bool freeSpin = false;
};

// Everything that makes one payline game's backend that game: its route, its reel strips,
// lines and pay table, and for server-flagged free spins their tables.
struct PaylineGameData {
    std::string route;           // "backend_1"
    std::string gameUniqueCode;  // the request's game_unique_code
    std::int64_t gameId = 0;
    std::vector<std::vector<int>> strips;  // symbol ids per reel
    // Per line, per reel, the row offset from the stop line: -1 below, 0 on it, 1 above.
    std::vector<std::vector<int>> lines;
    // Symbol id -> (count on a line -> money); a count without an entry pays nothing.
    std::map<int, std::map<int, int>> pays;
    std::vector<int> bets;         // bet amounts in entries, by bet index
    std::vector<int> multipliers;  // pay-table multiplier by bet index
    std::vector<int> wildSymbols;  // stand in for any symbol but the bonus symbol
    int bonusSymbol = -1;

    // Server-flagged free spins, when not empty: (bonus symbols in view, free spins granted).
    // A spin whose count is in the table carries the bonus flag and grants those spins; the
    // backend keeps each player's count, takes a freeSpin bet only while one is left (at
    // `freeSpinMultiplier`; every other bet at multiplier 1) and without a stake.
    std::vector<std::pair<int, int>> freeSpinsByShells;
    int freeSpinMultiplier = 1;
    // Bonus symbols in view -> pay in bet amounts, times the spin's multiplier.
    std::map<int, int> shellPays;

    // A bonus the client draws itself (a pick page), when `pickBonus` is set: a spin with at
    // least `flagShells` bonus symbols in view carries the flag and grants nothing here; the
    // client then claims free spins at the multiplier of its pick. The backend cannot know the
    // pick, so it takes a claim only when it is plausible: after a flagged result, at one of
    // the prizes' multipliers, the same through the round, and for no more spins than the
    // largest prize at that multiplier. A flag during a round starts a new claim.
    struct PickPrizeRule {
        int multiplier = 1;
        int mostSpins = 0;
    };
    struct PickBonus {
        int flagShells = 2;
        std::vector<PickPrizeRule> prizes;
        // Free spins a flag on a claimed free spin adds to the claim (the client lengthens its
        // round); 0: such a flag starts a new claim.
        int spinsAddedInRound = 0;
    };
    std::optional<PickBonus> pickBonus;

    // Keys a request type must carry with this value at this place (0 the first key): a bet
    // without one, or any request with it elsewhere or with another value, is refused. Only the
    // bet names its game, so a request of another type is this game's when it carries the key.
    struct PinnedKey {
        std::string requestType;
        std::string key;
        std::size_t position = 0;
        int value = 0;
    };
    std::vector<PinnedKey> pinnedKeys;

    // The result carries "isScatterBonus" (raised only by a scripted spin, as "isBonusGame" is
    // for a game without a shell table, unless `featureFlagReels` says otherwise).
    bool sendsScatterFlag = false;
    // Unscripted play raises the flags too: "isScatterBonus" when at least this many reels show
    // `scatterSymbol` in their window, "isBonusGame" when as many show the bonus symbol; 0: never.
    int featureFlagReels = 0;
    int scatterSymbol = -1;
    // A flagged result opens a round of at most this many free games (or adds as many to the
    // running one), which bets claim with "freeSpin"; a paid spin ends it, and a free game
    // claimed outside a round is refused. 0: free games are not tracked this way.
    int freeGamesPerFlag = 0;
    // A free spin whose bet says the series has won nothing yet ("zeroWinInFreeSpins") is drawn
    // again until it pays.
    bool zeroWinRule = false;
};

// IrrikOzor's backend (the respin family's reference).
PaylineGameData IrrikOzorBackendData();
// IrrikOzor's reels, lines and pays on its route for another respin game: only the game code
// differs.
PaylineGameData RespinBackendData(std::string gameUniqueCode);
// EssraskTiovel's: IrrikOzor's tables under its code, with its versioned request keys pinned.
PaylineGameData EssraskTiovelBackendData();
// DrevixPaluvo's backend (the server-trigger family's reference).
PaylineGameData DrevixPaluvoBackendData();
// The server-trigger family's members on DrevixPaluvo's route, one table each.
std::vector<PaylineGameData> ServerTriggerMemberBackends();
// DrevixPaluvo's reels, lines and pays with nine symbols on backend_3 under `gameUniqueCode`:
// 0 to 5 pay as there, its 6 to 9 are played as 0 to 3, its wilds 10 and 11 are 6 and 7, its
// bonus symbol 12 is 8. Reel r shows a bonus symbol on its stop line at stops 5 + r and 21 + r.
// No free spins of the server's own.
PaylineGameData NineSymbolBackendData(const char* gameUniqueCode);
// The pick-a-coin games on backend_3: nine symbols (bonus 8, wilds 7 and 6), one table each.
std::vector<PaylineGameData> PickACoinBackends();
// The tile-pick games: zirwelQuamble on backend_2, PaluvoSirrek and IbrondSkivva ("yeskaro-dunfel")
// on backend_3.
std::vector<PaylineGameData> TilePickBackends();
// The twenty lines both references pay, as row offsets per reel.
std::vector<std::vector<int>> TwentyLines();
// PlitchKavritEznor's backend: 30 lines, the scatter and bonus flags, the zero-win rule.
PaylineGameData PlitchKavritEznorBackendData();

// The symbols of a reel's window for `stop`, bottom row first (wrapping at both ends).
std::array<int, WINDOW_ROWS> WindowOf(const std::vector<int>& strip, int stop);

// The win lines of `stops` over the game's lines and pay table: each line pays its leading
// run from reel 0 (wilds count as the run's symbol), `money * multipliers[betIndex] *
// multiplier` entries.
std::vector<PaylineWinLine> ComputeWinLines(const PaylineGameData& game, const std::vector<int>& stops, int betIndex,
                                            int multiplier);

// The stake of a paid bet in entries: the bet amount plus, for an opted-in player, the jackpot
// fee (`globalFee` lobby units of 100 entries), added as doubles and cut toward zero; a bet of
// 1 with a fee of 0.29 stakes 29.
Entries StakeFor(int betAmount, bool jackpotStatus, double globalFee);

// The compact spin result's JSON text for a spin and the balances after it (entries).
std::string WriteSpinResult(const PaylineSpin& spin, double balance, double winBalance);

// Answers userInfo, getInitialMatrix, getAvailableBets, bet and getAvailableBetMultipliers
// for the game's route; other request types are left to the route's other handlers. The
// player's balance is kept in entries: a bet takes its stake (the bet amount, plus the
// jackpot fee when jackpotStatus is set) from the balance unless it is a free spin, and a
// win goes to the win balance. Draws stop indices from the state's seeded random source
// unless a ScriptedSpin is queued for the route.
BackendHandler MakePaylineBackendHandler(StandinState& state, PaylineGameData game);

// Games that share a route, pin no keys and differ in what the route's requests without a game
// code answer (strips, bets, pays, multipliers: the first such game of the route answers them
// for all), one line each; empty when every route is consistent.
std::vector<std::string> RouteDisagreements(const std::vector<PaylineGameData>& games);

// Every payline game the stand-in serves.
std::vector<PaylineGameData> PaylineGames();

} // namespace Standin
