#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::GilvosYundral {

// A respin-family game whose free-spin total popup, when a round's last spin opens it, counts
// that spin's win too, and whose pay table pages leave the page indicator alone;
// MoppraNurbeth is the same game.
Slots::PaylineDef GilvosYundralDef();

// Registers the game's MainApp under "Tarvolim.GilvosYundral.MainApp" and the framework's
// view components.
void RegisterGilvosYundral(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::GilvosYundral
