#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::BrisuKavritTembold {

// A member of the server-trigger family.
Slots::PaylineDef BrisuKavritTemboldDef();

// Registers the game's MainApp under "Tarvolim.BrisuKavritTembold.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterBrisuKavritTembold(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::BrisuKavritTembold
