#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::Quendrilo {

// A server-trigger game whose bonus flag opens the pick-a-coin page.
Slots::PaylineDef QuendriloDef();

// Registers the game's MainApp under "Tarvolim.Quendrilo.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterQuendrilo(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Quendrilo
