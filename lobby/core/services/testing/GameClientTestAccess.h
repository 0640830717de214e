#pragma once

#include "lobby/core/services/GameClient.h"

namespace Tarvolim::Ondrith {

struct GameClientTestAccess {
    // Drops the registry without disposing it (for tests that end mid-run).
    static void ForgetInstance() { GameClient::_Instance.reset(); }
};

} // namespace Tarvolim::Ondrith
