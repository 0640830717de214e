#pragma once

#include <string>

namespace Tarvolim::Shell {

// The account a game reads from the lobby at start.
struct GameAccount {
    std::string token;
    std::string userId;
    int rtp = 0;
};

} // namespace Tarvolim::Shell
