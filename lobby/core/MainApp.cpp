#include "lobby/core/MainApp.h"

#include "lobby/core/Constants.h"
#include "lobby/core/DataReset.h"
#include "lobby/core/games/GamesManager.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IPlayerManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/templates/ComponentRegistry.h"

#include <exception>
#include <filesystem>
#include <functional>

namespace Tarvolim::Ondrith {

MainApp* MainApp::_instance = nullptr;

namespace {

// The registry's errors reach the frame callback; they are logged and the next frame runs
// every service again.
template <class F>
void Guarded(const char* stage, F&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        Engine::Log::Error("MainApp {}: {}", stage, e.what());
    }
}

// The environment's gameLoadingFailed: the live entry object's bridge host first, then the
// function the environment held before.
struct ForwardToGameHost {
    std::function<void(bool)> previous;
    void operator()(bool sendGameAction) const
    {
        if (LobbyGameHost* host = MainApp::GameHost()) host->GameLoadingFailed(sendGameAction);
        if (previous) previous(sendGameAction);
    }
};

} // namespace

void MainApp::Awake()
{
    if (_instance) {
        // A second entry object never runs.
        Engine::Destroy(GetSceneObject());
        return;
    }
    _instance = this;

    LobbyEnvironment* environment = GetModule<LobbyEnvironment>();
    if (!environment) {
        Engine::Log::Warning("MainApp: no lobby environment; nothing is stored");
        environment = &_fallbackEnvironment;
    }
    _context = LobbyContext{GetModule<Engine::Runtime>(), &GetSceneObject(), environment};

    if (environment->loadTextResource) {
        _appVersion = environment->loadTextResource("appVersion").value_or("");
    } else if (_context.engine) {
        const Engine::TextAsset* version = _context.engine->GetResources().LoadText("appVersion");
        _appVersion = version ? std::string(version->Text()) : std::string();
    }
    if (!environment->preferences) {
        return;
    }
    IPreferences& preferences = *environment->preferences;
    const std::string stored = preferences.GetString(Constants::APP_VERSION_KEY);
    if (const std::string failure = preferences.ReadFailure(); !failure.empty()) {
        // The stored version is unknown, which is not a new build: the downloaded games and
        // the local files stay.
        Engine::Log::Error("MainApp: the preferences could not be read ({}); the stored data is kept, not reset",
                           failure);
    } else if (stored.empty() && HoldsStoredData()) {
        // A version that is missing beside what an earlier run stored was lost, not never
        // written: only a version that reads and differs makes a new build.
        Engine::Log::Error("MainApp: the stored version is missing though the preferences or the persistent data "
                           "hold what an earlier run stored; the stored data is kept, not reset");
    } else if (stored != _appVersion) {
        ResetStoredData();
    }
    preferences.SetString(Constants::APP_VERSION_KEY, _appVersion);
    preferences.Save();
}

bool MainApp::HoldsStoredData() const
{
    const LobbyEnvironment& environment = *_context.environment;
    if (!environment.preferences->IsEmpty()) return true;
    if (environment.persistentDataPath.empty()) return false;
    std::error_code error;
    const std::filesystem::directory_iterator first(environment.persistentDataPath, error);
    return !error && first != std::filesystem::directory_iterator();
}

void MainApp::ResetStoredData()
{
    LobbyEnvironment& environment = *_context.environment;
    if (!environment.persistentDataPath.empty()) {
        DeleteDirectoryContents(environment.persistentDataPath);
    }
    if (environment.clearBundleCache) {
        environment.clearBundleCache();
    }
    environment.preferences->DeleteAll();
}

void MainApp::Start()
{
    if (_instance != this) {
        return;
    }
    // Services copy the function when they are built: it looks the host up when it is called,
    // so it outlives this object harmlessly and is wrapped only once.
    LobbyEnvironment& environment = *_context.environment;
    if (!environment.gameLoadingFailed.target<ForwardToGameHost>()) {
        environment.gameLoadingFailed = ForwardToGameHost{std::move(environment.gameLoadingFailed)};
    }
    Guarded("start", [this] {
        GameClient& client = GameClient::Create(_context);
        client.InitServices();
        InstallGameHost();
        GameClient::Get<IAppStateManager>().ChangeAppState(AppState::LOG_IN);
        if (auto* platform = GetModule<Engine::Platform>()) {
            platform->GetScreen().SetSleepTimeout(Engine::SLEEP_TIMEOUT_NEVER);
        }
    });
}

void MainApp::InstallGameHost()
{
    auto* games = dynamic_cast<GamesManager*>(&GameClient::Get<IGamesManager>());
    _gameHost = games ? games->GameHost() : nullptr;
    if (_gameHost) {
        Common::GameHolderTool::InstallHost(_gameHost);
    } else {
        Engine::Log::Info("MainApp: the games service has no bridge host; games cannot be started");
    }
}

void MainApp::Update()
{
    if (_instance != this || !GameClient::HasInstance()) {
        return;
    }
    Guarded("update", [] { GameClient::Instance().Update(); });
}

void MainApp::SetTimeScale(float scale)
{
    if (auto* time = GetModule<Engine::Time>()) {
        time->SetTimeScale(scale);
    }
}

void MainApp::ReportOnlineStatus(bool online)
{
    if (!GameClient::HasInstance()) {
        return;
    }
    Guarded("online status", [online] {
        IPlayerManager& player = GameClient::Get<IPlayerManager>();
        if (player.IsPlayerLoggined()) {
            player.SetOnlineStatus(online);
        }
    });
}

void MainApp::OnApplicationFocus(bool hasFocus)
{
    if (_instance != this) {
        return;
    }
    SetTimeScale(hasFocus ? 1.0f : 0.0f);
    ReportOnlineStatus(hasFocus);
}

void MainApp::OnApplicationPause(bool paused)
{
    if (_instance != this) {
        return;
    }
    SetTimeScale(paused ? 0.0f : 1.0f);
    ReportOnlineStatus(!paused);
}

void MainApp::OnDestroy()
{
    if (_instance != this) {
        return;
    }
    ReportOnlineStatus(false);
    if (_gameHost && Common::GameHolderTool::Host() == _gameHost) Common::GameHolderTool::InstallHost(nullptr);
    _gameHost = nullptr;
    if (GameClient::HasInstance()) {
        Guarded("destroy", [] { GameClient::DisposeInstance(); });
    }
    _instance = nullptr;
}

void RegisterLobbyCoreComponents(Engine::ComponentRegistry& registry)
{
    registry.Register<MainApp>(MainApp::TYPE_NAME);
}

} // namespace Tarvolim::Ondrith
