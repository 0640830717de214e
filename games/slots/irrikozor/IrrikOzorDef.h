#pragma once

#include "games/slots/payline/PaylineDef.h"

namespace Tarvolim::IrrikOzor {

// The reference member of the respin family.
Slots::PaylineDef IrrikOzorDef();

} // namespace Tarvolim::IrrikOzor
