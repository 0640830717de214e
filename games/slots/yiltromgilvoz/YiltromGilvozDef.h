#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::YiltromGilvoz {

// A respin-family game with three popups of its own (the other views of its front canvas are
// only hidden), no mini-game table, no lobby notice taken before its field is built and pay
// table pages that leave the page indicator alone; LobraneZuvvi and DwolliKretches are this
// game with their own identity (and, for DwolliKretches, scales).
Slots::PaylineDef YiltromGilvozDef();

// Registers the game's MainApp under "Tarvolim.YiltromGilvoz.MainApp" and the framework's
// view components.
void RegisterYiltromGilvoz(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::YiltromGilvoz
