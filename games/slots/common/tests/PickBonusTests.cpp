/*
 * Checks the pick-a-tile bonus on prize tables small enough to work out by hand. Most tests build
 * a setup with Deal, which puts prize i under tile i, then deal it, pick tiles and read back what
 * was won. ListedRandom scripts the random draws and records the ranges asked for, so the shuffle
 * and the weighted draw can be checked draw by draw. Where the spread of results matters, a seeded
 * generator keeps the run repeatable.
 */
#include "games/slots/common/PickBonus.h"

#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

using namespace Tarvolim::Slots;

namespace {

// Hands out the values it was given, in order, clamped into the asked range.
class ListedRandom final : public Engine::IRandom {
public:
    explicit ListedRandom(std::deque<int> values) : _values(std::move(values)) {}
    // Once the list is empty each draw gives the lower bound, so an empty list is a valid script.
    int Range(int minInclusive, int maxExclusive) override
    {
        asked.emplace_back(minInclusive, maxExclusive);
        int v = _values.empty() ? minInclusive : _values.front();
        if (!_values.empty()) _values.pop_front();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow: Range(0, 0) clamps into [0, 0] and gives 0.
        return std::clamp(v, minInclusive, std::max(minInclusive, maxExclusive - 1));
    }
    float Range(float minInclusive, float) override { return minInclusive; }
    std::vector<std::pair<int, int>> asked;

private:
    std::deque<int> _values;
};

PickBonus::Setup Deal(std::vector<PickPrize> prizes, std::shared_ptr<const IPickWinRule> rule = nullptr)
{
    PickBonus::Setup setup;
    setup.prizes = std::move(prizes);
    setup.shuffle = std::make_shared<FixedPickOrder>();
    // With no rule given, the setup keeps its own default rule.
    if (rule) setup.winRule = std::move(rule);
    return setup;
}

// Prize i has kind i, so after a shuffle the kind tells where the prize started.
std::vector<PickPrize> Table(int n)
{
    std::vector<PickPrize> prizes;
    for (int i = 0; i < n; ++i) prizes.push_back({i, 10 * i, 1});
    return prizes;
}

} // namespace

// Three zeros turn 0 1 2 3 into 3 1 2 0, then 2 1 3 0, then 1 2 3 0. The recorded ranges also show
// that four prizes take three draws.
TEST(PickBonus, TheUniformShuffleSwapsFromTheEndWithAPlaceDrawnAtOrBeforeIt)
{
    // n = 4: k in [0,4) swaps with 3, k in [0,3) with 2, k in [0,2) with 1.
    ListedRandom random({0, 0, 0});
    std::vector<PickPrize> prizes = Table(4);
    UniformPickShuffle{}.Shuffle(prizes, random);
    EXPECT_EQ(random.asked, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}}));
    std::vector<int> kinds;
    for (const auto& p : prizes) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 0}));

    // Over many deals every prize lies under every tile.
    Engine::SeededRandom seeded(3);
    std::set<std::pair<int, int>> placed;
    for (int deal = 0; deal < 200; ++deal) {
        std::vector<PickPrize> p = Table(6);
        UniformPickShuffle{}.Shuffle(p, seeded);
        for (int t = 0; t < 6; ++t) placed.insert({t, p[static_cast<std::size_t>(t)].kind});
        // Sorting by kind undoes the shuffle, so a lost or doubled prize shows up as a difference
        // from the fresh table.
        std::sort(p.begin(), p.end(), [](auto& a, auto& b) { return a.kind < b.kind; });
        ASSERT_EQ(p, Table(6)) << "a shuffle keeps every prize once";
    }
    // Six tiles times six kinds makes 36 pairs, and the set counts each pair once.
    EXPECT_EQ(placed.size(), 36u);
}

