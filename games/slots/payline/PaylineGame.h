#pragma once

#include "games/slots/payline/PaylineDef.h"

namespace Engine {
class ComponentRegistry;
}

namespace Tarvolim::Slots {

// Registers a payline game with the game shell: its MainApp under its type name
// (def.identity.mainAppTypeName), made of the payline game root and backend client, and the
// view components the payline games' bundles use. The host sets a Shell::GameEnvironment
// module before a game scene loads.
void RegisterPaylineGame(Engine::ComponentRegistry& registry, const PaylineDef& def);

} // namespace Tarvolim::Slots
