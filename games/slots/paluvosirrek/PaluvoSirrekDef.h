#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/TilePickPage.h"

namespace Tarvolim::PaluvoSirrek {

// The two-pick: five tiles of 5, 10, 15, 20 and 33 free games, then the tiles dealt
// multipliers of 2, 5, 7, 10 and 15 (the first tile's out of play), each deal shuffled; the
// pair of picks is handed over.
Slots::TilePickSetup TwoPick();

// A nine-symbol server-trigger slot on backend_3 whose flag outside a round opens the two-pick.
Slots::PaylineDef PaluvoSirrekDef();

// Registers the game's MainApp under "Tarvolim.PaluvoSirrek.MainApp".
void RegisterPaluvoSirrek(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::PaluvoSirrek
