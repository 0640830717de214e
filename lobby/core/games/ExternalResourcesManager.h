#pragma once

#include "lobby/core/services/IExternalResourcesManager.h"
#include "lobby/core/services/IService.h"

#include "engine/net/Fwd.h"

#include <memory>
#include <string>

namespace Tarvolim::Ondrith {

class INetworkManager;
class IPlayerManager;
class ServerConfiguration;
struct LobbyContext;

// The registry's games-resources service: the games-list request with the player's token,
// the main-bundle downloader over the games directory (persistent data + "/Games/Bundles/")
// and the data-bundle size probe. Without a persistent data directory nothing is stored.
class ExternalResourcesManager final : public IService, public IExternalResourcesManager {
public:
    explicit ExternalResourcesManager(const LobbyContext& context);
    ~ExternalResourcesManager() override;

    void Init() override;
    void Update() override {}
    void Dispose() override {}

    void DownloadGamesListAsync(std::function<void(float)> progress, GamesListResult result) override;
    void DownloadGame(const MiniGameInfo& gameInfo, std::vector<std::string> previousDirectories,
                      std::function<void(float)> progress, DownloadResult result) override;
    // A bundle on the device is never replaced: always SUCCESS without an update.
    void CheckUpdateForGame(const MiniGameInfo& gameInfo, UpdateCheckResult result) override;
    std::unique_ptr<DataBundleSizeProbe> ProbeFileSize(const std::string& uniqueCode,
                                                       std::function<void(std::int64_t)> answered) override;
    BundleDownloader* Downloader() override { return _downloader.get(); }

private:
    std::string _persistentDataPath;
    Engine::NetManager* _net = nullptr;
    const ServerConfiguration* _server = nullptr;
    INetworkManager* _network = nullptr;
    IPlayerManager* _player = nullptr;
    std::unique_ptr<BundleDownloader> _downloader;
};

} // namespace Tarvolim::Ondrith
