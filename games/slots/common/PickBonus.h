#pragma once

#include "engine/core/Fwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Tarvolim::Slots {

// What one tile of a pick bonus hides. `kind` is the game's own (free spins, a super round, a
// symbol to match); `count` and `multiplier` are what it gives.
struct PickPrize {
    int kind = 0;
    int count = 0;
    int multiplier = 1;

    friend bool operator==(const PickPrize&, const PickPrize&) = default;
};

// How the prizes are laid over the tiles at each deal.
class IPickShuffle {
public:
    virtual ~IPickShuffle() = default;
    virtual void Shuffle(std::vector<PickPrize>& prizes, Engine::IRandom& random) const = 0;
};

// Every order equally likely: from the end, each place swaps with one drawn at or before it.
class UniformPickShuffle final : public IPickShuffle {
public:
    void Shuffle(std::vector<PickPrize>& prizes, Engine::IRandom& random) const override;
};

// The prizes lie in table order.
class FixedPickOrder final : public IPickShuffle {
public:
    void Shuffle(std::vector<PickPrize>&, Engine::IRandom&) const override {}
};

// When the picking ends and what it wins, from the prizes of the tiles picked so far (in
// pick order). None: the player picks again.
class IPickWinRule {
public:
    virtual ~IPickWinRule() = default;
    virtual std::optional<PickPrize> Decide(const std::vector<PickPrize>& picked) const = 0;
};

// The first tile picked is the prize.
class FirstPickWins final : public IPickWinRule {
public:
    std::optional<PickPrize> Decide(const std::vector<PickPrize>& picked) const override;
};

// Picking goes on until `picks` tiles are open; the prize is their kind with the counts added
// and the multipliers multiplied.
class PicksAddUp final : public IPickWinRule {
public:
    explicit PicksAddUp(int picks) : _picks(picks) {}
    std::optional<PickPrize> Decide(const std::vector<PickPrize>& picked) const override;

private:
    int _picks;
};

// Picking goes on until `matches` tiles of one kind are open; the prize is the first of them.
class MatchKindWins final : public IPickWinRule {
public:
    explicit MatchKindWins(int matches) : _matches(matches) {}
    std::optional<PickPrize> Decide(const std::vector<PickPrize>& picked) const override;

private:
    int _matches;
};

// Picking goes on until `matches` tiles of one prize (kind, count and multiplier alike) are
// open; the prize is that one. Prizes of one kind with other counts are told apart.
class MatchPrizeWins final : public IPickWinRule {
public:
    explicit MatchPrizeWins(int matches) : _matches(matches) {}
    std::optional<PickPrize> Decide(const std::vector<PickPrize>& picked) const override;

private:
    int _matches;
};

// A value drawn by weight: `weight` chances out of the table's total.
struct WeightedValue {
    int weight = 0;
    int value = 0;
};
// r is drawn uniformly from 1 to the total weight; the first entry whose running total reaches
// r gives the value. An empty table (or one without weight) gives 0.
int DrawWeighted(const std::vector<WeightedValue>& table, Engine::IRandom& random);

// A pick bonus: a table of prizes dealt over a row of tiles, the player's picks and the rule
// that decides when picking ends and what it won. The deal, the shuffle and the rule are data
// or small strategies, so one class serves every pick page; the page draws the tiles.
class PickBonus {
public:
    struct Setup {
        std::vector<PickPrize> prizes;
        std::shared_ptr<const IPickShuffle> shuffle = std::make_shared<UniformPickShuffle>();
        std::shared_ptr<const IPickWinRule> winRule = std::make_shared<FirstPickWins>();
        // Called on the table before each deal is shuffled (a prize whose value is drawn anew).
        std::function<void(std::vector<PickPrize>& prizes, Engine::IRandom& random)> redraw;
    };

    explicit PickBonus(Setup setup);

    // A new deal over `tileCount` tiles: the table redrawn and shuffled, tile i holding prize i;
    // tiles past the table hold nothing and cannot be picked. Earlier picks are forgotten.
    void Deal(int tileCount, Engine::IRandom& random);
    // The prize under tile `tile`; none for a tile outside the deal or past the table.
    std::optional<PickPrize> TilePrize(int tile) const;
    // Whether tile `tile` may be picked now: inside the deal, holding a prize, not yet picked,
    // and picking not over.
    bool CanPick(int tile) const;
    // Opens tile `tile`; false (and nothing changes) when it cannot be picked.
    bool Pick(int tile);
    bool Finished() const { return _won.has_value(); }
    // What the picking won, once it is over.
    const std::optional<PickPrize>& Won() const { return _won; }
    // The table in its current (last dealt) order.
    const std::vector<PickPrize>& Prizes() const { return _setup.prizes; }

private:
    Setup _setup;
    int _tileCount = 0;
    bool _dealt = false;
    std::vector<int> _picks;
    std::optional<PickPrize> _won;
};

} // namespace Tarvolim::Slots
