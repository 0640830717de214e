#pragma once

// The checks of the values a game's backend answers with, by their kinds and ranges
// (bridge/ValueKinds.h), so that every reader of every game kind refuses the same values. A reader checks each value it
// shows, stakes, counts down or computes with where it reads it; a value outside its range
// makes the answer (or the part of it the value belongs to) unusable, as one that cannot be
// read, and the error names the field and the value.

#include "bridge/OutsideValues.h"
#include "bridge/ValueKinds.h"
#include "engine/core/Result.h"
#include "engine/json/JsonValue.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarvolim::Shell {

// The most free spins (or free rounds) one answer may give, and the most a game may hold.
using Ondrith::Common::MAX_FREE_SPINS;
// The largest multiplier an answer may carry (win, bet or pay multiplier).
using Ondrith::Common::MAX_MULTIPLIER;
// The jackpots a win may name, levels 1 to JACKPOT_LEVELS.
inline constexpr int JACKPOT_LEVELS = 4;
// The most cells a reel strip of a start-up answer may hold.
inline constexpr std::size_t MAX_STRIP_CELLS = 10'000;
// The last instant an answer may name, in seconds since 1970: the end of the year 9999.
using Ondrith::Common::MAX_INSTANT_SECONDS;

// Money a game shows, credits or compares with a stake (wins, rewards, pays), in entries: a
// money amount (Ondrith::Common::IsMoneyAmount) and never below 0. An error names the first
// amount that is not.
Engine::Result<void> CheckAmounts(std::initializer_list<std::pair<std::string_view, double>> amounts);

// The player's balances, in entries: money amounts; one below 0 is taken, and the game shows
// it as 0 (its player money stores 0 for it).
Engine::Result<void> CheckBalances(std::initializer_list<std::pair<std::string_view, double>> balances);

// A count (free spins, steps, hits): a whole number from 0 to `most`.
Engine::Result<void> CheckCount(std::string_view name, std::int64_t count, std::int64_t most);

// An index into a list of `size` entries: 0 to size - 1.
Engine::Result<void> CheckIndex(std::string_view name, std::int64_t index, std::size_t size);

// A multiplier: a finite number from `least` to MAX_MULTIPLIER (0 where an answer may add
// nothing, 1 where it multiplies a win or a stake).
Engine::Result<void> CheckMultiplier(std::string_view name, double multiplier, double least);

// Whether a value may be left out of an answer: a value read as 0 when absent or null would
// show the player nothing where the server holds something.
enum class Presence {
    Required,     // absent or null is refused
    Optional,     // absent is the reader's default; null is refused
    NullIsAbsent, // absent and null both leave the reader's default (the reader keeps its last value)
};

// Whether each of `keys` in `object` is a JSON number (an amount, count or index the generic
// reader would take from a text such as "5" is refused here), and there as `presence` asks.
// Keys are matched exactly or without regard to ASCII case, as the answer's reader matches them.
Engine::Result<void> RequireNumbers(const Engine::JsonValue& object, std::initializer_list<std::string_view> keys,
                                    Presence presence, bool exactKeys = false);

// A jackpot win: its level 1 to JACKPOT_LEVELS and its value money from 0; a value of 0 is no
// win, whatever its level.
Engine::Result<void> CheckJackpotWin(int level, double value);

// An instant (a jackpot's activation time, the server's clock), in seconds since 1970: 0 to
// MAX_INSTANT_SECONDS, so that the difference of two never overflows.
Engine::Result<void> CheckInstants(std::initializer_list<std::pair<std::string_view, std::int64_t>> instants);

// A list of whole numbers as JSON numbers (never as texts, which the generic reader would
// take): an error for anything else, naming `what`.
Engine::Result<std::vector<int>> ReadWholeNumbers(const Engine::JsonValue& value, std::string_view what);

// A server's bet list, given as the JSON value of its answer: JSON numbers only (["5"] is
// refused), each a stake CheckBetList takes.
Engine::Result<std::vector<int>> ReadBetList(const Engine::JsonValue& value);
// The same from the answer's text.
Engine::Result<std::vector<int>> ReadBetListText(std::string_view text);

} // namespace Tarvolim::Shell
