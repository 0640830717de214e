#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "games/slots/payline/PaylineDef.h"

#include <memory>
#include <string>

namespace Engine {
class ComponentRegistry;
}

namespace Tarvolim::Slots {

class DataController;
class GameController;
class LoadObjectsController;
class NetworkController;
class PlayerController;

// A payline game's application object, one live instance per game on its game scene. It
// creates the game's controllers, starts the data-bundle download and the backend client on
// the first frame, drives the game every frame and disposes it on the lobby's ForceDispose or
// when the scene goes. Needs a SlotGameEnvironment module.
class MainApp final : public Engine::ComponentBase<MainApp> {
public:
    explicit MainApp(PaylineDef def);
    // A copy carries none of the live state.
    MainApp(const MainApp& other);
    ~MainApp() override;

    // The live application object of the game with this MainApp type name, or nullptr
    // (also once it has been destroyed).
    static MainApp* Instance(const std::string& typeName);

    const PaylineDef& Def() const { return _def; }
    GameController* GetGameController() const { return _gameController.get(); }
    PlayerController* GetPlayerController() const { return _playerController.get(); }
    NetworkController* GetNetworkController() const { return _networkController.get(); }
    DataController* GetDataController() const { return _dataController.get(); }
    LoadObjectsController* GetLoadObjectsController() const { return _loadObjectsController.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsInstance() const;
    // The loader, the game root, then the backend client; only what is still held.
    void DisposeControllers();

    PaylineDef _def;
    std::unique_ptr<GameController> _gameController;
    std::unique_ptr<PlayerController> _playerController;
    std::unique_ptr<NetworkController> _networkController;
    std::unique_ptr<DataController> _dataController;
    std::unique_ptr<LoadObjectsController> _loadObjectsController;
    Engine::EventHandle _forceDisposeHandle;
    bool _disposed = false;
};

// Registers a payline game's MainApp under its type name (def.identity.mainAppTypeName),
// with the view components the payline games' bundles use.
void RegisterPaylineGame(Engine::ComponentRegistry& registry, const PaylineDef& def);

} // namespace Tarvolim::Slots
