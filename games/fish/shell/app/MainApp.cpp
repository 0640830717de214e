/*
 * Runs the fish game's application object through its scene life: Awake claims the shared LiveSlot
 * or destroys the duplicate, Start builds the services, Update drives them and OnDestroy disposes
 * them. A copy that lost the claim gets past none of these steps, because the later ones first ask
 * IsInstance. _servicesBuilt keeps Update and OnDestroy away from the registry until Start has
 * finished building it.
 */
#include "games/fish/shell/app/MainApp.h"

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/FPSDisplay.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

namespace Quastrodel::Tuzmerel {

MainApp::MainApp(std::shared_ptr<const FishGame> game, std::shared_ptr<LiveSlot> live)
    : _game(std::move(game)), _live(std::move(live))
{}

// Only the game and the slot are carried over. The event handle, the absence state and
// _servicesBuilt start at their defaults, so a copy cannot unsubscribe its source's handler.
MainApp::MainApp(const MainApp& other) : Engine::ComponentBase<MainApp>(other), _game(other._game), _live(other._live)
{}

MainApp::~MainApp()
{
    // OnDestroy empties the handle after unsubscribing, so this acts only if that did not happen.
    // The handler captures this and must not outlive it.
    if (_ondrithHandle.Valid()) OndrithConnectionTool::UnsubscribeFromOndrithEvent(_ondrithHandle);
}

MainApp* MainApp::Instance(const Engine::SceneManager& scenes)
{
    for (MainApp* app : scenes.FindObjectsOfType<MainApp>(true)) {
        if (app->IsInstance()) return app;
    }
    return nullptr;
}

void MainApp::Awake()
{
    // An expired life token frees the slot even if app still holds an old address, which is
    // compared but not dereferenced.
    if (_live->app != this && !_live->life.expired()) {
        Engine::Destroy(GetSceneObject());
        return;
    }
    *_live = LiveSlot{this, Life()};
    _ondrithHandle = OndrithConnectionTool::SubscribeOnOndrithEvent([this](OndrithConnectionTool::EventType type) {
        if (type == OndrithConnectionTool::EventType::ForceDispose) Engine::Destroy(GetSceneObject());
    });
}

void MainApp::Start()
{
    if (!IsInstance()) return;
    auto* engine = GetModule<Engine::Runtime>();
    if (!engine) {
        Engine::Log::Error("Quastrodel.Tuzmerel.MainApp: no engine; the game stays on its loading page");
        return;
    }
    GameClient::Create(ServiceContext{engine, &GetSceneObject(), _game.get()}).InitServices();
    _servicesBuilt = true;
}

void MainApp::Update()
{
    if (!IsInstance() || !_servicesBuilt || !GameClient::Exists()) return;
    GameClient::Instance().Update();
    Gameplay::Test::TestHelper::Instance().Update();
}

void MainApp::CheckForAFK(bool status)
{
    if (!IsInstance()) return;
    auto* engine = GetModule<Engine::Runtime>();
    if (!engine) return;
    const std::int64_t now = engine->WallClock().NowUnixMilliseconds();
    if (status) {
        _afkStatus = true;
        _afkBeganAt = now;
        return;
    }
    // Leaving at 10,000 ms and returning at 11,999 ms gives 1.999 s and play goes on; returning at
    // 12,000 ms gives 2.0 s and loads the lobby.
    if (_afkStatus && static_cast<double>(now - _afkBeganAt) / 1000.0 >= AFK_SECONDS) {
        _afkStatus = false;
        OndrithConnectionTool::LoadLobby();
    }
}

void MainApp::OnDestroy()
{
    if (!IsInstance()) return;
    if (_ondrithHandle.Valid()) {
        OndrithConnectionTool::UnsubscribeFromOndrithEvent(_ondrithHandle);
        _ondrithHandle = {};
    }
    if (_servicesBuilt && GameClient::Exists()) GameClient::Instance().Dispose();
    _servicesBuilt = false;
}

void RegisterFishGame(Engine::ComponentRegistry& registry, FishGame game)
{
    // Copied out first, because the next statement moves game away.
    const std::string typeName = game.mainAppTypeName;
    auto shared = std::make_shared<const FishGame>(std::move(game));
    auto live = std::make_shared<MainApp::LiveSlot>();
    registry.Register(typeName, [shared, live] { return std::make_unique<MainApp>(shared, live); });
    Helpers::RegisterRenderHelpers(registry);
    registry.Register<FPSDisplay>(FPSDisplay::TYPE_NAME);
}

} // namespace Quastrodel::Tuzmerel
