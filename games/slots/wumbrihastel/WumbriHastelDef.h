#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/cascade/CascadeDef.h"

namespace Tarvolim::WumbriHastel {

// The reference member of the cascade games.
Cascade::CascadeDef WumbriHastelDef();

// Registers the game's MainApp under "Tarvolim.WumbriHastel.MainApp", the name its main
// bundle's scene uses. The host also sets a Shell::GameEnvironment module.
void RegisterWumbriHastel(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::WumbriHastel
