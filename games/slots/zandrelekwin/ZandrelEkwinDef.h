#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::ZandrelEkwin {

// A member of the server-trigger family.
Slots::PaylineDef ZandrelEkwinDef();

// Registers the game's MainApp under "Tarvolim.ZandrelEkwin.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterZandrelEkwin(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::ZandrelEkwin
