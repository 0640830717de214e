/*
 * Carries one game's application object from registration to teardown. RegisterGame supplies the
 * factory, Awake builds the controllers, Start wires and starts them, and Update steps them once
 * per frame. A slot shared by the objects of one registration decides which of them is live, and
 * Start, Update, OnDestroy and Dispose test it before they touch the controllers. Load failures
 * travel from the controllers' events into a stored cause, which the next Update passes to the
 * lobby. Teardown goes through DisposeControllers, which does its work once, whichever path
 * reaches it.
 */
#include "games/shell/MainApp.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "games/shell/BaseApiController.h"
#include "games/shell/GameController.h"
#include "games/shell/GameEnvironment.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/PlayerMoney.h"

#include <utility>

namespace Tarvolim::Shell {

MainApp::MainApp(std::shared_ptr<const GameRegistration> game, std::shared_ptr<LiveSlot> live)
    : _game(std::move(game)), _live(std::move(live))
{}

// A copy shares the registration and the slot but starts without controllers, so it has to claim
// the slot in its own Awake.
MainApp::MainApp(const MainApp& other) : Engine::ComponentBase<MainApp>(other), _game(other._game), _live(other._live)
{}

MainApp::~MainApp()
{
    // The handle is valid only after Start has subscribed; an object that stopped earlier has
    // nothing to remove.
    if (_forceDisposeHandle.Valid() && _networkController) {
        _networkController->OnForceDisposeEvent.Remove(_forceDisposeHandle);
    }
    // The game root unsubscribes from the loader and the network controller, so it goes first.
    _gameController.reset();
}

MainApp* MainApp::Instance(const Engine::SceneManager& scenes, const std::string& typeName)
{
    for (MainApp* app : scenes.FindObjectsOfType<MainApp>(true)) {
        if (app->Identity().mainAppTypeName == typeName && app->IsInstance()) return app;
    }
    return nullptr;
}

// The address alone could be that of an object already destroyed, so its life token must still be
// held as well.
bool MainApp::IsInstance() const { return _live->app == this && !_live->life.expired(); }

void MainApp::Awake()
{
    const GameIdentity& identity = Identity();
    // A second object of the same registration finds the slot held by a live one and removes its
    // own scene object. If the holder is gone, the slot may be taken over.
    if (_live->app != this && !_live->life.expired()) {
        Engine::Destroy(GetSceneObject());
        return;
    }
    *_live = LiveSlot{this, Life()};

    auto* net = GetModule<Engine::NetManager>();
    auto* bundles = GetModule<Engine::AssetBundleLoader>();
    auto* environment = GetModule<GameEnvironment>();
    if (!net || !bundles || !environment || !_game->makeGameController) {
        Engine::Log::Error("{}: the engine has no network, bundle loader or game environment, or the game no game "
                           "root; the game stays hidden",
                           identity.gameName);
        // The slot stays claimed, but without a game root Start, Update and DisposeControllers
        // return at once.
        return;
    }
    // The order follows the dependencies: the game root is made over the player record, and the
    // network controller needs both that record and the game root's money facade.
    _playerController = std::make_unique<PlayerController>();
    _gameController = _game->makeGameController(*_playerController);
    if (!_gameController) return;
    _networkController = std::make_unique<NetworkController>(
        *environment, *net, *_playerController, _gameController->GetPlayerMoney(), _game->makeApiController);
    _dataController = std::make_unique<DataController>();
    _loadObjectsController = std::make_unique<LoadObjectsController>(identity.DataBundlePath(), *net, *bundles,
                                                                     GetModule<Engine::RenderSystem>());
}

void MainApp::Start()
{
    if (!IsInstance() || !_gameController) return;
    _dataController->Init();
    _loadObjectsController->Init();
    // At this point the network controller has no backend client yet; its own Init further down
    // makes it.
    _gameController->Init({_dataController.get(), _networkController.get(), _loadObjectsController.get(),
                           GetSceneManager(), GetModule<Engine::Runtime>()});
    // Subscribed before the backend client starts: its first request may fail at once.
    using Ondrith::Common::GameLoadFailure;
    _networkController->OnGameDataLoadFailedEvent.Add([this] { OnLoadFailed(GameLoadFailure::Connection); });
    _loadObjectsController->BundlesDataLoadedFailedEvent.Add([this] { OnLoadFailed(GameLoadFailure::Connection); });
    _gameController->OnGameBuildFailedEvent.Add([this] { OnLoadFailed(GameLoadFailure::GameData); });
    _networkController->Init();
    _forceDisposeHandle = _networkController->OnForceDisposeEvent.Add([this] { DisposeControllers(); });
    // The backend client's half of the start gate, after the game root's.
    if (auto* api = _networkController->CurrentApiController()) {
        _loadObjectsController->BundlesDataLoadedEvent.Add(api, &BaseApiController::BundlesDataLoadedEventHandler);
    }
}

void MainApp::Update()
{
    if (!IsInstance() || !_gameController || _disposed) return;
    if (_loadFailed) {
        // Told outside the handler that found it, since the lobby answers with ForceDispose at
        // once, which disposes every controller; nothing else runs in this frame.
        const Ondrith::Common::GameLoadFailure why = *std::exchange(_loadFailed, std::nullopt);
        Ondrith::Common::GameHolderTool::ThrowGameActionEvent(Ondrith::Common::EventType::GameLoadingFailed,
                                                              Ondrith::Common::Payload{why});
        return;
    }
    // The game root steps last, after the loader and the backend client have had their turn in
    // this frame.
    _loadObjectsController->Update();
    _networkController->Update();
    _gameController->Update();
}

void MainApp::OnLoadFailed(Ondrith::Common::GameLoadFailure why)
{
    // The first cause found is the one told.
    if (!_loadFailed) _loadFailed = why;
}

void MainApp::OnDestroy()
{
    if (!IsInstance()) return;
    DisposeControllers();
}

void MainApp::Dispose()
{
    if (IsInstance()) DisposeControllers();
    Engine::Destroy(GetSceneObject());
}

void MainApp::DisposeControllers()
{
    if (_disposed || !_gameController) return;
    // Set before the calls below, so a nested call made while they run returns at once. The
    // controllers are only disposed here, not freed: the getters keep returning them until the
    // object is destroyed.
    _disposed = true;
    _loadObjectsController->Dispose();
    _gameController->Dispose();
    _networkController->Dispose();
}

void RegisterGame(Engine::ComponentRegistry& registry, GameRegistration game)
{
    auto shared = std::make_shared<const GameRegistration>(std::move(game));
    // Read from the shared record, because the argument has been moved from.
    const std::string typeName = shared->identity.mainAppTypeName;
    auto live = std::make_shared<MainApp::LiveSlot>();
    // The factory captures one slot for every object it makes, so objects of one game compete for
    // it while two registered games can be live side by side.
    registry.Register(typeName, [shared, live] { return std::make_unique<MainApp>(shared, live); });
}

} // namespace Tarvolim::Shell
