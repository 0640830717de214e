/*
 * Copies the GashvuPelmriRuzzik definition, then gives it its own identity, symbol scales by id
 * and the money log. Settings not touched here follow that game when it changes.
 */
#include "games/slots/yiltromzebriq/YiltromZebriqDef.h"

#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::YiltromZebriq {

Slots::PaylineDef YiltromZebriqDef()
{
    Slots::PaylineDef def = GashvuPelmriRuzzik::GashvuPelmriRuzzikDef();
    def.SetIdentity("YiltromZebriq", "yiltrom-zebriq", "yiltrom_zebriq");
    def.SetSymbolScales(0.56f, {{{3, 4, 5, 6}, 0.65f}, {{7, 8}, 0.6f}});
    def.logMoneyChanges = true;
    return def;
}

void RegisterYiltromZebriq(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {YiltromZebriqDef()});
}

} // namespace Tarvolim::YiltromZebriq
