/*
 * Builds the game's definition from the family defaults, overriding the identity, cell height and
 * bet handling, and hands it to the payline framework for registration.
 */
#include "games/slots/anthrokwivvel/AnthrokWivvelDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::AnthrokWivvel {

Slots::PaylineDef AnthrokWivvelDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("AnthrokWivvel", "anthrok-wivvel", "anthrok_wivvel");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 2.05f;
    def.betLogLine = Slots::BetLogLine::BeforeJackpotReset;
    // Only this flag is set; the other gaps keep what FamilyADefaults gave them.
    def.betAnswerGaps.notJsonRefused = true;
    return def;
}

void RegisterAnthrokWivvel(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {AnthrokWivvelDef()});
}

} // namespace Tarvolim::AnthrokWivvel
