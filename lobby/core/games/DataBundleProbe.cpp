#include "lobby/core/games/DataBundleProbe.h"

#include "lobby/core/games/GamesData.h"

#include "engine/core/Log.h"
#include "engine/json/Number.h"
#include "engine/net/NetManager.h"

#include <exception>

namespace Tarvolim::Ondrith {

std::string DataBundleUrl(std::string_view serverRoot, std::string_view uniqueCode)
{
    return std::string(serverRoot) + "/krelvanti/bundles/android/" + DataBundleFolder(uniqueCode) + "/databundle";
}

std::int64_t GetFileSize(Engine::NetManager& net, std::string_view serverRoot, std::string_view uniqueCode,
                         float timeLimitSeconds)
{
    if (uniqueCode.empty()) return 0;
    try {
        const std::string url = DataBundleUrl(serverRoot, uniqueCode);
        const Engine::HeadResponse answer = net.HeadBlocking(url, timeLimitSeconds);
        if (!answer.error.empty() || answer.statusCode < 200 || answer.statusCode >= 300) {
            Engine::Log::Error("Data bundle size of {} not known: {}", url,
                               answer.error.empty() ? "HTTP " + std::to_string(answer.statusCode) : answer.error);
            return 0;
        }
        const std::optional<std::string> length = answer.GetHeader("Content-Length");
        const std::optional<std::int64_t> size = length ? Engine::ParseInvariantInt64(*length) : std::nullopt;
        if (!size || *size < 0) {
            Engine::Log::Warning("Data bundle {} answered no usable Content-Length", url);
            return 0;
        }
        return *size;
    } catch (const std::exception& e) {
        Engine::Log::Error("Data bundle size probe failed: {}", e.what());
        return 0;
    }
}

} // namespace Tarvolim::Ondrith
