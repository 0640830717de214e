#pragma once

#include <algorithm>
#include <cstdint>

namespace Tarvolim::Shell {

// The bets (or plays) a game's backend client has sent, numbered from 1: which answer still
// belongs to the running spin, and which bet lost its answer after the server may have
// booked it.
class BetSequence {
public:
    // The number of the bet about to be sent.
    std::uint64_t Next() { return ++_sent; }
    std::uint64_t Latest() const { return _sent; }
    // An answer to `bet` arrived, in time or not.
    void Answered(std::uint64_t bet) { _answered = std::max(_answered, bet); }
    // The machine gave up on the latest bet's spin: its answer belongs to no spin.
    void Abandon() { _abandoned = _sent; }
    // Whether the answer to `bet` still belongs to the running spin.
    bool IsCurrent(std::uint64_t bet) const { return bet == _sent && bet > _abandoned; }
    // True once for the latest bet while it has no answer: its balances are to be asked for.
    bool TakeLost(std::uint64_t bet)
    {
        if (bet == 0 || bet != _sent || bet <= _answered || bet <= _refreshed) return false;
        _refreshed = bet;
        return true;
    }

private:
    std::uint64_t _sent = 0;
    std::uint64_t _abandoned = 0;
    std::uint64_t _answered = 0;
    std::uint64_t _refreshed = 0;
};

} // namespace Tarvolim::Shell
