/*
 * Builds the definition by overriding the identity, scales and paging of the family B defaults,
 * and registers it.
 */
#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::GashvuPelmriRuzzik {

Slots::PaylineDef GashvuPelmriRuzzikDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("GashvuPelmriRuzzik", "gashvu-pelmri-ruzzik", "gashvu_pelmri_ruzzik");
    // The list of exceptions is empty, so 0.65 holds for each symbol.
    def.SetSymbolScales(0.65f, {});
    def.infoPagingSetsToggle = false;
    return def;
}

void RegisterGashvuPelmriRuzzik(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {GashvuPelmriRuzzikDef()});
}

} // namespace Tarvolim::GashvuPelmriRuzzik
