#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/net/GameConfig.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/RequestAgain.h"

#include <optional>

namespace Quastrodel::Tuzmerel::Gameplay {

class NetworkController;
class PlayerController;

// The centre of play: builds the play field when play starts and destroys it when it stops,
// opens and closes the game-server connection, joins the chosen room on every "connect", keeps
// the table configuration and shows the disconnection popup when the connection is lost.
class GameplayController final : public IGameplayController {
public:
    void Init() override;
    void Update() override {}
    void Dispose() override {}
    void ResetAll() override {}

    void StartGameplay() override;
    void StopGameplay() override;
    void SetRoomType(Common::Enumerators::GameRoomType roomType) override { _gameRoomType = roomType; }
    // Turns the field's "[Layers]" by 180 degrees (or back) and renumbers the seats.
    void MirrorGameplay();

    Common::Enumerators::GameRoomType GameRoomType() const { return _gameRoomType; }
    // The last usable configuration, or nothing before the first.
    const std::optional<Networking::GameConfig>& GameConfig() const { return _gameConfig; }
    Engine::SceneObject* GameplayObject() const { return _gameplayObject.Get(); }
    Engine::SceneObject* ViewContainer() const { return _viewContainer.Get(); }
    bool IsMirrorGameplay() const { return _isMirrorGameplay; }

    // Raised each time a configuration from the server has been stored.
    Engine::Event<> GameConfigUpdatedEvent;

private:
    void OnGameEvent(const GameEvent& event);

    NetworkController* _networkController = nullptr;
    PlayerController* _playerController = nullptr;
    Engine::Ref<Engine::SceneObject> _gameplayObject;
    Engine::Ref<Engine::SceneObject> _viewContainer;
    Common::Enumerators::GameRoomType _gameRoomType = Common::Enumerators::GameRoomType::Small;
    std::optional<Networking::GameConfig> _gameConfig;
    bool _isMirrorGameplay = false;
    RequestAgain _configAgain;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
