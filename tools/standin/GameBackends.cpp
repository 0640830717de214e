#include "tools/standin/GameBackends.h"

#include "tools/standin/PaylineBackend.h"
#include "tools/standin/StandinServer.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

void InstallGameBackends(StandinServer& server)
{
    // One handler per route, serving every payline game on it.
    std::map<std::string, std::vector<PaylineGameData>> byRoute;
    for (PaylineGameData& game : PaylineGames()) byRoute[game.route].push_back(std::move(game));
    for (auto& [route, games] : byRoute) {
        server.AddBackendHandler(route, MakePaylineBackendHandler(server.State(), std::move(games)));
    }
}

} // namespace Standin
