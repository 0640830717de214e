#include "games/slots/zirwelombrik/ZirwelOmbrikDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::ZirwelOmbrik {

Slots::PaylineDef ZirwelOmbrikDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("ZirwelOmbrik", "zirwel-ombrik", "zirwel_ombrik");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 1.65f;
    def.betLogLine = Slots::BetLogLine::BeforeJackpotReset;
    // An empty answer is a refused bet; a bet outcome of empty text waits for the watchdog.
    def.betAnswerGaps = {.emptyAnswerRefused = true, .emptyBetJsonDropped = true, .nullBetJsonDropped = false};
    return def;
}

void RegisterZirwelOmbrik(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {ZirwelOmbrikDef()});
}

} // namespace Tarvolim::ZirwelOmbrik
