/*
 * Starts from the family A defaults, then sets the identity, cell height and handling of bet
 * answers, and registers the result.
 */
#include "games/slots/zandrelekwin/ZandrelEkwinDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::ZandrelEkwin {

Slots::PaylineDef ZandrelEkwinDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("ZandrelEkwin", "zandrel-ekwin", "zandrel_ekwin");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    // The route becomes a folder name in the path that identity.BackendPath() returns.
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 1.65f;
    def.betLogLine = Slots::BetLogLine::BeforeJackpotReset;
    // Only this gap is set here; the others stay as the family defaults have them.
    def.betAnswerGaps.notJsonRefused = true;
    return def;
}

void RegisterZandrelEkwin(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {ZandrelEkwinDef()});
}

} // namespace Tarvolim::ZandrelEkwin
