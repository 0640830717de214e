#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/games/GamesData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class INetworkManager;

// Downloads a game's main bundle and stores it under the games directory
// (persistent data + "/Games/Bundles/").
class BundleDownloader {
public:
    // The stored game on SUCCESS; nothing on ERROR.
    using Result = std::function<void(RequestResult, const std::optional<Game>&)>;

    // Deletes what an earlier run's downloads left unfinished.
    BundleDownloader(INetworkManager& network, std::string gamesDirectory)
        : _network(network), _gamesDirectory(std::move(gamesDirectory))
    {
        RemoveUnfinishedMainBundleDownloads(_gamesDirectory);
    }

    // Downloads `gameInfo.androidBundleFileURL` ("http://" upgraded when TLS is on). Only a
    // complete download is stored: it replaces the directories in `previousDirectories` (the
    // game's earlier copies). A failed download or a failed store writes and deletes nothing
    // the game had and answers ERROR.
    void DownloadGame(const MiniGameInfo& gameInfo, std::vector<std::string> previousDirectories,
                      std::function<void(float)> progress, Result result);

    const std::string& GamesDirectory() const { return _gamesDirectory; }

private:
    INetworkManager& _network;
    std::string _gamesDirectory;
};

// The bundle URL as requested: with TLS every "http://" becomes "https://" when the URL
// starts with "http://" (both in any case).
std::string BundleRequestUrl(std::string url, bool sslEnabled);

} // namespace Tarvolim::Ondrith
