#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/common/PrizeWheel.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::EfroskTolluVamri {

// Gilvoyundral's slot with a twelve-sector wheel of one turn whose sector adds free games or
// multiplier to a start of 5 free games at multiplier 0 (played as 1).
Slots::PaylineDef EfroskTolluVamriDef();
// Twelve sectors at 360 − 30·i + 90: 9 degrees a frame slowing to 1.8 after 1 s, a 15-degree
// overshoot turned back at four times the stop speed.
Slots::PrizeWheelParams EfroskTolluVamriWheel();
void RegisterEfroskTolluVamri(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::EfroskTolluVamri
