#pragma once

// The kinds of value the servers send that a reader shows, stakes, counts down or computes with,
// and the one range of each kind, whichever server, answer or reader carries it: the lobby's
// readers (ValueChecks), the slot and keno games' (games/shell/AnswerValues.h) and the fish
// game's (ValueRules) all take their bounds from here.
//
// A value the client only carries (neither shows, stakes, counts down nor computes with) has no
// kind: it is read in its widest form (Engine::Lenient).

#include "bridge/Money.h"

#include <cstdint>

namespace Tarvolim::Ondrith::Common {

enum class ServerValueKind {
    Balance,    // a balance the player holds, in entries: a money amount; below 0 is taken and shown as 0
    Money,      // a win, pay, prize, price or jackpot, in entries: 0 to MAX_HELD_ENTRIES
    JackpotFee, // the fee a slot game adds to each bet, in entries: 0 to MAX_JACKPOT_FEE_ENTRIES
    Instant,    // Unix seconds: 0 to MAX_INSTANT_SECONDS
    Countdown,  // a countdown the server starts, in seconds: 0 to MAX_COUNTDOWN_SECONDS
    FreeSpins,  // free spins (or free rounds) one answer gives or a game holds: 0 to MAX_FREE_SPINS
    Multiplier, // a win's, bet's, pay's or wheel's multiplier: 0 to MAX_MULTIPLIER
    Seat,       // a fish table's seat id: 0 to SEAT_COUNT - 1
    BetIndex,   // a place in a room's bet list: 0 to MAX_BETS - 1 (the seat checks its own list)
    Index,      // a level or a path's keyframe: 0 to MAX_INDEX (its user checks its own list)
    Count,      // hits, pulls, explosions, boost steps: 0 to MAX_COUNT
    Seconds,    // durations and times into them: 0 to MAX_SECONDS
    Coordinate, // a point, direction or radius in server units: -MAX_COORDINATE to MAX_COORDINATE
    Degrees,    // an angle: -MAX_DEGREES to MAX_DEGREES
    Turns,      // a circle's turns, signed by its sense: -MAX_TURNS to MAX_TURNS
    Speed,      // a projectile's speed in units a second: 0 to MAX_COORDINATE
    Percent,    // 0 to 100
    Bet,        // a bet of a fish room's list, in server money: one entry (0.01) to MAX_BET
    FieldSize,  // the play field's width or height: 1 to MAX_COORDINATE
};

// The last second an instant may name: 9999-12-31 23:59:59 UTC, in Unix seconds. Two instants
// within 0 .. MAX_INSTANT_SECONDS are subtracted, and their difference held in milliseconds,
// without overflow.
inline constexpr std::int64_t MAX_INSTANT_SECONDS = 253'402'300'799;
// The longest countdown a server may start (the jackpot's activation): thirty days.
inline constexpr double MAX_COUNTDOWN_SECONDS = 30.0 * 24 * 60 * 60;
// The most jackpot fee a slot game adds to one bet: a billion entries (10,000,000 in the
// cashier's money).
inline constexpr double MAX_JACKPOT_FEE_ENTRIES = 1e9;
inline constexpr std::int64_t MAX_FREE_SPINS = 10'000;
inline constexpr double MAX_MULTIPLIER = 10'000.0;
inline constexpr int SEAT_COUNT = 4;
// The most bets one fish room may list.
inline constexpr int MAX_BETS = 100;
inline constexpr int MAX_INDEX = 10'000;
inline constexpr int MAX_COUNT = 1'000;
inline constexpr double MAX_SECONDS = 3'600.0;
inline constexpr double MAX_COORDINATE = 100'000.0;
inline constexpr double MAX_DEGREES = 3'600.0;
inline constexpr double MAX_TURNS = 100.0;
// The most one bet of a fish room may stake, in the server's unit (a million of the lobby's units).
inline constexpr double MAX_BET = 1'000'000.0;

struct ValueRange {
    double min;
    double max;
};

// Whether a kind is money: its range is in entries, and a value is first a money amount.
constexpr bool IsMoneyKind(ServerValueKind kind)
{
    return kind == ServerValueKind::Balance || kind == ServerValueKind::Money || kind == ServerValueKind::JackpotFee;
}

// The range of a kind; a money kind's in entries.
constexpr ValueRange RangeOf(ServerValueKind kind)
{
    switch (kind) {
    case ServerValueKind::Balance: return {-MAX_HELD_ENTRIES, MAX_HELD_ENTRIES};
    case ServerValueKind::Money: return {0.0, MAX_HELD_ENTRIES};
    case ServerValueKind::JackpotFee: return {0.0, MAX_JACKPOT_FEE_ENTRIES};
    case ServerValueKind::Instant: return {0.0, static_cast<double>(MAX_INSTANT_SECONDS)};
    case ServerValueKind::Countdown: return {0.0, MAX_COUNTDOWN_SECONDS};
    case ServerValueKind::FreeSpins: return {0.0, static_cast<double>(MAX_FREE_SPINS)};
    case ServerValueKind::Multiplier: return {0.0, MAX_MULTIPLIER};
    case ServerValueKind::Seat: return {0.0, SEAT_COUNT - 1.0};
    case ServerValueKind::BetIndex: return {0.0, MAX_BETS - 1.0};
    case ServerValueKind::Index: return {0.0, MAX_INDEX};
    case ServerValueKind::Count: return {0.0, MAX_COUNT};
    case ServerValueKind::Seconds: return {0.0, MAX_SECONDS};
    case ServerValueKind::Coordinate: return {-MAX_COORDINATE, MAX_COORDINATE};
    case ServerValueKind::Degrees: return {-MAX_DEGREES, MAX_DEGREES};
    case ServerValueKind::Turns: return {-MAX_TURNS, MAX_TURNS};
    case ServerValueKind::Speed: return {0.0, MAX_COORDINATE};
    case ServerValueKind::Percent: return {0.0, 100.0};
    case ServerValueKind::Bet: return {0.01, MAX_BET};
    case ServerValueKind::FieldSize: return {1.0, MAX_COORDINATE};
    }
    return {0.0, 0.0};
}

// The range of a kind in the unit an answer writes it in: a money kind's divided by the
// entries in one unit, any other as RangeOf.
constexpr ValueRange RangeIn(ServerValueKind kind, double entriesPerUnit)
{
    const ValueRange range = RangeOf(kind);
    if (!IsMoneyKind(kind)) return range;
    return {range.min / entriesPerUnit, range.max / entriesPerUnit};
}

// What is wrong with a value of a kind, if anything.
enum class ValueFault {
    None,
    NotMoney,   // a money kind's value that is no money amount (IsMoneyAmount)
    BelowZero,  // a money kind's value below its range (only a balance may be below 0)
    OverBound,  // a money kind's value over its kind's own bound (a fee's)
    OutOfRange, // any other kind's value outside its range, or not a number
};

// The one rule of every kind: a number within its kind's range, `entriesPerUnit` the unit of a
// money kind's value (IN_ENTRIES, IN_SERVER_MONEY).
inline ValueFault FaultOf(ServerValueKind kind, double value, double entriesPerUnit = IN_ENTRIES)
{
    const ValueRange range = RangeIn(kind, entriesPerUnit);
    if (IsMoneyKind(kind)) {
        if (!IsMoneyAmount(value, entriesPerUnit)) return ValueFault::NotMoney;
        if (value < range.min) return ValueFault::BelowZero;
        if (value > range.max) return ValueFault::OverBound;
        return ValueFault::None;
    }
    // NaN fails both comparisons.
    if (value >= range.min && value <= range.max) return ValueFault::None;
    return ValueFault::OutOfRange;
}

// A balance as its reader keeps and shows it: one below 0 is 0.
constexpr double BalanceShown(double balance) { return balance < 0.0 ? 0.0 : balance; }

} // namespace Tarvolim::Ondrith::Common
