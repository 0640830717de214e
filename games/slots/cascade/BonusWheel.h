#pragma once

#include "games/slots/cascade/CascadeDef.h"
#include "games/slots/common/PrizeWheel.h"

namespace Tarvolim::Cascade {

// The bonus wheel before a free-spin round on the shared prize wheel: twelve sectors at 30 x i
// degrees (33 free spins, +5 multiplier, 20 free spins, +2 multiplier, 5 and 10 free spins,
// twice), turning on the physics step from speed 8, slowing by a 125th a step after a second
// down to 1.2, stopping within 20 degrees, overshooting by 15 and turning back at four times
// its speed; ticks from counter 10. Its result comes def.wheelResultDelay after it rests and
// is handed over def.wheelCloseDelay later.
Slots::PrizeWheelParams CascadeWheelParams(const CascadeDef& def);

// The physics step the wheel turns on, in seconds.
inline constexpr float WHEEL_FIXED_STEP = 0.02f;

} // namespace Tarvolim::Cascade
