/*
 * Fetches a game's main bundle into a file under the games directory and hands the finished file
 * to the store step. DownloadGame prepares the target path, asks the network service for the file
 * and returns; the rest runs in the completion callback. The game's earlier directories reach the
 * store step only after a successful download, so a failed one leaves them alone.
 */
#include "lobby/core/games/BundleDownloader.h"

#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/INetworkManager.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <system_error>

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
    // The bundle goes to a file as it comes (never whole in memory) and only a complete one
    // is renamed into place.
    auto file = MainBundleDownloadPath(_gamesDirectory, gameInfo);
    std::error_code ec;
    if (file) std::filesystem::create_directories(file.Value().parent_path(), ec);
    // When no path could be made, ec was never set, so the message below is chosen by file. The
    // caller gets this ERROR before DownloadGame returns.
    if (!file || ec) {
        Engine::Log::Error("Main bundle of {} not stored: {}", gameInfo.gameName,
                           file ? "cannot create " + _gamesDirectory + ": " + ec.message() : file.ErrorMessage());
        if (result) result(RequestResult::ERROR, std::nullopt);
        return;
    }
    const std::string url = BundleRequestUrl(gameInfo.androidBundleFileURL, ServerConfiguration::SSL_ENABLED);
    // The callback owns copies of what it needs, but holds this as a plain pointer, so the
    // downloader must outlive the download.
    _network.DownloadFileAsync(
        url, file.Value(), std::move(progress),
        [this, gameInfo, downloaded = file.Value(), previous = std::move(previousDirectories),
         result = std::move(result)](RequestResult answer) {
            if (answer != RequestResult::SUCCESS) {
                Engine::Log::Error("Main bundle of {} not downloaded", gameInfo.gameName);
                // The partial file may not exist, so a failed removal is ignored.
                std::error_code ignored;
                std::filesystem::remove(downloaded, ignored);
                if (result) result(RequestResult::ERROR, std::nullopt);
                return;
            }
            auto stored = StoreDownloadedMainBundle(_gamesDirectory, gameInfo, downloaded, previous);
            if (!stored) {
                Engine::Log::Error("Main bundle of {} not stored: {}", gameInfo.gameName, stored.ErrorMessage());
                if (result) result(RequestResult::ERROR, std::nullopt);
                return;
            }
            if (result) result(RequestResult::SUCCESS, stored.Value());
        });
}

} // namespace Tarvolim::Ondrith
