#pragma once

#include "engine/core/Event.h"
#include "games/fish/play/seats/PlayContext.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/RequestAgain.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

class GameplayController;
class NetworkController;
class Player;

// The room's four seats from the start of play to its end: which is the local player, who
// joined and who left, and the local player's balances.
class PlayerController final : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.PlayerController";
    static constexpr int MaxPlayers = Networking::SEAT_COUNT;

    PlayerController();
    ~PlayerController() override;

    void Init() override;
    // Each seat's frame while play runs.
    void Update() override;
    void Dispose() override;
    void ResetAll() override;

    Player* GetPlayerById(int id) const;
    Player* GetLocalPlayer() const { return _localPlayer; }
    const std::vector<std::unique_ptr<Player>>& Players() const { return _players; }
    bool IsPlayerOnTop(int playerId) const;
    void MirrorPlayers();
    // Asks the server for the local player's account when there is a local player.
    void RefreshAccountInfo();
    // A message that may have moved the player's money could not be taken: the account is
    // asked again (after the delay and within the budget of a request asked again) once no
    // win is on its way to the local seat, so that the books' answer counts each win once.
    void AskAccountAgain();
    // What the seats and their weapons reach of the game.
    PlayContext& Context() { return _context; }

private:
    void BuildPositions();
    void BuildContext();
    void OnGameplayStarted();
    void OnGameEvent(const GameEvent& event);
    void SendAccountInfo();

    GameplayController* _gameplayController = nullptr;
    NetworkController* _networkController = nullptr;
    PlayContext _context;
    std::vector<std::pair<int, std::pair<float, float>>> _playersPositions;
    std::vector<std::unique_ptr<Player>> _players;
    // The seats of the play that stopped last, disposed but kept: the bonuses and effects that
    // the same stop ends afterwards still finish with their seat.
    std::vector<std::unique_ptr<Player>> _stoppedPlayers;
    Player* _localPlayer = nullptr;
    Engine::EventHandle _ondrithHandle;
    RequestAgain _accountAgain;
    // A refused money message waits for the account to be asked again.
    bool _accountWanted = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
