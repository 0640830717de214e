#pragma once

#include "engine/core/Result.h"
#include "games/shell/Fwd.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/ProtocolModels.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

// One cell of a result: symbol id, reel (0-based) and the strip index of that symbol.
struct SpinResultWinItem {
    int num = 0;
    int col = 0;
    int pos = 0;
    bool operator==(const SpinResultWinItem&) const = default;
};

struct SpinResultWinInfoItem {
    int lineIndex = 0;
    double winValue = 0.0;
    std::vector<SpinResultWinItem> winnersIcons;
    bool operator==(const SpinResultWinInfoItem&) const = default;
};

// A parsed compact spin result. Money is in entries.
struct SpinResultData {
    bool status = false;
    int statusBet = 0;
    int statusWin = 0;
    int isBonusGame = 0;
    // The server's scatter flag, sent by the games that have one (else 0).
    int isScatterBonus = 0;
    double totalReward = 0.0;
    double currentBalance = 0.0;
    double currentWinBalance = 0.0;
    // Stop index per reel, left to right (not checked against the reel count here).
    std::vector<int> resultMatrix;
    std::vector<SpinResultWinInfoItem> winLines;
    std::vector<SpinResultWinItem> shellInfo;
};

// The reader's mirror of the compact spin result's JSON object (keys matched exactly).
struct SpinResultOptimizedModel {
    bool status = false;
    int isBonusGame = 0;
    int isScatterBonus = 0;
    double curBal = 0.0;
    double curWinBal = 0.0;
    double rew = 0.0;
    std::string results;
    std::string shells;
    std::string winLines;
    template <class F>
    void JsonFields(F& f)
    {
        f("status", status);
        f("isBonusGame", isBonusGame);
        f("isScatterBonus", isScatterBonus);
        f("curBal", curBal);
        f("curWinBal", curWinBal);
        f("rew", rew); f("results", results); f("shells", shells); f("winLines", winLines);
    }
};

// Reads a compact spin result a little per frame: the header and stop indices first, then one
// win line or one shell per step, so a long result never holds up a frame. A result with n win
// lines and m shells completes at about step n + m + 2.
class SpinResultParser {
public:
    enum class State { Running, Done, Failed };

    explicit SpinResultParser(std::string text);

    // Runs the next step. Once Done, Result() holds the result; once Failed, Error() says why
    // and no result is delivered.
    State Step();
    State GetState() const { return _state; }
    const SpinResultData& Result() const { return _result; }
    const std::string& Error() const { return _error; }
    // The text being read.
    const std::string& Text() const { return _text; }

    // All steps at once.
    static Engine::Result<SpinResultData> ParseAll(std::string_view text);

private:
    enum class Phase { Header, FirstLine, Lines, FirstShell, Shells, Finish };
    State Fail(std::string message);
    bool ParseLine(std::size_t index);
    bool ParseShell(std::size_t index);

    std::string _text;
    SpinResultOptimizedModel _model;
    SpinResultData _result;
    std::vector<std::string_view> _lineParts;
    std::vector<std::string_view> _shellParts;
    std::size_t _next = 0;
    Phase _phase = Phase::Header;
    State _state = State::Running;
    std::string _error;
};

// The empty result that stands in for a missing or refused one: status true, nothing won,
// every stop index 0, and the balances the player already has.
SpinResultData GetFailedSpinData(const Shell::Player& player, int reelCount);

// Whether a parsed result fits the game it is for: one stop index per reel inside its strip,
// line indices below the line count, at most one icon per reel on a line, cells on a reel
// and a strip index of it, symbol ids of the game, finite money, no more shells than cells in
// view. The message names the first thing that does not fit.
Engine::Result<void> ValidateSpinResult(const SpinResultData& result, const std::vector<std::vector<int>>& strips,
                                        const PaylineDef& def);

// Whether the pay table of getAvailableBetMultipliers can be shown: every pay multiplier a
// positive number up to Shell::MAX_MULTIPLIER, every symbol count from 0 to the reel count
// and every pay an amount from 0 (Shell::CheckAmounts). The message names the first that is not.
Engine::Result<void> CheckPayTable(const GameInfoStatsModel& table, int reelCount);

// The stop index of a losing window on `strip`: the first of 1, 2, .., L-1, 0 whose three
// visible symbols hold neither the bonus symbol nor a wild and, unless
// `checkOnlyForBonuses`, are three different symbols; 0 when no window qualifies.
int GetLosingIndex(const std::vector<int>& strip, bool checkOnlyForBonuses, const PaylineDef& def);

// The empty result with a losing stop index on every reel (the first two reels also without
// a repeated symbol), for a refused or unreadable spin: the reels never stop on symbols that
// would look like a win or a feature.
SpinResultData GetLosingSpinData(const Shell::Player& player, const std::vector<std::vector<int>>& strips,
                                 const PaylineDef& def);

// Splits at `separator`; an empty text gives no parts.
std::vector<std::string_view> SplitParts(std::string_view text, char separator);

} // namespace Tarvolim::Slots
