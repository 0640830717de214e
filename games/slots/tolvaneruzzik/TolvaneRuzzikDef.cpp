/*
 * Builds one game's definition by copying UlvexTramiq's and replacing the identity, then registers
 * it with the payline framework. A setting changed in UlvexTramiqDef therefore changes here too.
 */
#include "games/slots/tolvaneruzzik/TolvaneRuzzikDef.h"

#include "games/slots/payline/PaylineGame.h"
#include "games/slots/ulvextramiq/UlvexTramiqDef.h"

namespace Tarvolim::TolvaneRuzzik {

Slots::PaylineDef TolvaneRuzzikDef()
{
    Slots::PaylineDef def = UlvexTramiq::UlvexTramiqDef();
    def.SetIdentity("TolvaneRuzzik", "tolvane-ruzzik", "tolvane_ruzzik");
    return def;
}

void RegisterTolvaneRuzzik(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {TolvaneRuzzikDef()});
}

} // namespace Tarvolim::TolvaneRuzzik
