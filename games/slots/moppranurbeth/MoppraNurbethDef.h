#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::MoppraNurbeth {

// GilvosYundral under its own game code and bundle folder.
Slots::PaylineDef MoppraNurbethDef();

// Registers the game's MainApp under "Tarvolim.MoppraNurbeth.MainApp" and the framework's
// view components.
void RegisterMoppraNurbeth(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::MoppraNurbeth
