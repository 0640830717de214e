#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::KelmiraSotrivo {

// A server-trigger game whose bonus flag opens the pick-a-coin page.
Slots::PaylineDef KelmiraSotrivoDef();

// Registers the game's MainApp under "Tarvolim.KelmiraSotrivo.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterKelmiraSotrivo(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::KelmiraSotrivo
