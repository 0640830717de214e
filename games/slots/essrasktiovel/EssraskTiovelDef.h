#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::EssraskTiovel {

// GilvosYundral with bets version 2 in its requests, a reel cell of 1.55, bet buttons that wrap
// over the whole bet list, looping background music, reels that stay in view under the info
// popup, pay multipliers with fractions, a log line per money change, a pause after every
// blink step, and win frames whose symbols the code animates at 12 frames a second.
Slots::PaylineDef EssraskTiovelDef();

// Registers the game's MainApp under "Tarvolim.EssraskTiovel.MainApp" and the framework's
// view components.
void RegisterEssraskTiovel(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::EssraskTiovel
