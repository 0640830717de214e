#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::Slots {

// Everything that makes one payline game that game: its Def, whose values and strategy
// factories (PaylineDef::strategies, popup and bonus-page factories) say how its machine is
// built. Made once by the game's registration; its game root, backend client and machine all
// read this one description.
struct PaylineGameDescription {
    PaylineDef def;
};

// Registers a payline game with the game shell: its MainApp under its type name
// (def.identity.mainAppTypeName), made of the payline game root and backend client, and the
// view components the payline games' bundles use. A game that differs from its family only in
// values passes just its Def ({XDef()}). The host sets a Shell::GameEnvironment module before
// a game scene loads.
void RegisterPaylineGame(Engine::ComponentRegistry& registry, PaylineGameDescription description);

} // namespace Tarvolim::Slots
