#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::DrevixPaluvo {

// The reference member of the server-trigger family.
Slots::PaylineDef DrevixPaluvoDef();

// Registers the game's MainApp under "Tarvolim.DrevixPaluvo.MainApp", the name its main
// bundle's scene uses, and the framework's view components. The host also sets a
// Shell::GameEnvironment module.
void RegisterDrevixPaluvo(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::DrevixPaluvo
