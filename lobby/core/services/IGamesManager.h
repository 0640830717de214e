#pragma once

#include "lobby/core/models/MiniGameData.h"

namespace Tarvolim::Ondrith {

// The games list and game launch. Only the members the lobby core calls so far.
class IGamesManager {
public:
    virtual ~IGamesManager() = default;
    // The game being started or played; nullptr outside a game.
    virtual const MiniGameData* CurrentMiniGameData() const = 0;
    // A game start ran and its end did not yet; with MAIN_MENU it means a game is loading.
    virtual bool IsGameStarted() const = 0;
    virtual void SetIsGameStarted(bool value) = 0;
    // Clears the game flags and the current game.
    virtual void EndOfGame() = 0;
};

} // namespace Tarvolim::Ondrith
