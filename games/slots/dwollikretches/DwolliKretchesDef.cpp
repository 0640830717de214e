#include "games/slots/dwollikretches/DwolliKretchesDef.h"

#include "games/slots/payline/PaylineGame.h"
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"

namespace Tarvolim::DwolliKretches {

Slots::PaylineDef DwolliKretchesDef()
{
    Slots::PaylineDef def = YiltromGilvoz::YiltromGilvozDef();
    // The game code has no final "s"; the bundle folder no underscore.
    def.SetIdentity("DwolliKretches", "dwolli-kretche", "dwollikretches");
    def.SetSymbolScales(0.65f, {{{0, 3, 7, 8}, 0.69f}});
    return def;
}

void RegisterDwolliKretches(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {DwolliKretchesDef()});
}

} // namespace Tarvolim::DwolliKretches
