#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::ZirwelOmbrik {

// A member of the server-trigger family.
Slots::PaylineDef ZirwelOmbrikDef();

// Registers the game's MainApp under "Tarvolim.ZirwelOmbrik.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterZirwelOmbrik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::ZirwelOmbrik
