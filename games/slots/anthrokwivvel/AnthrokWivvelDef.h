#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::AnthrokWivvel {

// A member of the server-trigger family.
Slots::PaylineDef AnthrokWivvelDef();

// Registers the game's MainApp under "Tarvolim.AnthrokWivvel.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterAnthrokWivvel(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::AnthrokWivvel
