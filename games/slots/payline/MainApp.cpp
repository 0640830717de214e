/*
 * Builds a payline game's controllers, runs them each frame and shuts them down, keeping one live
 * instance per type name. Awake claims the instance slot and creates the controllers, Start
 * connects and initialises them, and Update drives them until disposal. A null _gameController
 * means that Awake did not finish, so the later steps test it before touching any controller.
 */
#include "games/slots/payline/MainApp.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/LoadObjectsController.h"
#include "games/slots/payline/NetworkController.h"
#include "games/slots/payline/PaylineComponents.h"
#include "games/slots/payline/PlayerMoney.h"
#include "games/slots/payline/SlotGameEnvironment.h"
#include "games/slots/payline/TarvolimApiController.h"

#include <map>

namespace Tarvolim::Slots {

namespace {

// The raw pointer may be used only while the life token has not expired; Instance checks this
// before handing it out.
struct Live {
    MainApp* app = nullptr;
    std::weak_ptr<Engine::LifeToken> life;
};

// One entry per game type: each game keeps its own instance.
std::map<std::string, Live>& Instances()
{
    // Entries are never erased; a dead one counts as absent and is overwritten by the next Awake
    // with the same type name.
    static std::map<std::string, Live> instances;
    return instances;
}

} // namespace

MainApp::MainApp(PaylineDef def) : _def(std::move(def)) {}

MainApp::MainApp(const MainApp& other) : Engine::ComponentBase<MainApp>(other), _def(other._def) {}

MainApp::~MainApp()
{
    // The handler captures this, so it must not outlast the object. The handle is valid only if
    // Start got as far as subscribing.
    if (_forceDisposeHandle.Valid() && _networkController) {
        _networkController->OnForceDisposeEvent.Remove(_forceDisposeHandle);
    }
    // The game root unsubscribes from the loader and the network controller, so it goes first.
    _gameController.reset();
}

MainApp* MainApp::Instance(const std::string& typeName)
{
    auto it = Instances().find(typeName);
    if (it == Instances().end() || it->second.life.expired()) return nullptr;
    return it->second.app;
}

bool MainApp::IsInstance() const { return Instance(_def.identity.mainAppTypeName) == this; }

void MainApp::Awake()
{
    // A second copy destroys its own scene object and creates no controllers; IsInstance then
    // keeps its Start, Update and OnDestroy idle.
    if (MainApp* live = Instance(_def.identity.mainAppTypeName); live && live != this) {
        Engine::Destroy(GetSceneObject());
        return;
    }
    Instances()[_def.identity.mainAppTypeName] = Live{this, Life()};

    auto* net = GetModule<Engine::NetManager>();
    auto* bundles = GetModule<Engine::AssetBundleLoader>();
    auto* environment = GetModule<SlotGameEnvironment>();
    if (!net || !bundles || !environment) {
        Engine::Log::Error("{}: the engine has no network, bundle loader or slot game environment; the game stays "
                           "hidden",
                           _def.identity.gameName);
        return;
    }
    // The order matters: the game controller takes the player controller, and the network
    // controller takes both that and the game controller's money object.
    _playerController = std::make_unique<PlayerController>();
    _gameController = std::make_unique<GameController>(_def, *_playerController);
    _networkController = std::make_unique<NetworkController>(_def, *environment, *net, *_playerController,
                                                             _gameController->GetPlayerMoney());
    _dataController = std::make_unique<DataController>();
    _loadObjectsController = std::make_unique<LoadObjectsController>(_def, *net, *bundles);
}

void MainApp::Start()
{
    if (!IsInstance() || !_gameController) return;
    _dataController->Init();
    _loadObjectsController->Init();
    // The game root receives the other controllers before the network controller starts, while
    // CurrentApiController has a client to return only after the network Init below.
    _gameController->Init({_dataController.get(), _networkController.get(), _loadObjectsController.get(),
                           GetSceneManager(), GetModule<Engine::Engine>()});
    _networkController->Init();
    _forceDisposeHandle = _networkController->OnForceDisposeEvent.Add([this] { DisposeControllers(); });
    // The backend client's half of the start gate, after the game root's.
    if (auto* api = _networkController->CurrentApiController()) {
        _loadObjectsController->BundlesDataLoadedEvent.Add(api, &TarvolimApiController::BundlesDataLoadedEventHandler);
    }
}

void MainApp::Update()
{
    if (!IsInstance() || !_gameController || _disposed) return;
    _loadObjectsController->Update();
    _networkController->Update();
    _gameController->Update();
}

void MainApp::OnDestroy()
{
    if (!IsInstance()) return;
    DisposeControllers();
}

void MainApp::DisposeControllers()
{
    if (_disposed || !_gameController) return;
    // Set before the calls so that a second request, such as OnDestroy after a ForceDispose, does
    // nothing. The controllers are disposed but not freed, because a ForceDispose arrives from
    // inside the network controller's own event.
    _disposed = true;
    _loadObjectsController->Dispose();
    _gameController->Dispose();
    _networkController->Dispose();
}

void RegisterPaylineGame(Engine::ComponentRegistry& registry, const PaylineDef& def)
{
    // The definition is captured by value, so the factory does not depend on the caller's object
    // staying alive.
    registry.Register(def.identity.mainAppTypeName, [def] { return std::make_unique<MainApp>(def); });
    RegisterPaylineViewComponents(registry);
}

} // namespace Tarvolim::Slots
