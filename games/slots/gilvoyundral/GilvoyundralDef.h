#pragma once

#include "engine/templates/Fwd.h"
#include "games/slots/common/PrizeWheel.h"
#include "games/slots/payline/FeaturePages.h"
#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::Gilvoyundral {

// The 20-line slot whose three bonus reels open a six-sector prize wheel drawn by the client;
// its prize replaces the free games and the multiplier, and three bonus reels during that
// round add five free games.
Slots::PaylineDef GilvoyundralDef();
// Six sectors at 60·i: a prize that sets free games and multiplier, or one more turn; 8 degrees
// a frame slowing to 1.2 after 2 s, a 30-degree overshoot smoothed back.
Slots::PrizeWheelParams GilvoyundralWheel();
// The wheel page: counters, start button, bonus-win popup, and the field's music after it.
Slots::PrizeWheelPageSetup GilvoyundralWheelPage();
void RegisterGilvoyundral(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Gilvoyundral
