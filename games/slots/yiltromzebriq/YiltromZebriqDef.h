#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::YiltromZebriq {

// GashvuPelmriRuzzik under its own identity, its symbols scaled by id and every change of the
// player's money logged by its HUD.
Slots::PaylineDef YiltromZebriqDef();

// Registers the game's MainApp under "Tarvolim.YiltromZebriq.MainApp" and the framework's view
// components.
void RegisterYiltromZebriq(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::YiltromZebriq
