#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::IrrikOzor {

// The reference member of the respin family.
Slots::PaylineDef IrrikOzorDef();

// Registers the game's scene components: its MainApp under "Tarvolim.IrrikOzor.MainApp", the
// name its main bundle's scene uses, and the framework's view components. The host also sets
// a Shell::GameEnvironment module.
void RegisterIrrikOzor(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::IrrikOzor
