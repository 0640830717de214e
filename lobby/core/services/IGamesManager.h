#pragma once

#include "lobby/core/models/MiniGameData.h"

#include "bridge/Payload.h"
#include "engine/core/Event.h"

#include <vector>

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
    // Asks the cashier server for the games list (at every sign-in).
    virtual void InitializeGamesList() = 0;
    // The key of the notice of a failed list: asks for it once more while the player is signed
    // in, a bounded number of times a login; false when it does not.
    virtual bool AskGamesListAgain() { return false; }
    // Whether AskGamesListAgain would ask: false once the login has used its asks.
    virtual bool CanAskGamesListAgain() const { return false; }

    // The games of the last list answer, enabled games first.
    virtual const std::vector<MiniGameInfo>& GamesList() const = 0;
    // The last list request failed (no answer, another status, an answer that cannot be read):
    // the list is empty for that, not because the server lists no game.
    virtual bool GamesListFailed() const { return false; }
    // The ids of the games this build can run.
    virtual const std::vector<int>& SupportedGames() const = 0;
    // Downloads the game's bundle when needed and starts it.
    virtual void PlayGame(const MiniGameInfo& game) = 0;
    // The games list was updated.
    virtual Engine::Event<>& OnGameListUpdateEvent() = 0;
    // Download progress of a game's bundle: percent and the file's size in megabytes.
    virtual Engine::Event<int, double>& OnLoadingProgressChangedEvent() = 0;
    // A running game's data-bundle progress (percent) for the loading popup.
    virtual void ThrowGameLoadingProgressEvent(int progress) = 0;
    // A slot game's jackpot data for the in-game jackpot panel.
    virtual void UpdateJackpot(const Common::OptionalPayload& payload) = 0;
};

} // namespace Tarvolim::Ondrith
