/*
 * Builds the definition from the family B defaults and registers it.
 */
#include "games/slots/gilvosyundral/GilvosYundralDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::GilvosYundral {

Slots::PaylineDef GilvosYundralDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("GilvosYundral", "gilvos-&-yundral", "gilvos_and_yundral");
    // 0.56 is the base scale and the groups override it: symbol 4 gets 0.65, symbol 8 gets 0.6.
    def.SetSymbolScales(0.56f, {{{3, 4, 5, 6}, 0.65f}, {{7, 8}, 0.6f}});
    def.infoPagingSetsToggle = false;
    return def;
}

void RegisterGilvosYundral(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {GilvosYundralDef()});
}

} // namespace Tarvolim::GilvosYundral
