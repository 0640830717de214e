#pragma once

#include "lobby/core/Enumerators.h"

#include <string>

namespace Tarvolim::Ondrith {

// One game of the games list. Only the fields the lobby core reads so far.
struct MiniGameInfo {
    std::string gameName = "Game Name";
    std::string gameID;
    GameCategory category = GameCategory::SLOTS;
    int rtp = 0;
    std::string unique_code;
};

struct MiniGameData {
    MiniGameInfo miniGameInfo;
};

} // namespace Tarvolim::Ondrith
