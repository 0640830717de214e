#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/TilePickPage.h"

namespace Tarvolim::zirwelQuamble {

// The match-three pick: twelve tiles hiding 10, 15 and 20 free games and a multiplier of 5,
// each three times, shuffled; the first prize picked three times wins. The hand-over starts at
// 5 free games at 1: free games add to it (the multiplier stays 1), the multiplier replaces it.
Slots::TilePickSetup MatchThreePick();

// A server-trigger slot whose flag outside a round opens the match-three pick.
Slots::PaylineDef zirwelQuambleDef();

// Registers the game's MainApp under "Tarvolim.zirwelQuamble.MainApp", the name its main
// bundle's scene uses, and the framework's view components.
void RegisterzirwelQuamble(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::zirwelQuamble
