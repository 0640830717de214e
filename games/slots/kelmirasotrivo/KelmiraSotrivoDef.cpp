#include "games/slots/kelmirasotrivo/KelmiraSotrivoDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::KelmiraSotrivo {

Slots::PaylineDef KelmiraSotrivoDef()
{
    Slots::PaylineDef def = Slots::PickACoinDefaults();
    def.SetIdentity("KelmiraSotrivo", "kelmira-sotrivo", "kelmira_sotrivo");
    // The win voice names the last cell of the line, whatever its symbol.
    def.winVoiceSkips.clear();
    def.winVoiceTakesBonusSymbol = true;
    return def;
}

void RegisterKelmiraSotrivo(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {KelmiraSotrivoDef()});
}

} // namespace Tarvolim::KelmiraSotrivo
