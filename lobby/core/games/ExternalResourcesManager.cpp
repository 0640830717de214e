/*
 * Connects the lobby to game content: it asks for the games list, hands main-bundle downloads to a
 * BundleDownloader and creates size probes for data bundles. The constructor only keeps what the
 * context offers, while Init looks up the network and player services and builds the downloader.
 * Requests made without the part they need are answered with an error, or a size of 0, when a
 * callback was given.
 */
#include "lobby/core/games/ExternalResourcesManager.h"

#include "lobby/core/Constants.h"
#include "lobby/core/LobbyContext.h"
#include "lobby/core/games/BundleDownloader.h"
#include "lobby/core/games/DataBundleProbe.h"
#include "lobby/core/games/GamesListRequest.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace Tarvolim::Ondrith {

// A context without an environment or engine is accepted: the path stays empty and _net stays
// null, and later calls test for both.
ExternalResourcesManager::ExternalResourcesManager(const LobbyContext& context)
    : _persistentDataPath(context.environment ? context.environment->persistentDataPath : std::string()),
      _net(context.engine ? &context.engine->Net() : nullptr), _server(context.server)
{
}

// Defined where BundleDownloader.h is included, because the unique_ptr member needs the complete
// type to delete it.
ExternalResourcesManager::~ExternalResourcesManager() = default;

void ExternalResourcesManager::Init()
{
    _network = &GameClient::Get<INetworkManager>();
    _player = &GameClient::Get<IPlayerManager>();
    // Cleared first, so that an Init without a data directory leaves no downloader from an earlier
    // one.
    _downloader.reset();
    if (_persistentDataPath.empty()) {
        Engine::Log::Warning("No persistent data directory: game bundles cannot be stored");
        return;
    }
    _downloader = std::make_unique<BundleDownloader>(*_network, Constants::PATH_TO_GAMES_DIRECTORY(_persistentDataPath));
}

void ExternalResourcesManager::DownloadGamesListAsync(std::function<void(float)>, GamesListResult result)
{
    if (!_network || !_player) {
        Engine::Log::Error("Games list requested before the resources service started");
        if (result) result(RequestResult::ERROR, {});
        return;
    }
    Ondrith::DownloadGamesListAsync(*_network, _player->Token(), std::move(result));
}

void ExternalResourcesManager::DownloadGame(const MiniGameInfo& gameInfo, std::vector<std::string> previousDirectories,
                                            std::function<void(float)> progress, DownloadResult result)
{
    if (!_downloader) {
        Engine::Log::Error("Main bundle of {} not downloaded: no games directory", gameInfo.gameName);
        if (result) result(RequestResult::ERROR, std::nullopt);
        return;
    }
    _downloader->DownloadGame(gameInfo, std::move(previousDirectories), std::move(progress), std::move(result));
}

// The answer comes before this returns. GamesManager::PlayGame relies on that, as it reads the
// outcome right after the call.
void ExternalResourcesManager::CheckUpdateForGame(const MiniGameInfo&, UpdateCheckResult result)
{
    if (result) result(RequestResult::SUCCESS, false, std::nullopt);
}

std::unique_ptr<DataBundleSizeProbe> ExternalResourcesManager::ProbeFileSize(const std::string& uniqueCode,
                                                                             std::function<void(std::int64_t)> answered)
{
    // The 0 is delivered inside the call, before the caller has the null probe in hand.
    if (!_net || !_server) {
        if (answered) answered(0);
        return nullptr;
    }
    return std::make_unique<DataBundleSizeProbe>(*_net, _server->GetServerRoot(), uniqueCode, std::move(answered));
}

} // namespace Tarvolim::Ondrith
