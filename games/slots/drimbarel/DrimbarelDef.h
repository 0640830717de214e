#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::Drimbarel {

// A member of the server-trigger family.
Slots::PaylineDef DrimbarelDef();

// Registers the game's MainApp under "Tarvolim.Drimbarel.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterDrimbarel(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Drimbarel
