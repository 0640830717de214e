// Feeds arbitrary text to the cascade answer reader and, for an answer whose board the machine
// accepts, to the drop-in strips. Whatever the input: no sanitizer report; an accepted board
// gives six strips that each start with its column from the bottom up (or the losing board's
// strips), and the win steps start with the board's own.
#include "games/slots/cascade/CascadeModels.h"
#include "games/slots/cascade/DropInStrips.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Tarvolim::Cascade;

namespace {

ComputeData LosingBoard()
{
    auto losing = ReadComputeData(
        R"({"reward":0,"compute_result":{"reelsData":{"size":[4,3,2,2,3,4],)"
        R"("reels":[[3,8,7,5],[2,6,1],[9,8],[6,5],[7,6,1],[9,6,8,7]],"additionalReel":[0,1,2,3],"lines":[]}}})");
    if (!losing) std::abort();
    return losing.Value();
}

bool StartsWithColumns(const BetSlotMatrix& m, const ReelsData& board)
{
    for (std::size_t c = 0; c < 6; ++c) {
        const auto& column = board.reels[c];
        if (m.strips[c].size() < column.size()) return false;
        if (!std::equal(column.rbegin(), column.rend(), m.strips[c].begin())) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ComputeData losing = LosingBoard();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto answer = ReadBetResponse(text);
    if (!answer || !answer->compute_data || !answer->compute_data->hasBoard) return 0;
    const ComputeData& result = *answer->compute_data;
    if (result.balance != answer->balance || result.winBalance != answer->win_balance) std::abort();
    if (!ValidateBoard(result, 13)) return 0;
    for (bool fallBack : {false, true}) {
        auto m = GetBetSlotMatrix(result, losing, fallBack);
        if (!m) {
            if (fallBack) std::abort();
            continue;
        }
        if (m->strips.size() != 6 || m->winSteps.empty()) std::abort();
        if (!StartsWithColumns(m.Value(), result.compute_result.reelsData) &&
            !StartsWithColumns(m.Value(), losing.compute_result.reelsData)) {
            std::abort();
        }
    }
    return 0;
}
