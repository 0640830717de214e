#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::EfroskTolluRuzzik {

// A member of the server-trigger family.
Slots::PaylineDef EfroskTolluRuzzikDef();

// Registers the game's MainApp under "Tarvolim.EfroskTolluRuzzik.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterEfroskTolluRuzzik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::EfroskTolluRuzzik
