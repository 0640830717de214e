#include "games/slots/quendrilo/QuendriloDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::Quendrilo {

Slots::PaylineDef QuendriloDef()
{
    Slots::PaylineDef def = Slots::PickACoinDefaults();
    def.SetIdentity("Quendrilo", "quendrilo", "quendrilo");
    // Each result is logged as it reaches the machine.
    def.logHandleBetResponse = true;
    return def;
}

void RegisterQuendrilo(Engine::ComponentRegistry& registry) { Slots::RegisterPaylineGame(registry, {QuendriloDef()}); }

} // namespace Tarvolim::Quendrilo
