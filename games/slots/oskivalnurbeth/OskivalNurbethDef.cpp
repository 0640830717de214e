#include "games/slots/oskivalnurbeth/OskivalNurbethDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::OskivalNurbeth {

Slots::PaylineDef OskivalNurbethDef()
{
    Slots::PaylineDef def = Slots::PickACoinDefaults();
    def.SetIdentity("OskivalNurbeth", "oskival-nurbeth", "oskival_nurbeth");
    // The win voice names the last cell of the line, whatever its symbol.
    def.winVoiceSkips.clear();
    def.winVoiceTakesBonusSymbol = true;
    // Every bet answer is written to the log before it is read.
    def.logBetAnswers = true;
    return def;
}

void RegisterOskivalNurbeth(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {OskivalNurbethDef()});
}

} // namespace Tarvolim::OskivalNurbeth
