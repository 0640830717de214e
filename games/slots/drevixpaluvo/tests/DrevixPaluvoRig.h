#pragma once

#include "games/slots/payline/testing/SlotsMachineRig.h"

namespace Tarvolim::DrevixPaluvo::Testing {

using namespace SlotsMachineTesting;

// Symbol 12 is the bonus symbol; reels 0 to 2 show it on the stop line at stop 7.
inline std::vector<std::vector<int>> Strips()
{
    std::vector<std::vector<int>> strips(5, PlainStrip());
    for (int r = 0; r < 3; ++r) strips[static_cast<std::size_t>(r)] = {0, 1, 2, 3, 4, 5, 6, 12};
    return strips;
}

// A result with the server's bonus flag showing `shells`, winning `reward`.
inline Slots::SpinResultData Flagged(std::vector<SpinResultWinItem> shells, double reward)
{
    SpinResultData r = MachineRig::Result({7, 7, 7, 3, 3}, reward, {}, std::move(shells));
    r.isBonusGame = 1;
    return r;
}

} // namespace Tarvolim::DrevixPaluvo::Testing
