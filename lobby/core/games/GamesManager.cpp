/*
 * Runs the games side of the lobby: it fetches and filters the games list, tracks the bundles on
 * the device and takes one game at a time from a tap to a loaded scene. PlayGame downloads a
 * missing bundle, StartGame opens it and asks for the data-bundle size, and LoadCurrentGame passes
 * the bundle to the host once the size is answered. EndOfGame clears that state and advances
 * _launch, the number by which late callbacks recognise that their launch is over. Init has to run
 * first, since it fills the supported ids and the games on the device.
 */
#include "lobby/core/games/GamesManager.h"

#include "lobby/core/games/BundleDownloader.h"
#include "lobby/core/games/DataBundleProbe.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IExternalResourcesManager.h"
#include "lobby/core/services/ILoadObjectsManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/core/services/IUIManager.h"

#include "bridge/OutsideValues.h"

#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"

#include <cmath>
#include <filesystem>

namespace Tarvolim::Ondrith {

// With services given directly there is no context, so Init uses them as they are and resolves
// nothing.
GamesManager::GamesManager(GamesManagerServices services) : _s(std::move(services)) {}

GamesManager::GamesManager(const LobbyContext& context) : _context(context) {}

GamesManager::~GamesManager() { Dispose(); }

// Can run more than once, as the destructor calls it again. Only a host this manager owns is taken
// out of the bridge; one installed by somebody else stays.
void GamesManager::Dispose()
{
    DropPendingStart();
    // The bridge never keeps a host that is gone.
    if (_ownedHost && Common::GameHolderTool::Host() == _ownedHost.get()) Common::GameHolderTool::InstallHost(nullptr);
}

// Fills _s from the registry. The stored callbacks hold references to the resources and objects
// services, so those have to outlive this manager's use of them.
void GamesManager::ResolveServices()
{
    const LobbyContext& c = *_context;
    IExternalResourcesManager& resources = GameClient::Get<IExternalResourcesManager>();
    ILoadObjectsManager& objects = GameClient::Get<ILoadObjectsManager>();
    _s.engine = c.engine;
    _s.appState = &GameClient::Get<IAppStateManager>();
    _s.player = &GameClient::Get<IPlayerManager>();
    _s.ui = &GameClient::Get<IUIManager>();
    // Taken once, so the resources service has to be initialised before this runs. Its downloader
    // is null until then, and also without a data directory.
    _s.downloader = resources.Downloader();
    _s.downloadGamesList = [&resources](auto result) { resources.DownloadGamesListAsync(nullptr, std::move(result)); };
    _s.probeFileSize = [&resources](const std::string& code, std::function<void(std::int64_t)> answered) {
        return resources.ProbeFileSize(code, std::move(answered));
    };
    _s.checkUpdateForGame = [&resources](const MiniGameInfo& info, std::function<void(RequestResult, bool)> result) {
        resources.CheckUpdateForGame(info, [result](RequestResult r, bool update, const auto&) { result(r, update); });
    };
    _s.serverRoute22 = [server = c.server] { return server->ServerRoute22(); };
    _s.loadIcon = [&objects](const std::string& path) -> std::shared_ptr<const Engine::Sprite> {
        const auto* sprite = objects.GetObjectByPath<Engine::SpriteAsset>(path);
        return sprite ? sprite->GetSprite() : nullptr;
    };
    std::optional<std::string> supported;
    // The environment's own text goes first, and the packaged asset is looked up only when that
    // yields nothing. With neither, "[]" parses to no lists and every game is filtered out.
    if (c.environment && c.environment->loadTextResource) supported = c.environment->loadTextResource("supportedGames");
    if (!supported) {
        const auto* text = objects.GetObjectByPath<Engine::TextAsset>("supportedGames");
        if (text) supported = std::string(text->Text());
    }
    if (!supported) Engine::Log::Error("No \"supportedGames\" resource: no game is offered");
    _s.supportedGamesText = supported.value_or("[]");
    // Without an engine no host is made here.
    if (!c.engine) return;
    _ownedHost = std::make_unique<LobbyGameHost>(
        LobbyGameHostServices{c.engine, _s.appState, this, &GameClient::Get<INetworkManager>(),
                              &GameClient::Get<ISoundManager>(), _s.ui, _s.player, c.server});
    _s.host = _ownedHost.get();
}

void GamesManager::Init()
{
    if (_context) ResolveServices();
    _gamesList.clear();
    // Parsed after ResolveServices, which supplies the text, and before the refresh, which selects
    // from the parsed lists.
    _supportedGamesData = ParseSupportedGames(_s.supportedGamesText);
    RefreshSupportedGamesData();
    _gamesOnDevice = _s.downloader ? ReadGamesOnDevice(_s.downloader->GamesDirectory()) : std::vector<Game>{};
}

// The route is asked anew on each call, so a change of server between two list requests selects
// the other set of ids.
void GamesManager::RefreshSupportedGamesData()
{
    _supportedGames = SelectSupportedGames(_supportedGamesData, _s.serverRoute22 && _s.serverRoute22());
}

// Starts a new allowance of repeats; AskGamesListAgain spends it.
void GamesManager::InitializeGamesList()
{
    _gamesListAsksAgain = 0;
    RequestGamesList();
}

bool GamesManager::CanAskGamesListAgain() const
{
    // Without a player service the sign-in is not tested and only the count limits the repeats.
    return (!_s.player || _s.player->IsPlayerLoggined()) && _gamesListAsksAgain < GAMES_LIST_ASKS_AGAIN;
}

bool GamesManager::AskGamesListAgain()
{
    // Tested apart from CanAskGamesListAgain so that a signed-out player gets a plain false, and
    // the warning below is left for a used-up allowance.
    if (_s.player && !_s.player->IsPlayerLoggined()) return false;
    if (!CanAskGamesListAgain()) {
        // The first request from InitializeGamesList is not counted as a repeat, hence the + 1.
        Engine::Log::Warning("Games list: not asked again, it failed {} times since the sign-in",
                             GAMES_LIST_ASKS_AGAIN + 1);
        return false;
    }
    ++_gamesListAsksAgain;
    RequestGamesList();
    return true;
}

// Empties the list before asking, so games from an earlier answer are not shown meanwhile. The
// update event is raised on failure too, so listeners are not left waiting.
void GamesManager::RequestGamesList()
{
    RefreshSupportedGamesData();
    _gamesList.clear();
    if (!_s.downloadGamesList) {
        _onGameListUpdate.Raise();
        return;
    }
    _gamesListFailed = false;
    _s.downloadGamesList([this](RequestResult result, const std::vector<DBMiniGame>& entries) {
        // Set before the event is raised, so a listener that finds an empty list can tell a
        // failure from an answer without suitable games.
        _gamesListFailed = result != RequestResult::SUCCESS;
        if (result == RequestResult::SUCCESS) {
            for (MiniGameData& game : BuildGamesList(entries, _supportedGames)) {
                LoadIcon(game.miniGameInfo);
                _gamesList.push_back(std::move(game.miniGameInfo));
            }
        }
        _onGameListUpdate.Raise();
    });
}

// Falls back to the unknown-game icon when the game has none of its own. The loaded flag is set in
// either case, so it says that loading is over and not that a logo exists.
void GamesManager::LoadIcon(MiniGameInfo& info) const
{
    if (_s.loadIcon) {
        info.gameLogo = _s.loadIcon(info.gameIconURL);
        if (!info.gameLogo) info.gameLogo = _s.loadIcon(UNKNOWN_GAME_ICON);
    }
    info.isIconLoaded = true;
}

// The pointer leads into _gamesOnDevice and is valid only until that vector changes, as
// AddGameOnDevice and DropGameOnDevice do.
const Game* GamesManager::GetGameOnDevice(const std::string& gameID) const
{
    for (const Game& game : _gamesOnDevice) {
        if (game.id == gameID) return &game;
    }
    return nullptr;
}

// Leaves one entry for the id. `game` must not refer to an element of the vector, because the old
// entry is erased before the copy is made.
void GamesManager::AddGameOnDevice(const Game& game)
{
    std::erase_if(_gamesOnDevice, [&](const Game& g) { return g.id == game.id; });
    _gamesOnDevice.push_back(game);
}

// The flag set here makes further taps do nothing until the launch fails or EndOfGame clears it,
// so two launches cannot overlap.
void GamesManager::PlayGame(const MiniGameInfo& info)
{
    if (_isPlayingGame) return;
    _isPlayingGame = true;
    if (IsGameOnDevice(info.gameID)) {
        // The check answers inside the call; a later answer is not waited for.
        auto update = std::make_shared<bool>(false);
        if (_s.checkUpdateForGame) {
            // The flag is shared rather than a local captured by reference, so an answer that
            // arrives after this method has returned still writes to live memory.
            _s.checkUpdateForGame(info, [update](RequestResult result, bool available) {
                *update = result == RequestResult::SUCCESS && available;
            });
        }
        if (!*update) {
            StartGame(info.gameID);
            return;
        }
    }
    if (!_s.downloader) {
        // Cleared again, otherwise later taps would be ignored although nothing was started.
        _isPlayingGame = false;
        return;
    }
    _onLoadingState.Raise(true);
    std::vector<std::string> previous;
    // Collects the folders of the copies held now, so the store step can remove them. For a game
    // not on the device this stays empty.
    for (const Game& game : _gamesOnDevice) {
        if (game.id == info.gameID) previous.push_back(game.pathToGameDirectory);
    }
    // Both are copied for the callback: `info` is a reference that may be gone when the download
    // ends, and `launch` is compared with _launch then.
    const std::string id = info.gameID;
    const std::uint64_t launch = _launch;
    _s.downloader->DownloadGame(info, std::move(previous), nullptr,
                                [this, id, launch](RequestResult result, const std::optional<Game>& stored) {
                                    _onLoadingState.Raise(false);
                                    // Recorded before the launch is compared, so a bundle whose
                                    // launch was cancelled is found by the next PlayGame.
                                    if (result == RequestResult::SUCCESS && stored) AddGameOnDevice(*stored);
                                    if (launch != _launch) {
                                        // Cancelled (or another game started) meanwhile: the bundle
                                        // is kept, nothing starts.
                                        Engine::Log::Info("Game {} was downloaded after its launch ended; not started", id);
                                        return;
                                    }
                                    if (result == RequestResult::SUCCESS && stored) {
                                        StartGame(id);
                                    } else {
                                        // The player learns why in place of a loading popup
                                        // that would wait for nothing.
                                        _isPlayingGame = false;
                                        TellGameNotStarted();
                                    }
                                });
}

// Works on copies of the list entry and the stored game, so a refreshed list or a dropped bundle
// does not change the running game. _current stays empty when the id is not in the list, and the
// steps that depend on its category are then skipped.
void GamesManager::StartGame(const std::string& id)
{
    _isGameStarted = true;
    if (_s.player) _s.player->UpdateJackpotStatus(true);
    _current.reset();
    for (const MiniGameInfo& info : _gamesList) {
        if (info.gameID == id) {
            _current = MiniGameData{info};
            break;
        }
    }
    const Game* onDevice = GetGameOnDevice(id);
    _currentGame = onDevice ? std::optional<Game>(*onDevice) : std::nullopt;
    if (!_currentGame) {
        Engine::Log::Error("Game {} is not on the device; nothing is loaded", id);
        EndOfGame();
        TellGameNotStarted();
        return;
    }
    // The id is logged before EndOfGame, which resets _currentGame.
    if (!_s.engine || !_s.host) {
        Engine::Log::Error("No engine or bridge host: game {} cannot be started", _currentGame->id);
        EndOfGame();
        if (_s.ui) _s.ui->HidePopup<LoadingPopup>();
        return;
    }
    std::unique_ptr<Engine::AssetBundle> bundle = OpenCurrentBundle();
    // OpenCurrentBundle has already reported the failure, so there is nothing left to do.
    if (!bundle) return;
    // The size the loading popup shows comes from a probe of the data bundle that runs off the
    // frame thread (frames and the loading popup go on meanwhile); the game's scene loads once it
    // has answered, or ended at its time limit.
    _pendingBundle = std::move(bundle);
    const std::string code = _current ? _current->miniGameInfo.unique_code : std::string();
    const std::uint64_t launch = _launch;
    auto answered = [this, launch, code](std::int64_t bytes) {
        // An answer for a launch that has ended must not load whatever bundle is pending now.
        if (launch != _launch) return;
        // Megabytes with 2 decimals, a half to the even neighbour, up to the most the popup's line
        // holds; a size past it is shown as none, as after a failed probe.
        _currentDownloadableFileSize = std::nearbyint(static_cast<double>(bytes) / 1024.0 / 1024.0 * 100.0) / 100.0;
        // Written as a negated range so that anything not provably inside it, negative sizes
        // included, ends as 0.0.
        if (!(_currentDownloadableFileSize >= 0.0 && _currentDownloadableFileSize <= MAX_SHOWN_BUNDLE_MEGABYTES)) {
            Engine::Log::Warning("Data bundle of {} said to be {} bytes: its size is not shown", code, bytes);
            _currentDownloadableFileSize = 0.0;
        }
        LoadCurrentGame();
    };
    // _pendingBundle has to be set by now, since the probe may answer inside the call, as
    // ExternalResourcesManager does without a network or server. With no probe at all the game
    // loads at once with size 0.
    if (_s.probeFileSize) {
        _sizeProbe = _s.probeFileSize(code, std::move(answered));
    } else {
        answered(0);
    }
}

// Needs _currentGame, the engine and the host, which StartGame has checked. A bundle that does not
// open is dropped from the device, so the next PlayGame downloads it again, and null tells the
// caller to stop.
std::unique_ptr<Engine::AssetBundle> GamesManager::OpenCurrentBundle()
{
    const std::string id = _currentGame->id;
    auto bundle = Engine::AssetBundle::LoadFromFile(_currentGame->gameInfo.assetBundleFileName, _s.engine->Templates());
    if (!bundle) {
        Engine::Log::Error("Main bundle {} cannot be loaded: {}", _currentGame->gameInfo.assetBundleFileName,
                           bundle.ErrorMessage());
        DropGameOnDevice(id, bundle.ErrorMessage());
        _s.host->AbortGameLoad();
        _s.host->TellGameNotStarted(Common::GameLoadFailure::GameData);
        return nullptr;
    }
    // The handler stays with the bundle, which may outlast this manager. Once _alive is gone the
    // lock fails and the captured `this` is not touched.
    std::weak_ptr<bool> alive = _alive;
    bundle.Value()->SetDamageHandler([this, alive, id](const std::string& error) {
        if (alive.lock()) DropGameOnDevice(id, error);
    });
    return std::move(bundle.Value());
}

void GamesManager::LoadCurrentGame()
{
    // Moving the bundle out leaves nothing pending, so a later DropPendingStart does not unload
    // what the host has received, and a second call returns at once.
    std::unique_ptr<Engine::AssetBundle> bundle = std::move(_pendingBundle);
    if (!bundle || !_s.host) return;
    if (!_s.host->LoadGameFromBundle(std::move(bundle))) {
        _s.host->AbortGameLoad();
        _s.host->TellGameNotStarted(Common::GameLoadFailure::GameData);
        return;
    }
    // Of the categories only FISH switches the app state at this point.
    if (_current && _current->miniGameInfo.category == GameCategory::FISH) _s.appState->ChangeAppState(AppState::GAME);
}

// Does nothing when no start is pending, so EndOfGame and Dispose can call it at any stage of a
// launch.
void GamesManager::DropPendingStart()
{
    _sizeProbe.reset();
    if (_pendingBundle) {
        _pendingBundle->Unload(true);
        _pendingBundle.reset();
    }
}

// Hides the loading popup first, so the message does not share the screen with it.
void GamesManager::TellGameNotStarted()
{
    if (_s.ui) _s.ui->HidePopup<LoadingPopup>();
    if (_s.host) _s.host->TellGameNotStarted(Common::GameLoadFailure::GameData);
}

// Forgets the game first and deletes its folder after. An id that is already gone is ignored, so
// repeated damage reports for one bundle act once.
void GamesManager::DropGameOnDevice(const std::string& id, const std::string& why)
{
    const Game* game = GetGameOnDevice(id);
    if (!game) return;
    Engine::Log::Warning("Main bundle of game {} is unusable ({}); it is downloaded again at its next opening", id,
                         why);
    // Copied because `game` points into the vector that the next step changes.
    const std::string folder = game->pathToGameDirectory;
    std::erase_if(_gamesOnDevice, [&](const Game& g) { return g.id == id; });
    // The delete is recursive, so it runs only for a folder strictly inside the games directory.
    // Otherwise the game is forgotten but its files stay.
    if (!_s.downloader || !IsInsideDirectory(_s.downloader->GamesDirectory(), folder)) return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (ec) Engine::Log::Error("Cannot delete {}: {}", folder, ec.message());
}

// Advances _launch before all else, so callbacks still under way find themselves outdated. The
// event comes last: listeners see the cleared state and can start another game from it.
void GamesManager::EndOfGame()
{
    ++_launch;
    DropPendingStart();
    _isPlayingGame = false;
    _isGameStarted = false;
    _current.reset();
    _currentGame.reset();
    _onGameEnded.Raise();
}

void GamesManager::ThrowGameLoadingProgressEvent(int progress)
{
    _onLoadingProgress.Raise(progress, _currentDownloadableFileSize);
}

// Applies to slots only. The wallet is refreshed whenever the times were read, even if the
// countdown itself is not shown.
void GamesManager::UpdateJackpot(const Common::OptionalPayload& payload)
{
    if (!_current || _current->miniGameInfo.category != GameCategory::SLOTS) return;
    const JackpotCountdown countdown = ReadJackpotCountdown(payload);
    if (countdown.timesRead && _s.player) _s.player->UpdateWalletData();
    if (countdown.popup) _s.ui->DrawPopup<JackpotPopup>(*countdown.popup, false);
}

// Separates two outcomes: timesRead asks for a wallet refresh, and popup carries what to draw.
// Both are unset for an empty payload or one with an unreadable element.
JackpotCountdown ReadJackpotCountdown(const Common::OptionalPayload& payload)
{
    if (!payload || payload->empty()) {
        Engine::Log::Warning("UpdateJackpot: empty payload ignored");
        return {};
    }
    // Tested before the numbers are read, as this form needs only its first element. The popup
    // gets zeros, and timesRead stays false, so the wallet is not refreshed.
    if ((*payload)[0].As<bool>()) return {false, Common::Payload{0.0, 0}};
    const auto activation = Common::ReadElement<std::int64_t>(payload, 0, "UpdateJackpot");
    const auto now = Common::ReadElement<std::int64_t>(payload, 1, "UpdateJackpot");
    const auto totalBet = Common::ReadElement<std::int32_t>(payload, 2, "UpdateJackpot");
    if (!activation || !now || !totalBet) return {};
    // The times come from the game's backend: a countdown out of range is not shown.
    const auto times =
        Common::ValueChecks().Instant("the activation time", *activation).Instant("the current time", *now).Outcome();
    if (!times) {
        Engine::Log::Error("UpdateJackpot: {}; no countdown shown", times.ErrorMessage());
        return {true, std::nullopt};
    }
    // The subtraction is done in double, where two distant 64-bit values cannot overflow. If the
    // activation lies 90 after the current time and the checks pass, the popup gets 90.0 and the
    // bet.
    const double seconds = static_cast<double>(*activation) - static_cast<double>(*now);
    // An activation time that has been reached leaves nothing to count down, but the wallet is
    // still refreshed.
    if (seconds <= 0) return {true, std::nullopt};
    if (const auto checked = Common::ValueChecks().Countdown("the countdown", seconds).Outcome(); !checked) {
        Engine::Log::Error("UpdateJackpot: {}; no countdown shown", checked.ErrorMessage());
        return {true, std::nullopt};
    }
    return {true, Common::Payload{seconds, *totalBet}};
}

} // namespace Tarvolim::Ondrith
