#pragma once

#include "engine/core/Result.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Tarvolim::Ondrith::Common {

// Entries in one unit of an answer's money: the per-game backends answer in entries, the
// cashier and the fish server in server money, shown times 100 as entries.
inline constexpr double IN_ENTRIES = 1.0;
inline constexpr double IN_SERVER_MONEY = 100.0;

// The most entries a player could hold, win or be given: ten trillion (a hundred billion in the
// cashier's money). An amount past it is out of range wherever it is read.
inline constexpr double MAX_HELD_ENTRIES = 1e13;

// A money amount as an answer may carry it: a finite number whose entries (amount ×
// entriesPerUnit) are at most MAX_HELD_ENTRIES either side of 0. Anything else makes the answer
// unreadable.
bool IsMoneyAmount(double amount, double entriesPerUnit = IN_ENTRIES);

// The amounts of one answer, each with the name of its field: an error that names the first
// one that is not a money amount, nothing when all are.
Engine::Result<void> CheckMoney(std::initializer_list<std::pair<std::string_view, double>> amounts,
                                double entriesPerUnit = IN_ENTRIES);

// An amount in plain decimal digits, never with an exponent: the shortest text that reads back
// as the same double ("0.01", "10000000.01", "1000000000000000", "-2.5").
std::string PlainMoneyText(double amount);

// An amount with two decimals for a label: the amount's decimal digits as PlainMoneyText gives
// them (the number as the answer wrote it), rounded at the second decimal with halves away from
// zero, so that 100.035 shows "100.04" and 100.015 "100.02" whatever their nearest doubles
// are. A value that is not a number, and one that rounds to nothing, shows "0.00".
std::string TwoDecimalMoneyText(double amount);

} // namespace Tarvolim::Ondrith::Common
