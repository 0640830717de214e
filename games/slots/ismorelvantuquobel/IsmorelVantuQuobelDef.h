#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/cascade/CascadeDef.h"

namespace Tarvolim::IsmorelVantuQuobel {

// The cascade variant: thirteen symbols named "Layer", smaller cells, its own wild blow-up and
// wheel timing, and autoplay that goes on after a local losing result.
Cascade::CascadeDef IsmorelVantuQuobelDef();

// Registers the game's MainApp under "Tarvolim.IsmorelVantuQuobel.MainApp". The host also sets
// a Shell::GameEnvironment module.
void RegisterIsmorelVantuQuobel(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::IsmorelVantuQuobel
