#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::DwolliKretches {

// YiltromGilvoz under its own game code and bundle folder, with symbols 0, 3, 7 and 8 drawn
// larger than the rest.
Slots::PaylineDef DwolliKretchesDef();

// Registers the game's MainApp under "Tarvolim.DwolliKretches.MainApp" and the framework's view
// components.
void RegisterDwolliKretches(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::DwolliKretches
