/*
 * Turns a loaded data bundle into running controllers and passes start, stop, update and disposal
 * on to them. Init only subscribes to the loader; the bundle event then reads the play records,
 * creates the controllers and initialises them. Until that event the controller list is empty and
 * updates do nothing.
 */
#include "games/fish/shell/app/GameplayManager.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "games/fish/shell/app/FishGame.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/net/NetworkController.h"

#include <utility>

namespace Quastrodel::Tuzmerel {

GameplayManager::~GameplayManager() = default;

void GameplayManager::Init()
{
    auto& loader = GameClient::Get<LoadObjectsManager>();
    // The handler captures this, so the connection is kept and dropped in Dispose.
    _subscriptions.push_back(loader.BundlesDataLoadedEvent.Connect([this] { OnBundlesDataLoaded(); }));
    _subscriptions.push_back(loader.BundlesDataLoadFailedEvent.Connect(
        [] { OndrithConnectionTool::LoadFailed(Tarvolim::Ondrith::Common::GameLoadFailure::Connection); }));
}

void GameplayManager::OnBundlesDataLoaded()
{
    // Read before any controller exists, so a controller's Init can already use GameplayData(); it
    // stays null if the game supplies no loader.
    if (_context.game->loadGameplayData)
        _gameplayData = _context.game->loadGameplayData(GameClient::Get<LoadObjectsManager>());
    FishEnvironment environment;
    // Without a configured module the defaults of FishEnvironment stay in force.
    if (auto* configured = _context.engine->Modules().Find<FishEnvironment>()) environment = *configured;
    std::vector<std::unique_ptr<Gameplay::IController>> controllers;
    auto network = std::make_unique<Gameplay::NetworkController>(
        _context.engine->Sockets(), environment.server, [] { return OndrithConnectionTool::GetBackendType(); });
    network->SetPlayTrace(environment.playTrace);
    controllers.push_back(std::move(network));
    if (_context.game->makeControllers) {
        for (auto& controller : _context.game->makeControllers()) controllers.push_back(std::move(controller));
    }
    _controllers = std::move(controllers);
    // Set before the Init calls below, so HasControllers() is already true while they run.
    _hasControllers = true;
    // Every controller exists before the first Init, so each may look up any other.
    for (auto& controller : _controllers) controller->Init();
}

void GameplayManager::GameCannotBeBuilt(const std::string& what)
{
    Engine::Log::Error("Quastrodel.Tuzmerel: {} cannot be built from the data bundle; the game cannot start", what);
    _cannotBeBuilt = true;
}

void GameplayManager::Update()
{
    if (_cannotBeBuilt) {
        // The exchange returns the old value: false on the first update, which reports the
        // failure, and true on later ones. Controllers are no longer updated once the flag is set.
        if (!std::exchange(_cannotBeBuiltTold, true)) {
            OndrithConnectionTool::LoadFailed(Tarvolim::Ondrith::Common::GameLoadFailure::GameData);
        }
        return;
    }
    for (std::size_t i = 0; i < _controllers.size(); ++i) _controllers[i]->Update();
}

void GameplayManager::StartGameplay()
{
    if (_isGameplayStarted) return;
    // Set before the controller starts, so a nested call returns at the check above. Without a
    // gameplay controller play still counts as started and the event is raised.
    _isGameplayStarted = true;
    if (auto* gameplay = FindController<Gameplay::IGameplayController>()) gameplay->StartGameplay();
    GameplayStartedEvent.Raise();
}

void GameplayManager::StopGameplay()
{
    if (!_isGameplayStarted) return;
    if (auto* gameplay = FindController<Gameplay::IGameplayController>()) gameplay->StopGameplay();
    for (auto& controller : _controllers) controller->ResetAll();
    // Cleared only after the controllers have stopped and reset, so they still see play as
    // started; listeners of the event see it as ended.
    _isGameplayStarted = false;
    GameplayEndedEvent.Raise();
}

void GameplayManager::RestartGameplay()
{
    // Does nothing when play is not running, so a restart is then a plain start.
    StopGameplay();
    StartGameplay();
}

void GameplayManager::Dispose()
{
    // Running play is stopped first, so controllers are reset and the end event raised before any
    // of them is disposed.
    StopGameplay();
    for (auto& controller : _controllers) controller->Dispose();
    _subscriptions.clear();
}

} // namespace Quastrodel::Tuzmerel
