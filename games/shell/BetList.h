#pragma once

#include "engine/core/Result.h"

#include <span>
#include <string>

namespace Tarvolim::Shell {

// The most one bet of a server's bet list may stake, in entries (a million of the lobby's
// units): with the largest jackpot fee the games add, the charged total still fits an int.
inline constexpr int MAX_BET_ENTRIES = 100'000'000;

// Whether a server's bet list can be staked: not empty, and every amount from 1 entry to
// MAX_BET_ENTRIES. A list that cannot is refused whole, as an answer that cannot be read.
inline Engine::Result<void> CheckBetList(std::span<const int> bets)
{
    if (bets.empty()) return Engine::MakeError("the list is empty");
    for (std::size_t i = 0; i < bets.size(); ++i) {
        if (bets[i] <= 0 || bets[i] > MAX_BET_ENTRIES) {
            return Engine::MakeError("bet " + std::to_string(i) + " of " + std::to_string(bets[i]) +
                                     " entries is outside 1 to " + std::to_string(MAX_BET_ENTRIES));
        }
    }
    return {};
}

} // namespace Tarvolim::Shell
