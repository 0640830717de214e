/*
 * Copies the GashvuPelmriRuzzik definition, then replaces its identity and symbol scales and keeps
 * whatever else it sets. The copy has to come first, since both setters change the copied object.
 */
#include "games/slots/vemmikgilvotebbik/VemmikGilvoTebbikDef.h"

#include "games/slots/gashvupelmriruzzik/GashvuPelmriRuzzikDef.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::VemmikGilvoTebbik {

Slots::PaylineDef VemmikGilvoTebbikDef()
{
    Slots::PaylineDef def = GashvuPelmriRuzzik::GashvuPelmriRuzzikDef();
    def.SetIdentity("VemmikGilvoTebbik", "vemmik-gilvo-tebbik", "vemmik_gilvo_tebbik");
    def.SetSymbolScales(0.56f, {{{3, 4, 5, 6}, 0.65f}, {{7, 8}, 0.6f}});
    return def;
}

void RegisterVemmikGilvoTebbik(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {VemmikGilvoTebbikDef()});
}

} // namespace Tarvolim::VemmikGilvoTebbik
