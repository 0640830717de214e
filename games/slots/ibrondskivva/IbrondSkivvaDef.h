#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/TilePickPage.h"

namespace Tarvolim::IbrondSkivva {

// The one-pick: four tiles of fixed prizes in child order, 15 free games at 2x, 10 at 5x, 5 at
// 10x and 10 at 1x, never shuffled; the picked tile's prize is handed over.
Slots::TilePickSetup OnePick();

// A nine-symbol server-trigger slot on backend_3 (code "yeskaro-dunfel") whose flag outside a
// round opens the one-pick 1.5 s after its announcement.
Slots::PaylineDef IbrondSkivvaDef();

// Registers the game's MainApp under "Tarvolim.IbrondSkivva.MainApp".
void RegisterIbrondSkivva(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::IbrondSkivva
