/*
 * Builds the keno game on its scene canvas, runs it and takes it apart again. InitGame fills one
 * services structure and creates the views from it; OnGameStarted then adds the play controller,
 * links it to the balance events and moves to the first page. Disposal undoes this in an order
 * that keeps callbacks away from objects already gone. The registration at the end supplies the
 * factories for the game and its backend client, both working from one shared description.
 */
#include "games/keno/framework/KenoGame.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/keno/framework/NetworkManager.h"
#include "games/keno/framework/SpineUIAnimationControl.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/MainApp.h"
#include "games/shell/NetworkController.h"
#include "games/shell/PlayerMoney.h"
#include "games/shell/SoundController.h"

#include <algorithm>
#include <cmath>

namespace Tarvolim::Keno {

using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

namespace {

constexpr const char* CANVAS = "CanvasKeno";

// Each clip name gets the game's sound folder in front, the same folder that KenoSound is given in
// InitGame.
std::vector<std::string> Roster(const KenoDef& def)
{
    std::vector<std::string> roster;
    for (const std::string& sound : def.soundRoster) roster.push_back(def.soundFolder + sound);
    return roster;
}

// Clamp with the lower bound winning when the bounds cross.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

float CanvasMatchForAspect(float a)
{
    float m = a > 2.0f ? 1.0f : 1.0f - Clamp(std::fabs(a / 1.3f * 0.64f), 0.0f, 1.0f);
    if (a > 1.8f) m = Clamp(m, 0.2f - ((2.0f - a) / 0.2f) * 0.2f + 0.8f, 1.0f);
    if (a > 1.6f) {
        m = Clamp(m, 0.5f + 0.3f - ((1.8f - a) / 0.2f) * 0.3f, 1.0f);
    } else {
        m = Clamp(m, 0.35f + 0.15f - ((1.6f - a) / 0.15f) * 0.15f, 1.0f);
    }
    return m;
}

KenoGame::KenoGame(const KenoGameDescription& description, Shell::PlayerController& player)
    : Shell::GameController(description.def.identity, player), _description(&description)
{
    // The description is referred to, not copied, so it has to outlive the game; the factory in
    // RegisterKenoGame holds it.
    _services.def = &description.def;
    _services.player = &player;
    _services.changeAppState = [this](AppState state) { ChangeAppState(state); };
    _services.exitToLobby = [this] { ExitToLobby(); };
}

// Called here while the members still exist; they are destroyed after this body.
KenoGame::~KenoGame() { Dispose(); }

GamePage* KenoGame::Page() const { return _ui ? _ui->GetPage<GamePage>() : nullptr; }

bool KenoGame::InitGame()
{
    const Controllers& c = GetControllers();
    if (!c.engine || !c.scenes || !c.loader) return false;
    Engine::SceneObject* canvas = c.scenes->FindObjectIncludingInactive(CANVAS);
    if (!canvas) {
        Engine::Log::Error("{}: the game scene has no {}; the game cannot be built", Identity().gameName, CANVAS);
        return false;
    }
    // The scaling follows the screen's shape once, when the game is built.
    if (auto* scaler = canvas->GetComponent<Engine::CanvasScaler>()) {
        const Engine::Screen& screen = c.engine->GetPlatform().GetScreen();
        // A height of zero would make the division below meaningless, so the scaler then keeps its
        // own setting.
        if (screen.Height() > 0) {
            const float match =
                CanvasMatchForAspect(static_cast<float>(screen.Width()) / static_cast<float>(screen.Height()));
            scaler->matchWidthOrHeight = std::min(match, 1.0f);
        }
    }
    _tweens = Shell::NewGameTweenGroup(*c.engine);
    _soundController = std::make_unique<Shell::SoundController>(*c.engine, Shell::SoundController::ClipsOf(*c.loader),
                                                                Roster(_description->def));
    _sound = std::make_unique<KenoSound>(*_soundController, _description->def.soundFolder);
    _ui = std::make_unique<UIManager>();
    _services.engine = c.engine;
    _services.scenes = c.scenes;
    _services.loader = c.loader;
    _services.network = c.network ? c.network->CurrentApiControllerAs<NetworkManager>() : nullptr;
    _services.sound = _sound.get();
    _services.ui = _ui.get();
    _services.canvas = &canvas->GetTransform();
    _services.tweens = _tweens.get();
    // Checked before the views are added, because views such as the wheel popup connect to the
    // network's events when they are bound.
    if (!_services.network) {
        Engine::Log::Error("{}: the backend client is not the keno one; the game cannot be built", Identity().gameName);
        return false;
    }
    if (_description->addViews) {
        _description->addViews(*_ui, _services);
    } else {
        AddKenoViews(*_ui, _services);
    }
    return _ui->InitViews();
}

void KenoGame::OnGameStarted()
{
    ChangeAppState(AppState::Main);
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded, Payload{});
    GamePage* page = Page();
    if (!page) return;
    _controller = std::make_unique<GamePlayController>(_services, *page);
    // The services learn of the controller before its Init runs. The two connections below use
    // _controller without a test, so they must not outlive it.
    _services.controller = _controller.get();
    _controller->Init();
    _refreshConnection = _services.network->OnBalancesRefreshedEvent.Connect(
        [this](double balance, double win) { _controller->UpdateMoney(balance, win); });
    _refreshFailedConnection =
        _services.network->OnBalancesRefreshFailedEvent.Connect([this] { _controller->OnBalancesRefreshFailed(); });
    page->OnGameStartedEventHandler(*_controller);
    // Without a start page the Main state shows nothing, and the game goes straight on to its
    // board.
    if (!_description->def.hasStartPage) ChangeAppState(AppState::Game);
}

void KenoGame::ChangeAppState(AppState stateTo)
{
    // Asking for the current state does nothing, so a page is not set again.
    if (stateTo == _appState) return;
    _appState = stateTo;
    if (!_ui) return;
    if (stateTo == AppState::Main) {
        if (_description->def.hasStartPage) _ui->SetPage<MainPage>();
    } else if (stateTo == AppState::Game) {
        _ui->SetPage<GamePage>();
    }
}

void KenoGame::UpdateGame()
{
    if (_soundController) _soundController->Update();
    if (_ui) _ui->Update();
}

void KenoGame::DisposeGame()
{
    // Running tweens stop first, so that none acts on an object taken down below. The balance
    // connections go before the controller their handlers use, and the views before the sound
    // controller that KenoSound plays through.
    if (_tweens) _tweens->Kill();
    _refreshConnection = {};
    _refreshFailedConnection = {};
    _services.controller = nullptr;
    _controller.reset();
    if (_ui) _ui->Dispose();
    _soundController.reset();
    // What the views started on their way out goes too.
    if (_tweens) _tweens->Kill();
}

void KenoGame::ExitToLobby()
{
    // The application object and every service go before the lobby hears of it.
    const Engine::SceneManager* scenes = GetControllers().scenes;
    if (Shell::MainApp* app = scenes ? Shell::MainApp::Instance(*scenes, Identity().mainAppTypeName) : nullptr) {
        app->Dispose();
    }
    // Sent even when no application object was found. No member is read after Dispose, so this
    // call does not depend on the game still existing.
    GameHolderTool::ThrowGameActionEvent(EventType::LoadLobby, Payload{});
}

void RegisterKenoGame(Engine::ComponentRegistry& registry, KenoGameDescription description)
{
    // Both factories hold this pointer, so the description lives as long as either of them and is
    // the same for the game and its backend client.
    auto shared = std::make_shared<const KenoGameDescription>(std::move(description));
    Shell::GameRegistration game;
    game.identity = shared->def.identity;
    game.makeGameController = [shared](Shell::PlayerController& player) {
        return std::make_unique<KenoGame>(*shared, player);
    };
    game.makeApiController = [shared](const Shell::BackendSetup& setup) {
        return std::make_unique<NetworkManager>(shared->def, setup.transport, setup.swap, setup.player);
    };
    // The name is read here, before the registration is moved away in the next call.
    RegisterKenoComponents(registry, game.identity.gameName);
    Shell::RegisterGame(registry, std::move(game));
}

} // namespace Tarvolim::Keno
