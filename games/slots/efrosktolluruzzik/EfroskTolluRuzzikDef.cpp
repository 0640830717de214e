#include "games/slots/efrosktolluruzzik/EfroskTolluRuzzikDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::EfroskTolluRuzzik {

Slots::PaylineDef EfroskTolluRuzzikDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("EfroskTolluRuzzik", "efrosk-tollu-ruzzik", "efrosk_tollu_ruzzik");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 1.65f;
    def.betLogLine = Slots::BetLogLine::BeforeJackpotReset;
    // An empty answer is a refused bet; a bet outcome of empty text or null waits for the watchdog.
    def.betAnswerGaps = {.emptyAnswerRefused = true, .emptyBetJsonDropped = true, .nullBetJsonDropped = true};
    return def;
}

void RegisterEfroskTolluRuzzik(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {EfroskTolluRuzzikDef()});
}

} // namespace Tarvolim::EfroskTolluRuzzik
