#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::GundrelPirvane {

// A server-trigger game whose bonus flag opens the pick-a-coin page.
Slots::PaylineDef GundrelPirvaneDef();

// Registers the game's MainApp under "Tarvolim.GundrelPirvane.MainApp", the name its main bundle's
// scene uses, and the framework's view components.
void RegisterGundrelPirvane(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::GundrelPirvane
