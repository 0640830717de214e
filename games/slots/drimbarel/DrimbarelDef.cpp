#include "games/slots/drimbarel/DrimbarelDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::Drimbarel {

Slots::PaylineDef DrimbarelDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("Drimbarel", "drimbarel", "drimbarel");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 2.0f;
    // An empty answer is a refused bet; a bet outcome of empty text or null waits for the watchdog.
    def.betAnswerGaps = {.emptyAnswerRefused = true, .emptyBetJsonDropped = true, .nullBetJsonDropped = true};
    return def;
}

void RegisterDrimbarel(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {DrimbarelDef()});
}

} // namespace Tarvolim::Drimbarel
