#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::LobraneZuvvi {

// YiltromGilvoz under its own game code and bundle folder.
Slots::PaylineDef LobraneZuvviDef();

// Registers the game's MainApp under "Tarvolim.LobraneZuvvi.MainApp" and the framework's view
// components.
void RegisterLobraneZuvvi(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::LobraneZuvvi
