/*
 * Turns a spin result into the run of symbols each column receives: the first board bottom first,
 * then the symbols each cascade step adds. Build copies the board, asks SurvivorsOf what remains
 * once the winning cells are gone, and lets DroppedIn compare each step with those survivors to
 * find the new symbols. A step with wins becomes the base for the next comparison, so the steps
 * must be handled in order. GetBetSlotMatrix runs this on the result and, for the faults it may
 * cover, again on the losing board.
 */
#include "games/slots/cascade/DropInStrips.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace Tarvolim::Cascade {

namespace {

constexpr std::size_t COLUMNS = 6;

struct Survivors {
    std::vector<std::vector<int>> columns; // bottom first
    std::vector<int> top;                  // from the left
};

// Takes one occurrence of `value` out of `list`, the first from the front.
void RemoveFirst(std::vector<int>& list, int value)
{
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
}

struct CellFault {
    int column = 0;
    int row = 0;
};

// The survivors of `board` once its winning cells are gone. `skipForeignColumns` skips a cell
// whose column the board does not have (the steps do so); any other cell outside the board is
// a fault.
Engine::Result<Survivors> SurvivorsOf(const ReelsData& board, bool skipForeignColumns, CellFault& fault)
{
    std::vector<LineModel> cells;
    if (board.lines) {
        for (const Lines& lines : *board.lines) {
            for (const LineModel& cell : lines.line) {
                // A cell shared by two winning lines is kept once. Counted twice, a 7 where the
                // lines cross would take two 7s out of its column.
                if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
            }
        }
    }
    std::vector<std::vector<int>> removals(board.reels.size());
    std::vector<int> topRemovals;
    for (const LineModel& cell : cells) {
        if (cell.type == ColumnType::additional) {
            if (cell.column < 0 || cell.column >= static_cast<int>(board.additionalReel.size())) {
                fault = {cell.column, cell.row};
                return Engine::MakeError("a winning top-reel cell outside the board");
            }
            // A winning cell whose id differs from the symbol on the board removes nothing and is
            // not a fault.
            if (board.additionalReel[static_cast<std::size_t>(cell.column)] == cell.id) topRemovals.push_back(cell.id);
            continue;
        }
        // This skips on the column alone. A bad row in a column the board does have still reaches
        // the fault below, in both modes.
        if (skipForeignColumns && (cell.column < 0 || cell.column >= static_cast<int>(board.reels.size()))) continue;
        if (cell.column < 0 || cell.column >= static_cast<int>(board.reels.size()) || cell.row < 0 ||
            cell.row >= static_cast<int>(board.reels[static_cast<std::size_t>(cell.column)].size())) {
            fault = {cell.column, cell.row};
            return Engine::MakeError("a winning cell outside the board");
        }
        const auto& column = board.reels[static_cast<std::size_t>(cell.column)];
        if (column[static_cast<std::size_t>(cell.row)] == cell.id) {
            removals[static_cast<std::size_t>(cell.column)].push_back(cell.id);
        }
    }
    Survivors out;
    for (std::size_t c = 0; c < board.reels.size(); ++c) {
        std::vector<int> column = board.reels[c];
        // Removal goes by value while the column is still top first. With {4, 7, 2} and a winning
        // 7, {4, 2} is left and turned into {2, 4}, the same direction as the reversed step
        // columns it is compared with.
        for (int id : removals[c]) RemoveFirst(column, id);
        std::reverse(column.begin(), column.end());
        out.columns.push_back(std::move(column));
    }
    out.top = board.additionalReel;
    for (int id : topRemovals) RemoveFirst(out.top, id);
    return out;
}

// The symbols `next` adds after `kept`: `next` without one occurrence of each value that stands
// where it stood.
Engine::Result<std::vector<int>> DroppedIn(const std::vector<int>& kept, std::vector<int> next)
{
    // The loop below indexes `next` by positions of `kept`, so `next` must be at least as long.
    if (next.size() < kept.size()) return Engine::MakeError("a step holds fewer cells than the survivors");
    // Matches are gathered first and erased afterwards, because erasing inside the loop would
    // shift the positions still to be compared. With kept {2, 4} and next {2, 4, 9}, 2 and 4 are
    // noted and {9} remains.
    std::vector<int> noted;
    for (std::size_t l = 0; l < kept.size(); ++l) {
        if (kept[l] == next[l]) noted.push_back(kept[l]);
    }
    for (int value : noted) RemoveFirst(next, value);
    return next;
}

Engine::Result<BetSlotMatrix> Build(const ComputeData& data, bool& boardFault, CellFault& fault)
{
    const ReelsData& r = data.compute_result.reelsData;
    // A board with more columns passes, but the ones past the sixth get no strip. The check also
    // guarantees that the survivors have the six columns read in the step loop.
    if (r.reels.size() < COLUMNS) return Engine::MakeError("the result has fewer than six columns");
    BetSlotMatrix out;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        std::vector<int> strip = r.reels[c];
        std::reverse(strip.begin(), strip.end());
        out.strips.push_back(std::move(strip));
    }
    out.topStrip = r.additionalReel;
    // The board's entry is added even when it has no lines, so winSteps[0] always belongs to the
    // board.
    out.winSteps.push_back(r.lines.value_or(std::vector<Lines>{}));
    auto survivors = SurvivorsOf(r, false, fault);
    if (!survivors) {
        // Set for a bad winning cell on the result board and for no other error, which lets the
        // caller tell this fault from a fault in a step.
        boardFault = true;
        return survivors.GetError();
    }
    Survivors s = std::move(survivors).Value();
    for (std::size_t i = 0; i < r.respins.size(); ++i) {
        const ReelsData& step = r.respins[i];
        if (step.reels.size() < COLUMNS) return Engine::MakeError("a cascade step has fewer than six columns");
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            std::vector<int> next = step.reels[c];
            std::reverse(next.begin(), next.end());
            auto added = DroppedIn(s.columns[c], std::move(next));
            if (!added) return added.GetError();
            out.strips[c].insert(out.strips[c].end(), added->begin(), added->end());
        }
        auto addedTop = DroppedIn(s.top, step.additionalReel);
        if (!addedTop) return addedTop.GetError();
        out.topStrip.insert(out.topStrip.end(), addedTop->begin(), addedTop->end());
        // A step without wins has already added its drop-ins. It gives no win step, so positions
        // in winSteps past the first need not match positions in respins.
        if (!step.lines || step.lines->empty()) continue;
        out.winSteps.push_back(*step.lines);
        CellFault ignored;
        auto next = SurvivorsOf(step, true, ignored);
        if (!next) return next.GetError();
        s = std::move(next).Value();
    }
    return out;
}

} // namespace

Engine::Result<BetSlotMatrix> GetBetSlotMatrix(const ComputeData& data, const ComputeData& losing, bool fallBackOnSteps)
{
    bool boardFault = false;
    CellFault fault;
    auto built = Build(data, boardFault, fault);
    if (built) return built;
    if (boardFault) Engine::Log::Error("{} ||| {}", fault.column, fault.row);
    // A fault outside the board's winning cells is returned to the caller unless the fallback was
    // asked for.
    if (!boardFault && !fallBackOnSteps) return built;
    Engine::Log::Error("the cascade strips cannot be built ({}); the local losing board stands in",
                       built.ErrorMessage());
    bool ignored = false;
    CellFault none;
    // There is no second fallback: an error from the losing board is returned as it is.
    return Build(losing, ignored, none);
}

} // namespace Tarvolim::Cascade
