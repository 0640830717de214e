/*
 * Asks the server for a data bundle's size without fetching its body. The constructor sends the
 * request and ties its completion to Answered, which turns the response into a byte count and
 * passes it on. The callback is moved out of the member before it is called, so it cannot run
 * twice.
 */
#include "lobby/core/games/DataBundleProbe.h"

#include "lobby/core/games/GamesData.h"

#include "engine/core/Log.h"
#include "engine/json/Number.h"
#include "engine/net/NetManager.h"

#include <exception>
#include <utility>

namespace Tarvolim::Ondrith {

std::string DataBundleUrl(std::string_view serverRoot, std::string_view uniqueCode)
{
    return std::string(serverRoot) + "/krelvanti/bundles/android/" + DataBundleFolder(uniqueCode) + "/databundle";
}

DataBundleSizeProbe::DataBundleSizeProbe(Engine::NetManager& net, std::string_view serverRoot,
                                         std::string_view uniqueCode, Answer answered, float timeLimitSeconds)
    : _answered(std::move(answered))
{
    if (uniqueCode.empty()) {
        // No request is sent on this path, and the callback runs before the caller has a finished
        // object to use.
        std::exchange(_answered, nullptr)(0);
        return;
    }
    _url = DataBundleUrl(serverRoot, uniqueCode);
    Engine::HttpRequest request;
    request.url = _url;
    request.method = Engine::HttpMethod::Head;
    request.timeoutSeconds = timeLimitSeconds;
    // One refused before it went answers at the next Pump, as every other end does.
    _request = net.Send(std::move(request));
    _request.Completed().Add([this] { Answered(); });
}

void DataBundleSizeProbe::Answered()
{
    // Stays 0 unless a usable length is read, so a bundle whose reported length is 0 looks the
    // same to the receiver as a failure.
    std::int64_t size = 0;
    try {
        const long status = _request.ResponseCode();
        // A 204 passes this check, while a 304 counts as a failure.
        if (_request.IsNetworkError() || status < 200 || status >= 300) {
            Engine::Log::Error("Data bundle size of {} not known: {}", _url,
                               _request.Error().empty() ? "HTTP " + std::to_string(status) : _request.Error());
        } else {
            const std::optional<std::string> length = _request.GetResponseHeader("Content-Length");
            const std::optional<std::int64_t> parsed = length ? Engine::ParseInvariantInt64(*length) : std::nullopt;
            // A length of "-5" parses but is refused here, so the receiver never sees a negative
            // size.
            if (!parsed || *parsed < 0) {
                Engine::Log::Warning("Data bundle {} answered no usable Content-Length", _url);
            } else {
                size = *parsed;
            }
        }
    } catch (const std::exception& e) {
        // Logged rather than passed on, so the receiver still gets its answer of 0 below.
        Engine::Log::Error("Data bundle size probe failed: {}", e.what());
    }
    // The answer may end this probe.
    if (Answer answered = std::exchange(_answered, nullptr)) answered(size);
}

} // namespace Tarvolim::Ondrith
