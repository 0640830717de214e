#pragma once

#include "lobby/core/models/MiniGameData.h"

#include "engine/core/Event.h"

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
    // A game scene runs (set from the game's start until its end).
    virtual bool IsPlayingGame() const = 0;
    // Raised when a game has ended and the lobby is back.
    virtual Engine::Event<>& OnGameEndedEvent() = 0;
    // Asks the cashier server for the games list.
    virtual void InitializeGamesList() = 0;
};

} // namespace Tarvolim::Ondrith
