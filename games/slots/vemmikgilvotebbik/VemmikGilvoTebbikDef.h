#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::VemmikGilvoTebbik {

// GashvuPelmriRuzzik under its own identity, its symbols scaled by id.
Slots::PaylineDef VemmikGilvoTebbikDef();

// Registers the game's MainApp under "Tarvolim.VemmikGilvoTebbik.MainApp" and the framework's view
// components.
void RegisterVemmikGilvoTebbik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::VemmikGilvoTebbik
