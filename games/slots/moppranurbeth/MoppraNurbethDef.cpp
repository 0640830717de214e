/*
 * Builds the slot from GilvosYundral's complete definition and replaces only the identity, so a
 * change to that game's settings reaches this one too.
 */
#include "games/slots/moppranurbeth/MoppraNurbethDef.h"

#include "games/slots/gilvosyundral/GilvosYundralDef.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::MoppraNurbeth {

Slots::PaylineDef MoppraNurbethDef()
{
    Slots::PaylineDef def = GilvosYundral::GilvosYundralDef();
    def.SetIdentity("MoppraNurbeth", "moppra-nurbeth", "moppra_nurbeth");
    return def;
}

void RegisterMoppraNurbeth(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {MoppraNurbethDef()});
}

} // namespace Tarvolim::MoppraNurbeth
