#include "games/fish/play/field/GameplayController.h"

#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/NetworkController.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {

using Common::Enumerators::LoggingLevelType;
using Networking::ServerGameplayEventType;
using Test::TestHelper;

namespace {
Engine::Engine& GetEngine() { return *GameClient::Instance().Context().engine; }
} // namespace

void GameplayController::Init()
{
    auto& gameplay = GameClient::Get<GameplayManager>();
    _networkController = &gameplay.GetController<NetworkController>();
    _playerController = &gameplay.GetController<PlayerController>();
    _vfxController = &gameplay.GetController<VFXController>();
    _bonusesController = &gameplay.GetController<BonusesController>();
    _networkController->ConnectedEvent.Add([this] {
        const std::string room(Networking::EnumName(_gameRoomType));
        _networkController->JoinRoom(room, GameClient::Get<NetworkManager>().UserId());
    });
    _networkController->DisconnectedEvent.Add([] { GameClient::Get<UIManager>().DrawPopup<DisconectionPopup>(); });
    _networkController->GameEventReceivedEvent.Add([this](Engine::Socket*, const GameEvent& e) { OnGameEvent(e); });
}

void GameplayController::StartGameplay()
{
    _networkController->Connect();
    const Engine::SceneObject* view =
        GameClient::Get<LoadObjectsManager>().GetTemplateByPath("Prefabs/Gameplay/Gameplay");
    if (!view) {
        TestHelper::Log("no play field \"Prefabs/Gameplay/Gameplay\" in the data bundle", LoggingLevelType::Error);
        return;
    }
    Engine::SceneObject& field = GetEngine().Scenes().Instantiate(*view);
    _gameplayObject = &field;
    Engine::Transform* camera = field.GetTransform().Find("Camera_Gameplay");
    _gameplayCamera = camera ? camera->GetSceneObject().GetComponent<Engine::Camera>() : nullptr;
    Engine::Transform* container = field.GetTransform().Find("ViewContainer");
    _viewContainer = container ? &container->GetSceneObject() : nullptr;
}

void GameplayController::StopGameplay()
{
    GetEngine().Tweens().KillAll();
    _networkController->Disconnect();
    if (Engine::SceneObject* field = _gameplayObject.Get()) Engine::Destroy(*field);
    _gameplayObject.Reset();
    _gameplayCamera.Reset();
    _viewContainer.Reset();
}

Engine::Vector2 GameplayController::GameSize() const
{
    if (!_gameConfig) return {FIELD_WIDTH, FIELD_HEIGHT};
    return {_gameConfig->gameSize.x, _gameConfig->gameSize.y};
}

Engine::Vector2 GameplayController::ToClientPosition(Networking::NetworkVector2 server) const
{
    return {server.x, GameSize().y - server.y};
}

Networking::NetworkVector2 GameplayController::ToServerPosition(Engine::Vector2 client) const
{
    return Networking::NetworkVector2(client.x, GameSize().y - client.y);
}

bool GameplayController::IsPositionIsOutSideGameplayView(Engine::Vector2 position,
                                                         bool convertToServerCoordinates) const
{
    const Engine::Vector2 size = GameSize();
    if (convertToServerCoordinates) position.y = std::clamp(size.y - position.y, 0.0f, size.y);
    return position.x < 0.0f || position.y < 0.0f || position.x > size.x || position.y > size.y;
}

void GameplayController::MirrorGameplay()
{
    _isMirrorGameplay = !_isMirrorGameplay;
    if (Engine::SceneObject* view = _viewContainer.Get()) {
        if (Engine::Transform* layers = view->GetTransform().Find("[Layers]")) {
            layers->SetLocalEulerAngles({0.0f, 0.0f, _isMirrorGameplay ? 180.0f : 0.0f});
            layers->SetLocalPosition(_isMirrorGameplay ? Engine::Vector3{1920.0f, 1080.0f, 0.0f} : Engine::Vector3{});
        }
    }
    _playerController->MirrorPlayers();
}

void GameplayController::OnGameEvent(const GameEvent& event)
{
    if (event.ServerType() != ServerGameplayEventType::GetConfig) return;
    auto config = Networking::ToGameData<Networking::GameConfig>(event.data);
    if (!config) {
        // A server that keeps sending unusable configurations is asked again a few times, with
        // a pause between, not once per message without end.
        TestHelper::Log("Config data is null. Requested Config again.", LoggingLevelType::Error);
        _configAgain.Request(GetEngine().Tweens(), [this] {
            _networkController->SendGameplayMessage(
                ClientGameplayEvent<Networking::GetConfigGEData>{Networking::ClientGameplayEventType::GetConfig, {}});
        });
        return;
    }
    _configAgain.Reset();
    _gameConfig = std::move(config);
    GameConfigUpdatedEvent.Raise();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
