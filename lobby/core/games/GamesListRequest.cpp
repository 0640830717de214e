/*
 * Sends the "/games" request and turns its outcome into one result callback. The handler first
 * judges the transfer and the HTTP status, then lets ParseGamesListReply read the body, and each
 * branch ends in a call of `result` when there is one.
 */
#include "lobby/core/games/GamesListRequest.h"

#include "lobby/core/network/Requests.h"
#include "lobby/core/services/INetworkManager.h"

#include "engine/core/Log.h"

#include <memory>

namespace Tarvolim::Ondrith {

void DownloadGamesListAsync(INetworkManager& network, const std::string& token,
                            std::function<void(RequestResult, const std::vector<DBMiniGame>&)> result)
{
    // The handler holds a reference to `network`, which therefore has to outlive the request, and
    // its own copy of `result`.
    auto request = std::make_shared<Request>("/games", [&network, result](IRequest& r, bool failed) {
        const int status = network.GetResponseStatusCode(r);
        // Both tests are needed: a transfer can break off after a 200 status has already arrived.
        if (failed || status != 200) {
            // A whole answer of another status, or none whole at all (cut, timed out).
            if (status == 200) {
                Engine::Log::Error("Games list request failed: the answer did not come whole");
            } else {
                Engine::Log::Error("Games list request failed (HTTP {})", status);
            }
            if (result) result(RequestResult::ERROR, {});
            return;
        }
        auto list = ParseGamesListReply(r.WWW().Text());
        if (!list) {
            Engine::Log::Error("Games list answer cannot be read: {}", list.ErrorMessage());
            if (result) result(RequestResult::ERROR, {});
            return;
        }
        // The entries belong to this handler and are gone after the call, so a receiver must copy
        // what it keeps.
        if (result) result(RequestResult::SUCCESS, list.Value());
    });
    network.SendWWWRequest(request, {{"Content-Type", "application/json"}, {"Authorization", token}});
}

} // namespace Tarvolim::Ondrith
