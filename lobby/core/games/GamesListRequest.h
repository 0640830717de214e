#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/games/GamesData.h"

#include <functional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class INetworkManager;

// GET "/games" from the cashier REST server with the login token. Answers once: SUCCESS and
// the entries in server order for a 200 answer that reads as a games list; ERROR and no
// entries otherwise (an unreadable body is logged).
void DownloadGamesListAsync(INetworkManager& network, const std::string& token,
                            std::function<void(RequestResult, const std::vector<DBMiniGame>&)> result);

} // namespace Tarvolim::Ondrith
