#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::GorvashYavro {

// A member of the server-trigger family.
Slots::PaylineDef GorvashYavroDef();

// Registers the game's MainApp under "Tarvolim.GorvashYavro.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterGorvashYavro(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::GorvashYavro
