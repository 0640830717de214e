#include "lobby/core/games/GamesManager.h"

#include "lobby/core/games/BundleDownloader.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/IUIManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"

#include <cmath>

namespace Tarvolim::Ondrith {

GamesManager::GamesManager(GamesManagerServices services) : _s(std::move(services)) {}

void GamesManager::Init()
{
    _gamesList.clear();
    _supportedGamesData = ParseSupportedGames(_s.supportedGamesText);
    RefreshSupportedGamesData();
    _gamesOnDevice = _s.downloader ? ReadGamesOnDevice(_s.downloader->GamesDirectory()) : std::vector<Game>{};
}

void GamesManager::RefreshSupportedGamesData()
{
    _supportedGames = SelectSupportedGames(_supportedGamesData, _s.serverRoute22 && _s.serverRoute22());
}

void GamesManager::InitializeGamesList()
{
    RefreshSupportedGamesData();
    _gamesList.clear();
    if (!_s.downloadGamesList) {
        _onGameListUpdate.Raise();
        return;
    }
    _s.downloadGamesList([this](RequestResult result, const std::vector<DBMiniGame>& entries) {
        if (result == RequestResult::SUCCESS) {
            for (MiniGameData& game : BuildGamesList(entries, _supportedGames)) _gamesList.push_back(std::move(game.miniGameInfo));
        }
        _onGameListUpdate.Raise();
    });
}

const Game* GamesManager::GetGameOnDevice(const std::string& gameID) const
{
    for (const Game& game : _gamesOnDevice) {
        if (game.id == gameID) return &game;
    }
    return nullptr;
}

void GamesManager::AddGameOnDevice(const Game& game)
{
    std::erase_if(_gamesOnDevice, [&](const Game& g) { return g.id == game.id; });
    _gamesOnDevice.push_back(game);
}

void GamesManager::PlayGame(const MiniGameInfo& info)
{
    if (_isPlayingGame) return;
    _isPlayingGame = true;
    // A game on the device is never updated: it starts at once.
    if (IsGameOnDevice(info.gameID)) {
        StartGame(info.gameID);
        return;
    }
    if (!_s.downloader) {
        _isPlayingGame = false;
        return;
    }
    _onLoadingState.Raise(true);
    std::vector<std::string> previous;
    for (const Game& game : _gamesOnDevice) {
        if (game.id == info.gameID) previous.push_back(game.pathToGameDirectory);
    }
    const std::string id = info.gameID;
    _s.downloader->DownloadGame(info, std::move(previous), nullptr,
                                [this, id](RequestResult result, const std::optional<Game>& stored) {
                                    _onLoadingState.Raise(false);
                                    if (result == RequestResult::SUCCESS && stored) {
                                        AddGameOnDevice(*stored);
                                        StartGame(id);
                                    } else {
                                        // The loading popup stays until the player cancels it.
                                        _isPlayingGame = false;
                                    }
                                });
}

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
        return;
    }
    const std::string code = _current ? _current->miniGameInfo.unique_code : std::string();
    if (StartCurrentGame()) {
        const double bytes = _s.getFileSize ? static_cast<double>(_s.getFileSize(code)) : 0.0;
        // Megabytes with 2 decimals, a half to the even neighbour.
        _currentDownloadableFileSize = std::nearbyint(bytes / 1024.0 / 1024.0 * 100.0) / 100.0;
    }
    if (_current && _current->miniGameInfo.category == GameCategory::FISH) _s.appState->ChangeAppState(AppState::GAME);
}

bool GamesManager::StartCurrentGame()
{
    auto bundle = Engine::AssetBundle::LoadFromFile(_currentGame->gameInfo.assetBundleFileName, _s.engine->Templates());
    if (bundle && _s.host->LoadGameFromBundle(std::move(bundle.Value()))) return true;
    if (!bundle) Engine::Log::Error("Main bundle {} cannot be loaded: {}", _currentGame->gameInfo.assetBundleFileName, bundle.ErrorMessage());
    _s.host->GameLoadingFailed(true);
    EndOfGame();
    _s.ui->HidePopup<LoadingPopup>();
    return false;
}

void GamesManager::EndOfGame()
{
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

void GamesManager::UpdateJackpot(const Common::OptionalPayload& payload)
{
    if (!_current || _current->miniGameInfo.category != GameCategory::SLOTS) return;
    if (!payload || payload->empty()) {
        Engine::Log::Warning("UpdateJackpot: empty payload ignored");
        return;
    }
    if ((*payload)[0].As<bool>()) {
        _s.ui->DrawPopup<JackpotPopup>(Common::Payload{0.0, 0}, false);
        return;
    }
    const auto activation = Common::ReadElement<std::int64_t>(payload, 0, "UpdateJackpot");
    const auto now = Common::ReadElement<std::int64_t>(payload, 1, "UpdateJackpot");
    const auto totalBet = Common::ReadElement<std::int32_t>(payload, 2, "UpdateJackpot");
    if (!activation || !now || !totalBet) return;
    const double seconds = static_cast<double>(*activation) - static_cast<double>(*now);
    if (_s.player) _s.player->UpdateWalletData();
    if (seconds > 0) _s.ui->DrawPopup<JackpotPopup>(Common::Payload{seconds, *totalBet}, false);
}

} // namespace Tarvolim::Ondrith
