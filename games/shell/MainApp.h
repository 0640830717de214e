#pragma once

#include "bridge/GameHolderTool.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fwd.h"
#include "engine/templates/Fwd.h"
#include "games/shell/GameIdentity.h"
#include "games/shell/NetworkController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tarvolim::Shell {

class DataController;
class GameController;
class LoadObjectsController;
class PlayerController;

// What a game hands the shell when it registers: who it is, and how to make the two parts that
// are its kind's own, the game root and the backend client.
struct GameRegistration {
    GameIdentity identity;
    // The game root over the game's player record (a GameController of the game's kind).
    std::function<std::unique_ptr<GameController>(PlayerController& player)> makeGameController;
    NetworkController::MakeApiController makeApiController;
};

// A game's application object, one live instance per game on its game scene. It creates the
// game's controllers, starts the data-bundle download and the backend client on the first
// frame, drives the game every frame and disposes it on the lobby's ForceDispose or when the
// scene goes. Needs a GameEnvironment module.
class MainApp final : public Engine::ComponentBase<MainApp> {
public:
    // Which of a game's application objects is the live one: one per registration, shared by
    // every MainApp it makes.
    struct LiveSlot {
        MainApp* app = nullptr;
        std::weak_ptr<Engine::LifeToken> life;
    };

    MainApp(std::shared_ptr<const GameRegistration> game, std::shared_ptr<LiveSlot> live);
    // A copy carries none of the live state.
    MainApp(const MainApp& other);
    ~MainApp() override;

    // The live application object of the game with this MainApp type name among the scenes'
    // objects, or nullptr (also once it has been destroyed).
    static MainApp* Instance(const Engine::SceneManager& scenes, const std::string& typeName);

    const GameIdentity& Identity() const { return _game->identity; }
    GameController* GetGameController() const { return _gameController.get(); }
    // The game root as the game kind's own type, or nullptr.
    template <class T>
    T* GetGameControllerAs() const
    {
        return dynamic_cast<T*>(_gameController.get());
    }
    PlayerController* GetPlayerController() const { return _playerController.get(); }
    DataController* GetDataController() const { return _dataController.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Disposes the controllers now and destroys the object at the end of the frame: for a
    // game that leaves by itself and must be gone before it tells the lobby.
    void Dispose();

private:
    bool IsInstance() const;
    // The loader, the game root, then the backend client; only what is still held.
    void DisposeControllers();
    void OnLoadFailed(Ondrith::Common::GameLoadFailure why);

    std::shared_ptr<const GameRegistration> _game;
    std::shared_ptr<LiveSlot> _live;
    std::unique_ptr<GameController> _gameController;
    std::unique_ptr<PlayerController> _playerController;
    std::unique_ptr<NetworkController> _networkController;
    std::unique_ptr<DataController> _dataController;
    std::unique_ptr<LoadObjectsController> _loadObjectsController;
    Engine::EventHandle _forceDisposeHandle;
    bool _disposed = false;
    // The game cannot start (a start-up request or the data bundle failed, or the field cannot
    // be built from the data bundle); told to the lobby once, at the start of the next frame.
    std::optional<Ondrith::Common::GameLoadFailure> _loadFailed;
};

// Registers a game's MainApp under its type name (identity.mainAppTypeName).
void RegisterGame(Engine::ComponentRegistry& registry, GameRegistration game);

} // namespace Tarvolim::Shell
