#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::UlvexTramiq {

// A respin-family game that takes no lobby notice before its field is built and whose pay
// table pages leave the page indicator alone; TolvaneRuzzik is the same game.
Slots::PaylineDef UlvexTramiqDef();

// Registers the game's MainApp under "Tarvolim.UlvexTramiq.MainApp", the name its main
// bundle's scene uses, and the framework's view components.
void RegisterUlvexTramiq(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::UlvexTramiq
