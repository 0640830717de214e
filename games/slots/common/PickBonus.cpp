/*
 * Deals prizes onto tiles, takes picks and lets an exchangeable rule decide when they win. Deal
 * has to come before picking: it redraws the prizes if a redraw is set, shuffles them and clears
 * the last round. An accepted Pick hands the prizes picked so far, in order, to the rule, which
 * returns nothing until it has a winner.
 */
#include "games/slots/common/PickBonus.h"

#include "engine/core/Clock.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Tarvolim::Slots {

void UniformPickShuffle::Shuffle(std::vector<PickPrize>& prizes, Engine::IRandom& random) const
{
    for (int n = static_cast<int>(prizes.size()); n > 1; --n) {
        // The draw covers 0 to n - 1, so an entry can also stay in place; without that the orders
        // would not be equally likely.
        const int k = random.Range(0, n);
        std::swap(prizes[static_cast<std::size_t>(k)], prizes[static_cast<std::size_t>(n - 1)]);
    }
}

std::optional<PickPrize> FirstPickWins::Decide(const std::vector<PickPrize>& picked) const
{
    if (picked.empty()) return std::nullopt;
    return picked.front();
}

std::optional<PickPrize> PicksAddUp::Decide(const std::vector<PickPrize>& picked) const
{
    if (picked.empty() || static_cast<int>(picked.size()) < _picks) return std::nullopt;
    // Counts add up and multipliers multiply from 1: 5 at x2 and 10 at x3 give 15 at x6, under the
    // first pick's kind.
    PickPrize sum{picked.front().kind, 0, 1};
    for (const PickPrize& p : picked) {
        sum.count += p.count;
        sum.multiplier *= p.multiplier;
    }
    return sum;
}

std::optional<PickPrize> MatchKindWins::Decide(const std::vector<PickPrize>& picked) const
{
    std::map<int, int> seen;
    for (const PickPrize& p : picked) {
        if (++seen[p.kind] >= _matches) {
            // Prizes of one kind may differ, so the earliest pick of it is returned: with two
            // matches needed, kinds 1, 2, 2 give the second pick.
            return *std::find_if(picked.begin(), picked.end(), [&](const PickPrize& q) { return q.kind == p.kind; });
        }
    }
    return std::nullopt;
}

std::optional<PickPrize> MatchPrizeWins::Decide(const std::vector<PickPrize>& picked) const
{
    for (const PickPrize& p : picked) {
        if (std::count(picked.begin(), picked.end(), p) >= _matches) return p;
    }
    return std::nullopt;
}

int DrawWeighted(const std::vector<WeightedValue>& table, Engine::IRandom& random)
{
    int total = 0;
    for (const WeightedValue& entry : table) total += std::max(entry.weight, 0);
    // An empty table ends here as well, so back() below has an entry to read.
    if (total <= 0) return 0;
    const int r = random.Range(1, total + 1);
    int reached = 0;
    for (const WeightedValue& entry : table) {
        // Weights 3, 0 and 2 total 5: draws 1 to 3 take the first entry, 4 and 5 the third, and
        // the zero weight is never chosen.
        reached += std::max(entry.weight, 0);
        if (r <= reached) return entry.value;
    }
    return table.back().value;
}

PickBonus::PickBonus(Setup setup) : _setup(std::move(setup))
{
    if (!_setup.shuffle) _setup.shuffle = std::make_shared<FixedPickOrder>();
    if (!_setup.winRule) _setup.winRule = std::make_shared<FirstPickWins>();
}

void PickBonus::Deal(int tileCount, Engine::IRandom& random)
{
    if (_setup.redraw) _setup.redraw(_setup.prizes, random);
    _setup.shuffle->Shuffle(_setup.prizes, random);
    _tileCount = std::max(tileCount, 0);
    _dealt = true;
    _picks.clear();
    _won.reset();
}

std::optional<PickPrize> PickBonus::TilePrize(int tile) const
{
    // With 12 tiles and 9 prizes, tiles 9 to 11 have no prize, so CanPick refuses them.
    if (!_dealt || tile < 0 || tile >= _tileCount || tile >= static_cast<int>(_setup.prizes.size()))
        return std::nullopt;
    return _setup.prizes[static_cast<std::size_t>(tile)];
}

bool PickBonus::CanPick(int tile) const
{
    return !Finished() && TilePrize(tile).has_value() && std::find(_picks.begin(), _picks.end(), tile) == _picks.end();
}

bool PickBonus::Pick(int tile)
{
    if (!CanPick(tile)) return false;
    _picks.push_back(tile);
    std::vector<PickPrize> picked;
    for (int t : _picks) picked.push_back(_setup.prizes[static_cast<std::size_t>(t)]);
    _won = _setup.winRule->Decide(picked);
    return true;
}

} // namespace Tarvolim::Slots
