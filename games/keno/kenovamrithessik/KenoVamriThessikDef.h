#pragma once

#include "engine/templates/Fwd.h"
#include "games/keno/framework/KenoDef.h"

namespace Tarvolim::KenoVamriThessik {

// Keno after a car's intro, with balls that land on their cells, a fortune wheel on three
// bonus balls and a vault behind its catch, on the "keno-2" route.
Keno::KenoDef KenoVamriThessikDef();

// Registers the game's MainApp under "Tarvolim.KenoVamriThessik.MainApp", with its intro, its
// game page and nine popups. The host also sets a Shell::GameEnvironment module.
void RegisterKenoVamriThessik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::KenoVamriThessik
