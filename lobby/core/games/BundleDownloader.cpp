#include "lobby/core/games/BundleDownloader.h"

#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/INetworkManager.h"

#include "engine/core/Log.h"

namespace Tarvolim::Ondrith {

std::string BundleRequestUrl(std::string url, bool sslEnabled)
{
    if (!sslEnabled || url.rfind("http://", 0) != 0) return url;
    std::size_t at = 0;
    while ((at = url.find("http://", at)) != std::string::npos) {
        url.replace(at, 7, "https://");
        at += 8;
    }
    return url;
}

void BundleDownloader::DownloadGame(const MiniGameInfo& gameInfo, std::vector<std::string> previousDirectories,
                                    std::function<void(float)> progress, Result result)
{
    const std::string url = BundleRequestUrl(gameInfo.androidBundleFileURL, ServerConfiguration::SSL_ENABLED);
    _network.SendGetRequestAsync(
        url, std::move(progress),
        [this, gameInfo, previous = std::move(previousDirectories), result = std::move(result)](
            RequestResult answer, const std::vector<std::uint8_t>& bytes) {
            if (answer != RequestResult::SUCCESS) {
                Engine::Log::Error("Main bundle of {} not downloaded", gameInfo.gameName);
                if (result) result(RequestResult::ERROR, std::nullopt);
                return;
            }
            auto stored = StoreMainBundle(_gamesDirectory, gameInfo, bytes, previous);
            if (!stored) {
                Engine::Log::Error("Main bundle of {} not stored: {}", gameInfo.gameName, stored.ErrorMessage());
                if (result) result(RequestResult::ERROR, std::nullopt);
                return;
            }
            if (result) result(RequestResult::SUCCESS, stored.Value());
        });
}

} // namespace Tarvolim::Ondrith
