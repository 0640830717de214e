#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::AdrulenYbok {

// A respin-family game without mini-game data whose win frames animate their symbols frame by
// frame in front of the reels, with a blink table of its own; its free-spin round shows a
// border, a background and a line mask of its own. A round with no spins left counts as over
// for the next spin's total and for the blink's autospin.
Slots::PaylineDef AdrulenYbokDef();

// Registers the game's MainApp under "Tarvolim.AdrulenYbok.MainApp" and the framework's view
// components.
void RegisterAdrulenYbok(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::AdrulenYbok
