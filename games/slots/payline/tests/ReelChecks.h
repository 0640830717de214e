#pragma once

#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SlotsMachineTesting {

// Every reel rests with its stop cell on the stop line and its copies a strip apart.
inline bool AllStopCellsOnTheLine(MachineRig& rig, const std::vector<int>& stops)
{
    bool ok = true;
    for (int reel = 0; reel < 5; ++reel) {
        const float h = rig.StopCellHeight(reel, stops[static_cast<std::size_t>(reel)]);
        if (std::fabs(h) > 1e-3f) {
            ADD_FAILURE() << "reel " << reel << " rests " << h << " off its stop line";
            ok = false;
        }
        const auto& blocks = rig.machine->BlockOfSlotsList()[static_cast<std::size_t>(reel)];
        const float gap = std::fabs(blocks[1]->SelfTransform().LocalPosition().y -
                                    blocks[0]->SelfTransform().LocalPosition().y);
        if (std::fabs(gap - blocks[0]->Size()) > 1e-3f) {
            ADD_FAILURE() << "reel " << reel << " copies are " << gap << " apart";
            ok = false;
        }
    }
    return ok;
}

} // namespace SlotsMachineTesting
