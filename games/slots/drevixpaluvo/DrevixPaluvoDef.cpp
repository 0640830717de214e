#include "games/slots/drevixpaluvo/DrevixPaluvoDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::DrevixPaluvo {

Slots::PaylineDef DrevixPaluvoDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.identity.gameName = "DrevixPaluvo";
    def.identity.gameUniqueCode = "drevix-paluvo";
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.identity.bundleFolder = "drevix_paluvo";
    def.identity.mainAppTypeName = "Tarvolim.DrevixPaluvo.MainApp";
    return def;
}

void RegisterDrevixPaluvo(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {DrevixPaluvoDef()});
}

} // namespace Tarvolim::DrevixPaluvo
