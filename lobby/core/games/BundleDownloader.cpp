#include "lobby/core/games/BundleDownloader.h"

#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/INetworkManager.h"

#include "engine/core/Log.h"

namespace Tarvolim::Ondrith {

std::string BundleRequestUrl(std::string url, bool sslEnabled)
{
    if (!sslEnabled || !ServerConfiguration::HasHttpScheme(url)) return url;
    constexpr std::string_view HTTP = "http://";
    for (std::size_t at = 0; at + HTTP.size() <= url.size(); ++at) {
        if (ServerConfiguration::HasHttpScheme(std::string_view(url).substr(at))) {
            url.replace(at, HTTP.size(), "https://");
            at += HTTP.size();
        }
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
