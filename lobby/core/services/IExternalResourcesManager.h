#pragma once

#include "lobby/core/games/GamesData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class BundleDownloader;
class DataBundleSizeProbe;

// The games list from the cashier server, the games' main bundles and the size of a game's
// data bundle.
class IExternalResourcesManager {
public:
    using GamesListResult = std::function<void(RequestResult, const std::vector<DBMiniGame>&)>;
    // The stored game on SUCCESS; nothing on ERROR.
    using DownloadResult = std::function<void(RequestResult, const std::optional<Game>&)>;
    // Whether the server holds a newer main bundle, and its description.
    using UpdateCheckResult = std::function<void(RequestResult, bool updateAvailable, const std::optional<GameBundleInfo>&)>;

    virtual ~IExternalResourcesManager() = default;

    // GET "/games" with the login token; answers once. `progress` is never called.
    virtual void DownloadGamesListAsync(std::function<void(float)> progress, GamesListResult result) = 0;
    // Downloads and stores the game's main bundle, replacing `previousDirectories` (the
    // game's earlier copies); answers once. ERROR (nothing written) when there is no games
    // directory.
    virtual void DownloadGame(const MiniGameInfo& gameInfo, std::vector<std::string> previousDirectories,
                              std::function<void(float)> progress, DownloadResult result) = 0;
    // Answers inside the call.
    virtual void CheckUpdateForGame(const MiniGameInfo& gameInfo, UpdateCheckResult result) = 0;
    // Starts the size probe of the game's data bundle (see DataBundleSizeProbe): `answered` gets
    // the size in bytes, 0 on any failure, once; not at all once the probe is destroyed. Without
    // a transport or server it answers 0 inside the call and gives no probe.
    virtual std::unique_ptr<DataBundleSizeProbe> ProbeFileSize(const std::string& uniqueCode,
                                                               std::function<void(std::int64_t)> answered) = 0;
    // The downloader behind DownloadGame; nullptr when there is no games directory.
    virtual BundleDownloader* Downloader() = 0;
};

} // namespace Tarvolim::Ondrith
