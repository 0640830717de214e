#include "games/slots/brisukavrittembold/BrisuKavritTemboldDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::BrisuKavritTembold {

Slots::PaylineDef BrisuKavritTemboldDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("BrisuKavritTembold", "brisu-kavrit-tembold", "brisu_kavrit_tembold");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 2.05f;
    // An empty answer is a refused bet; a bet outcome of empty text waits for the watchdog.
    def.betAnswerGaps = {.emptyAnswerRefused = true, .emptyBetJsonDropped = true, .nullBetJsonDropped = false};
    return def;
}

void RegisterBrisuKavritTembold(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {BrisuKavritTemboldDef()});
}

} // namespace Tarvolim::BrisuKavritTembold
