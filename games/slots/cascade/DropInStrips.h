#pragma once

#include "engine/core/Result.h"
#include "games/slots/cascade/CascadeModels.h"

#include <vector>

namespace Tarvolim::Cascade {

// What the columns receive for one result: per column every symbol that enters it during the
// spin, bottom first (the result board, then each step's drop-ins); the same for the top reel
// from the left; and the win steps (the board's lines, then those of each step that has any).
struct BetSlotMatrix {
    std::vector<std::vector<int>> strips;
    std::vector<int> topStrip;
    std::vector<std::vector<Lines>> winSteps;
};

// The drop-in strips of `data`. A winning cell of the result board outside that board makes
// the strips of `losing` instead (logged "<column> ||| <row>"); a board the strips cannot be
// built from (fewer columns or cells than the survivors compared with it, a step's winning
// cell outside its board) is an error. With `fallBackOnSteps`, a fault in a step also makes
// the strips of `losing`.
Engine::Result<BetSlotMatrix> GetBetSlotMatrix(const ComputeData& data, const ComputeData& losing,
                                               bool fallBackOnSteps = false);

} // namespace Tarvolim::Cascade
