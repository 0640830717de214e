#include "games/slots/zovikandzovik/ZovikAndZovikDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::ZovikAndZovik {

Slots::PaylineDef ZovikAndZovikDef()
{
    Slots::PaylineDef def = Slots::NumbersBorderDefaults();
    def.SetIdentity("ZovikAndZovik", "zovik-and-zovik", "zovik_and_zovik");
    def.identity.backendRoute = "backend_2";
    return def;
}

void RegisterZovikAndZovik(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {ZovikAndZovikDef()});
}

} // namespace Tarvolim::ZovikAndZovik
