#include "games/shell/GameController.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"

namespace Tarvolim::Shell {

GameController::GameController(const GameIdentity& identity, PlayerController& player)
    : _identity(identity), _playerMoney(std::make_unique<PlayerMoney>(player))
{
}

GameController::~GameController()
{
    if (_c.network && _gameDataHandle.Valid()) _c.network->OnGameDataLoadedEvent.Remove(_gameDataHandle);
    if (_c.loader && _bundleHandle.Valid()) _c.loader->BundlesDataLoadedEvent.Remove(_bundleHandle);
    Dispose();
}

void GameController::Init(const Controllers& controllers)
{
    _c = controllers;
    if (_c.engine && !_tweens) _tweens = std::make_unique<GameTweenGroup>(*_c.engine);
    if (_c.network) {
        _gameDataHandle = _c.network->OnGameDataLoadedEvent.Add(this, &GameController::OnGameDataLoadedEventHandler);
    }
    if (_c.loader) {
        _bundleHandle = _c.loader->BundlesDataLoadedEvent.Add(this, &GameController::OnBundleLoadedEventHandler);
    }
}

void GameController::OnBundleLoadedEventHandler()
{
    if (_disposed) return;
    bool buildFailed = false;
    if (_c.loader && _c.scenes && !_viewRoot && !isInited) {
        isInited = InitGame();
        buildFailed = !isInited;
    }
    isBundleLoaded = true;
    if (isUserDataLoaded && isInited) {
        StartGame();
    } else if (Engine::SceneObject* root = _viewRoot.Get()) {
        // Until the start data comes, or for good when the field could not be built.
        root->SetActive(false);
    }
    if (buildFailed) OnGameBuildFailedEvent.Raise();
}

void GameController::OnGameDataLoadedEventHandler()
{
    isUserDataLoaded = true;
    if (isBundleLoaded) {
        StartGame();
    }
}

Engine::SceneObject& GameController::InstantiateViewRoot(const Engine::SceneObject& viewTemplate)
{
    Engine::SceneObject& root = _c.scenes->Instantiate(viewTemplate);
    _viewRoot = &root;
    return root;
}

void GameController::StartGame()
{
    if (_started || !isInited) return;
    _started = true;
    if (Engine::SceneObject* root = _viewRoot.Get()) root->SetActive(true);
    OnGameStarted();
    OnGameStartedEvent.Raise();
}

void GameController::Update()
{
    if (!isInited) return;
    UpdateGame();
}

void GameController::Dispose()
{
    isInited = false;
    if (_disposed) return;
    _disposed = true;
    DisposeGame();
    if (Engine::SceneObject* root = _viewRoot.Get()) {
        Engine::Destroy(*root);
    }
    _viewRoot.Reset();
    if (_tweens) _tweens->Group().Kill();
}

} // namespace Tarvolim::Shell
