#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::Pryzzola {

// A server-trigger game with the numbers border.
Slots::PaylineDef PryzzolaDef();

// Registers the game's MainApp under "Tarvolim.Pryzzola.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterPryzzola(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Pryzzola
