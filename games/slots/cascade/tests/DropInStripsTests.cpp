/*
 * Feeds hand-built boards and respin steps to GetBetSlotMatrix and compares the strips and
 * win-step count it returns. Board makes one reel layout, Result joins a starting board to its
 * later steps, and both tests pass the shared LOSING board as the fallback. Only column 0 and the
 * top reel are checked, so the other columns hold a constant 1.
 */
#include "games/slots/cascade/DropInStrips.h"

#include <gtest/gtest.h>

namespace {

using namespace Tarvolim::Cascade;

// Row 0 is the top of a column. With ColumnType::additional, column is instead the index in the
// top reel: Cell(1, 0, 4, additional) marks the first 4 of {1, 4, 4, 6}.
LineModel Cell(int column, int row, int id, ColumnType type = ColumnType::normal) { return {column, row, id, type}; }

// A board of six columns where only column 0 and the top reel matter; the others hold one 1.
ReelsData Board(std::vector<int> column0, std::vector<int> top, std::vector<LineModel> cells)
{
    ReelsData r;
    r.size = {static_cast<int>(column0.size()), 1, 1, 1, 1, 1};
    r.reels = {std::move(column0), {1}, {1}, {1}, {1}, {1}};
    r.additionalReel = std::move(top);
    // The list must exist before push_back goes through it; a board without cells therefore
    // carries an empty list.
    r.lines = std::vector<Lines>{};
    if (!cells.empty()) r.lines->push_back(Lines{std::move(cells), 10});
    return r;
}

ComputeData Result(ReelsData board, std::vector<ReelsData> steps = {})
{
    ComputeData d;
    d.compute_result.reelsData = std::move(board);
    // Set after the board is moved in, since that assignment replaces the whole reelsData, respins
    // included.
    d.compute_result.reelsData.respins = std::move(steps);
    return d;
}

// Its nines make a fallback recognisable in the expected strips.
const ComputeData LOSING = Result(Board({9, 9}, {9, 9, 9, 9}, {}));

TEST(DropInStrips, StripsHoldTheBoardBottomFirstThenEachStepsDropIns)
{
    struct Case {
        const char* name;
        ComputeData data;
        // Listed bottom first, while Board takes columns top first. In the first case {5, 2, 5}
        // loses both fives, leaving 2; the step {7, 8, 2} keeps that 2 at the bottom, so 8 and
        // then 7 are appended.
        std::vector<int> column0;
        std::vector<int> top;
        std::size_t winSteps;
    };
    const Case cases[] = {
        {"both fives blow, the two slides down, eight and seven drop in",
         Result(Board({5, 2, 5}, {1, 4, 4, 6}, {Cell(0, 0, 5), Cell(0, 2, 5)}), {Board({7, 8, 2}, {1, 4, 4, 6}, {})}),
         {5, 2, 5, 8, 7},
         {1, 4, 4, 6},
         1},
        {"a winning top cell: the survivors slide left and nine comes in",
         Result(Board({3, 2}, {1, 4, 4, 6}, {Cell(1, 0, 4, ColumnType::additional)}),
                {Board({3, 2}, {1, 4, 6, 9}, {})}),
         {2, 3},
         {1, 4, 4, 6, 9},
         1},
        {"winning cells and no step: the board only",
         Result(Board({5, 2, 5}, {1, 2, 3, 4}, {Cell(0, 0, 5)})),
         {5, 2, 5},
         {1, 2, 3, 4},
         1},
        {"a losing board: one empty win step", Result(Board({5, 2}, {1, 2, 3, 4}, {})), {2, 5}, {1, 2, 3, 4}, 1},
        {"a cell whose symbol differs from its id removes nothing",
         Result(Board({5, 2}, {1, 2, 3, 4}, {Cell(0, 0, 7)}), {Board({5, 2}, {1, 2, 3, 4}, {})}),
         {2, 5},
         {1, 2, 3, 4},
         1},
        {"a step without lines adds its symbols; the next compares with the last survivors",
         Result(Board({5, 2, 5}, {1, 2, 3, 4}, {Cell(0, 0, 5), Cell(0, 2, 5)}),
                {Board({7, 8, 2}, {1, 2, 3, 4}, {}), Board({6, 8, 2}, {1, 2, 3, 4}, {})}),
         {5, 2, 5, 8, 7, 8, 6},
         {1, 2, 3, 4},
         1},
        {"two winning steps",
         Result(Board({5, 2, 5}, {1, 2, 3, 4}, {Cell(0, 0, 5), Cell(0, 2, 5)}),
                {Board({7, 8, 2}, {1, 2, 3, 4}, {Cell(0, 0, 7)}), Board({3, 8, 2}, {1, 2, 3, 4}, {})}),
         {5, 2, 5, 8, 7, 3},
         {1, 2, 3, 4},
         2},
        {"a cell named twice blows once",
         Result(Board({5, 2, 5}, {1, 2, 3, 4}, {Cell(0, 0, 5), Cell(0, 0, 5)}), {Board({9, 2, 5}, {1, 2, 3, 4}, {})}),
         {5, 2, 5, 9},
         {1, 2, 3, 4},
         1},
        {"a winning cell outside the board: the losing board's strips",
         Result(Board({5, 2}, {1, 2, 3, 4}, {Cell(0, 5, 5)})),
         {9, 9},
         {9, 9, 9, 9},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = GetBetSlotMatrix(c.data, LOSING);
        // Stops the test on a failed result, because the checks below dereference it.
        ASSERT_TRUE(m) << m.ErrorMessage();
        EXPECT_EQ(m->strips[0], c.column0);
        EXPECT_EQ(m->topStrip, c.top);
        EXPECT_EQ(m->winSteps.size(), c.winSteps);
    }
}

TEST(DropInStrips, AStepTheStripsCannotBeBuiltFromFailsOrShowsTheLosingBoard)
{
    // The step's column holds fewer cells than the survivors compared with it.
    const ComputeData data = Result(Board({5, 2, 5}, {1, 2, 3, 4}, {Cell(0, 0, 5)}), {Board({2}, {1, 2, 3, 4}, {})});
    // Removing the top 5 leaves two survivors, 2 and 5, but the step's column has one cell, so no
    // drop-ins can be derived.
    EXPECT_FALSE(GetBetSlotMatrix(data, LOSING));
    // The third argument turns the same failure into a successful result built from LOSING.
    auto fallback = GetBetSlotMatrix(data, LOSING, true);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->strips[0], (std::vector<int>{9, 9}));

    ComputeData fewColumns = data;
    fewColumns.compute_result.reelsData.reels.resize(3);
    EXPECT_FALSE(GetBetSlotMatrix(fewColumns, LOSING));
}

} // namespace
