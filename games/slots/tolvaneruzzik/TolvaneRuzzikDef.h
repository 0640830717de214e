#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::TolvaneRuzzik {

// UlvexTramiq under its own game code and bundle folder.
Slots::PaylineDef TolvaneRuzzikDef();

// Registers the game's MainApp under "Tarvolim.TolvaneRuzzik.MainApp" and the framework's
// view components.
void RegisterTolvaneRuzzik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::TolvaneRuzzik
