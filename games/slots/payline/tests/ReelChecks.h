#pragma once

#include "games/slots/payline/testing/SlotsMachineRig.h"
#include "games/slots/payline/tests/FieldViews.h"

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
        const float gap =
            std::fabs(ReelBlock(rig, reel, 1)->LocalPosition().y - ReelBlock(rig, reel, 0)->LocalPosition().y);
        if (std::fabs(gap - ReelBlockSize(rig, reel)) > 1e-3f) {
            ADD_FAILURE() << "reel " << reel << " copies are " << gap << " apart";
            ok = false;
        }
    }
    return ok;
}

} // namespace SlotsMachineTesting