TEST(PickBonus, WinRulesDecideWhenPickingEndsAndWhatItWon)
{
    struct Case {
        const char* name;
        std::shared_ptr<const IPickWinRule> rule;
        std::vector<PickPrize> table;
        std::vector<int> picks;
        // Picks accepted before the rule ended the picking, and what it won.
        int accepted;
        std::optional<PickPrize> won;
    };
    // Tiles 0, 2 and 5 hold kind 1, the others kind 2. Picks 0, 1, 3, 2, 4 therefore show 1, 2, 2,
    // 1, 2: the fifth pick completes kind 2 and the sixth is refused.
    const std::vector<PickPrize> kinds{{1, 5, 2}, {2, 7, 1}, {1, 5, 2}, {2, 7, 1}, {2, 7, 1}, {1, 5, 2}};
    // In the adding case the second fields add up, 3 + 4 = 7, while the third ones multiply, 5 * 2
    // = 10. In the one-prize case the sixth pick is the third 15, when 10 has been seen only
    // twice.
    const Case cases[] = {
        {"one pick: the first tile", std::make_shared<FirstPickWins>(), Table(6), {4, 1}, 1, PickPrize{4, 40, 1}},
        {"two picks add their counts",
         std::make_shared<PicksAddUp>(2),
         {{0, 3, 2}, {0, 4, 5}},
         {1, 0, 0},
         2,
         PickPrize{0, 7, 10}},
        {"three of a kind ends on the third",
         std::make_shared<MatchKindWins>(3),
         kinds,
         {0, 1, 3, 2, 4, 5},
         5,
         PickPrize{2, 7, 1}},
        {"no match yet: picking goes on", std::make_shared<MatchKindWins>(3), kinds, {0, 1, 2}, 3, std::nullopt},
        {"three of one prize: one kind with other counts does not match",
         std::make_shared<MatchPrizeWins>(3),
         {{0, 10, 1}, {0, 15, 1}, {0, 20, 1}, {0, 10, 1}, {0, 15, 1}, {0, 15, 1}, {0, 10, 1}},
         {0, 1, 2, 3, 4, 5, 6},
         6,
         PickPrize{0, 15, 1}},
        {"two of every prize, then the third of one",
         std::make_shared<MatchPrizeWins>(3),
         {{0, 10, 1}, {1, 0, 5}, {0, 10, 1}, {1, 0, 5}, {1, 0, 5}},
         {0, 1, 2, 3, 4},
         5,
         PickPrize{1, 0, 5}},
        {"a tile picked twice counts once", std::make_shared<PicksAddUp>(2), Table(3), {1, 1}, 1, std::nullopt},
        {"tiles outside the deal are refused",
         std::make_shared<FirstPickWins>(),
         Table(3),
         {-1, 3, 7},
         0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickBonus pick(Deal(c.table, c.rule));
        ListedRandom random({});
        pick.Deal(static_cast<int>(c.table.size()), random);
        int accepted = 0;
        // The loop goes on after a refusal, so picks listed past the end check that a finished
        // bonus takes no more.
        for (int t : c.picks) accepted += pick.Pick(t) ? 1 : 0;
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(pick.Won(), c.won);
        EXPECT_EQ(pick.Finished(), c.won.has_value());
    }
}

TEST(PickBonus, EachDealRedrawsReshufflesAndForgetsThePicks)
{
    int redraws = 0;
    PickBonus::Setup setup;
    setup.prizes = Table(6);
    // The prize is found by its kind, because its place in the table says nothing once tiles are
    // shuffled. The counter is captured by reference and must outlive the bonus.
    setup.redraw = [&](std::vector<PickPrize>& prizes, Engine::IRandom&) {
        ++redraws;
        for (auto& p : prizes) {
            if (p.kind == 5) p.multiplier = 100 * redraws;
        }
    };
    PickBonus pick(setup);
    Engine::SeededRandom random(11);
    pick.Deal(6, random);
    ASSERT_TRUE(pick.Pick(2));
    EXPECT_FALSE(pick.CanPick(3)) << "the picking is over";
    pick.Deal(6, random);
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(pick.CanPick(2)) << "the new deal forgets the picks";
    EXPECT_FALSE(pick.Finished());
    int superTile = -1;
    for (int t = 0; t < 6; ++t) {
        // Six prizes on six tiles leave no tile empty, so reading each prize without a check is
        // valid here.
        if (pick.TilePrize(t)->kind == 5) superTile = t;
    }
    ASSERT_GE(superTile, 0);
    // The second redraw writes 100 * 2; a leftover from the first deal would read 100.
    EXPECT_EQ(pick.TilePrize(superTile)->multiplier, 200) << "the drawn value is the new deal's";
}

TEST(PickBonus, FewerTilesThanPrizesLeaveTheLastOutAndExtraTilesHoldNothing)
{
    PickBonus few(Deal(Table(6)));
    ListedRandom random({});
    // Prizes 4 and 5 are left out, since the fixed order fills tiles 0 to 3 from the front of the
    // table.
    few.Deal(4, random);
    EXPECT_TRUE(few.TilePrize(3).has_value());
    EXPECT_FALSE(few.TilePrize(4).has_value());
    EXPECT_FALSE(few.Pick(5));

    PickBonus many(Deal(Table(2)));
    many.Deal(4, random);
    EXPECT_FALSE(many.CanPick(2)) << "a tile past the table holds no prize";
    EXPECT_TRUE(many.Pick(1));
    EXPECT_EQ(many.Won(), (PickPrize{1, 10, 1}));

    PickBonus undealt(Deal(Table(2)));
    EXPECT_FALSE(undealt.Pick(0)) << "nothing can be picked before the first deal";
}

TEST(PickBonus, AWeightedDrawGivesEachValueOnItsShareOfTheRange)
{
    // The weights 1, 1, 5, 13 and 80 have running sums 1, 2, 7, 20 and 100. A draw takes the first
    // entry whose sum reaches it, so 7 still gives 300 and 8 already gives 200.
    const std::vector<WeightedValue> table{{1, 500}, {1, 400}, {5, 300}, {13, 200}, {80, 100}};
    struct Case {
        int r;
        int value;
    };
    const Case cases[] = {{1, 500}, {2, 400}, {3, 300}, {7, 300}, {8, 200}, {20, 200}, {21, 100}, {100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        ListedRandom random({c.r});
        EXPECT_EQ(DrawWeighted(table, random), c.value);
        EXPECT_EQ(random.asked.front(), (std::pair<int, int>{1, 101}));
    }
    ListedRandom random({});
    EXPECT_EQ(DrawWeighted({}, random), 0);
    // A table whose weights total zero gives 0, not the 9 it lists.
    EXPECT_EQ(DrawWeighted({{0, 9}}, random), 0);
}
