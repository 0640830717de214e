#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::IbrondVelsuQuenza {

// A server-trigger game whose bonus flag opens the pick-a-coin page.
Slots::PaylineDef IbrondVelsuQuenzaDef();

// Registers the game's MainApp under "Tarvolim.IbrondVelsuQuenza.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterIbrondVelsuQuenza(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::IbrondVelsuQuenza
