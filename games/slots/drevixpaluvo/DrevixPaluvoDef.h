#pragma once

#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::DrevixPaluvo {

// The reference member of the server-trigger family.
Slots::PaylineDef DrevixPaluvoDef();

} // namespace Tarvolim::DrevixPaluvo
