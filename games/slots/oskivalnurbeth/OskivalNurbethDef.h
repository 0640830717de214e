#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::OskivalNurbeth {

// A server-trigger game whose bonus flag opens the pick-a-coin page.
Slots::PaylineDef OskivalNurbethDef();

// Registers the game's MainApp under "Tarvolim.OskivalNurbeth.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterOskivalNurbeth(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::OskivalNurbeth
