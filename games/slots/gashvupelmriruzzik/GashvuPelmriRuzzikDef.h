#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::GashvuPelmriRuzzik {

// A respin-family game whose symbols are all drawn at one scale and whose pay table pages
// leave the page indicator alone; VemmikGilvoTebbik and YiltromZebriq are this game with
// their own identity and scales.
Slots::PaylineDef GashvuPelmriRuzzikDef();

// Registers the game's MainApp under "Tarvolim.GashvuPelmriRuzzik.MainApp" and the
// framework's view components.
void RegisterGashvuPelmriRuzzik(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::GashvuPelmriRuzzik
