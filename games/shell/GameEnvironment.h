#pragma once

#include "engine/net/Fwd.h"
#include "bridge/BodyCodec.h"
#include "games/shell/BackendTransport.h"

#include <functional>
#include <memory>

namespace Tarvolim::Shell {

// What a game needs from the program that hosts it, set by the program as an engine module
// (Modules().Set<GameEnvironment>) before a game scene loads.
struct GameEnvironment {
    // The body head-tail swap agreed with the servers (settings).
    Ondrith::Common::BodySwap swap;
    // Makes the game's backend transport; empty: requests go through the engine's NetManager.
    std::function<std::unique_ptr<IBackendTransport>(Engine::NetManager&)> makeTransport;
};

} // namespace Tarvolim::Shell
