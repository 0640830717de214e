#pragma once

#include "bridge/BodyCodec.h"
#include "games/slots/payline/SlotTransport.h"

#include <functional>
#include <memory>

namespace Engine {
class NetManager;
}

namespace Tarvolim::Slots {

// What a payline game needs from the program that hosts it, set by the program as an engine
// module (Modules().Set<SlotGameEnvironment>) before a game scene loads.
struct SlotGameEnvironment {
    // The body head-tail swap agreed with the servers (settings).
    Ondrith::Common::BodySwap swap;
    // Makes the game's backend transport; empty: requests go through the engine's NetManager.
    std::function<std::unique_ptr<ISlotTransport>(Engine::NetManager&)> makeTransport;
};

} // namespace Tarvolim::Slots
