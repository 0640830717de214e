#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::FennuOxmetBilsto {

// A member of the server-trigger family.
Slots::PaylineDef FennuOxmetBilstoDef();

// Registers the game's MainApp under "Tarvolim.FennuOxmetBilsto.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterFennuOxmetBilsto(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::FennuOxmetBilsto
