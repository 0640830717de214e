/*
 * Starts from the FamilyADefaults payline settings, fills in this game's identity, and registers
 * the result as a list of one definition.
 */
#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::DrevixPaluvo {

Slots::PaylineDef DrevixPaluvoDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("DrevixPaluvo", "drevix-paluvo", "drevix_paluvo");
    // Set after SetIdentity, so these values are the ones that stay.
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    return def;
}

void RegisterDrevixPaluvo(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {DrevixPaluvoDef()});
}

} // namespace Tarvolim::DrevixPaluvo
