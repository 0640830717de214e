#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::ZovikAndZovik {

// A server-trigger game with the numbers border.
Slots::PaylineDef ZovikAndZovikDef();

// Registers the game's MainApp under "Tarvolim.ZovikAndZovik.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterZovikAndZovik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::ZovikAndZovik
