/*
 * Builds the slot from YiltromGilvoz's complete definition and replaces only the identity, so a
 * change to that game's settings reaches this one too.
 */
#include "games/slots/lobranezuvvi/LobraneZuvviDef.h"

#include "games/slots/payline/PaylineGame.h"
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"

namespace Tarvolim::LobraneZuvvi {

Slots::PaylineDef LobraneZuvviDef()
{
    Slots::PaylineDef def = YiltromGilvoz::YiltromGilvozDef();
    def.SetIdentity("LobraneZuvvi", "lobrane-zuvvi", "lobrane_zuvvi");
    return def;
}

void RegisterLobraneZuvvi(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {LobraneZuvviDef()});
}

} // namespace Tarvolim::LobraneZuvvi
