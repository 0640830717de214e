#include "games/slots/ibrondvelsuquenza/IbrondVelsuQuenzaDef.h"

#include "games/slots/payline/PaylineGame.h"

namespace Tarvolim::IbrondVelsuQuenza {

Slots::PaylineDef IbrondVelsuQuenzaDef()
{
    Slots::PaylineDef def = Slots::PickACoinDefaults();
    def.SetIdentity("IbrondVelsuQuenza", "ibrond-velsu-quenza", "ibrond_velsu_quenza");
    // The win voice names the last cell of the line, whatever its symbol.
    def.winVoiceSkips.clear();
    def.winVoiceTakesBonusSymbol = true;
    return def;
}

void RegisterIbrondVelsuQuenza(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {IbrondVelsuQuenzaDef()});
}

} // namespace Tarvolim::IbrondVelsuQuenza
