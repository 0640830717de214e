#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/common/PrizeWheel.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::PlitchKavritEznor {

// The 30-line slot whose server flags open a free-spin choice (scatter) or a prize wheel
// (bonus), each starting a series of free games.
Slots::PaylineDef PlitchKavritEznorDef();
// The five-sector wheel: 10 degrees a frame, no slowing, stop window 10, snap within 5.
Slots::PrizeWheelParams PlitchKavritEznorWheel();
void RegisterPlitchKavritEznor(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::PlitchKavritEznor
