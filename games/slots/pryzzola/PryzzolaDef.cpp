/*
 * Builds the game's definition from the shared numbers-border defaults, overriding only identity
 * and backend route, then hands it to the common payline registration.
 */
#include "games/slots/pryzzola/PryzzolaDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::Pryzzola {

Slots::PaylineDef PryzzolaDef()
{
    Slots::PaylineDef def = Slots::NumbersBorderDefaults();
    def.SetIdentity("Pryzzola", "pryzzola", "pryzzola");
    def.identity.backendRoute = "backend_2";
    return def;
}

void RegisterPryzzola(Engine::ComponentRegistry& registry) { Slots::RegisterPaylineGame(registry, {PryzzolaDef()}); }

} // namespace Tarvolim::Pryzzola
