/*
 * Starts from the family B defaults, sets the identity, symbol scales and two behaviour flags, and
 * registers the result. TolvaneRuzzikDef copies this definition, so an edit here reaches that game
 * as well.
 */
#include "games/slots/ulvextramiq/UlvexTramiqDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::UlvexTramiq {

Slots::PaylineDef UlvexTramiqDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("UlvexTramiq", "ulvex-tramiq", "ulvex_tramiq");
    def.SetSymbolScales(0.56f, {{{3, 4, 5, 6}, 0.65f}, {{7, 8}, 0.6f}});
    def.lobbyEventsWaitForField = true;
    def.infoPagingSetsToggle = false;
    return def;
}

void RegisterUlvexTramiq(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {UlvexTramiqDef()});
}

} // namespace Tarvolim::UlvexTramiq
