/*
 * Builds, drives and ends the fish game's service registry, held in one static pointer. Services
 * are constructed first and initialised in a separate pass, so an Init may look up a service
 * registered later, as GameplayManager does with LoadObjectsManager.
 */
#include "games/fish/shell/app/GameClient.h"

#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/UIManager.h"
#include "games/fish/shell/helpers/InternalTools.h"

namespace Quastrodel::Tuzmerel {

namespace {
std::unique_ptr<GameClient>& Live()
{
    static std::unique_ptr<GameClient> instance;
    return instance;
}
} // namespace

void ServiceLocatorBase::InitServices()
{
    for (auto& entry : _services) entry.second->Init();
}

void ServiceLocatorBase::Update()
{
    for (auto& entry : _services) entry.second->Update();
}

void ServiceLocatorBase::Dispose()
{
    // Two passes: while one service is disposed, the others still exist and can be looked up.
    for (auto& entry : _services) entry.second->Dispose();
    _services.clear();
}

GameClient::GameClient(const ServiceContext& context) : _context(context)
{
    if (context.engine) _tweens = std::make_unique<Helpers::GameTweenGroup>(*context.engine);
    // The order of these calls is also the order of Init, Update and Dispose.
    AddService(std::make_unique<DataManager>());
    AddService(std::make_unique<SoundManager>(context));
    AddService(std::make_unique<InputManager>(context));
    AddService(std::make_unique<AppStateManager>());
    AddService(std::make_unique<LocalizationManager>());
    AddService(std::make_unique<NetworkManager>(context));
    AddService(std::make_unique<GameplayManager>(context));
    AddService(std::make_unique<UIManager>(context));
    AddService(std::make_unique<LoadObjectsManager>(context));
}

GameClient::~GameClient() = default;

GameClient& GameClient::Instance()
{
    if (!Live()) throw std::logic_error("GameClient: no registry while the fish game is not running");
    return *Live();
}

GameClient& GameClient::Create(const ServiceContext& context)
{
    // The pointer is set only once the constructor returns, so on first creation a service's
    // constructor cannot reach the registry through Instance.
    Live() = std::make_unique<GameClient>(context);
    return *Live();
}

bool GameClient::Exists() { return Live() != nullptr; }

// Ends with the object destroying itself when the local pointer goes out of scope, so references
// from Instance or Create are dead once this returns.
void GameClient::Dispose()
{
    ServiceLocatorBase::Dispose();
    _tweens.reset();
    // The registry is forgotten last; nothing of it is touched after this line.
    std::unique_ptr<GameClient> self = std::move(Live());
}

} // namespace Quastrodel::Tuzmerel
