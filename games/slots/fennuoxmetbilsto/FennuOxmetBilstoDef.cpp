#include "games/slots/fennuoxmetbilsto/FennuOxmetBilstoDef.h"

#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::FennuOxmetBilsto {

Slots::PaylineDef FennuOxmetBilstoDef()
{
    Slots::PaylineDef def = Slots::FamilyADefaults();
    def.SetIdentity("FennuOxmetBilsto", "fennu-oxmet-bilsto", "fennu_oxmet_bilsto");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_2";
    def.cellHeight = 2.0f;
    def.betLogLine = Slots::BetLogLine::AfterJackpotReset;
    // An empty answer is a refused bet; a bet outcome of empty text or null waits for the watchdog.
    def.betAnswerGaps = {.emptyAnswerRefused = true, .emptyBetJsonDropped = true, .nullBetJsonDropped = true};
    // Win frames stand in for the symbols they cover.
    def.strategies.winFrameStyle = [] {
        return std::make_unique<Slots::AnimatedFrameStyle>(12.0f, Slots::AnimatedFrameStyle::Cover::Symbol);
    };
    return def;
}

void RegisterFennuOxmetBilsto(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {FennuOxmetBilstoDef()});
}

} // namespace Tarvolim::FennuOxmetBilsto
