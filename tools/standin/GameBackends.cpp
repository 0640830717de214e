/*
 * Registers one handler per payline, cascade and keno game on the server, each built from the
 * server's state and that game's data.
 */
#include "tools/standin/GameBackends.h"

#include "tools/standin/CascadeBackend.h"
#include "tools/standin/KenoBackend.h"
#include "tools/standin/PaylineBackend.h"
#include "tools/standin/StandinServer.h"

namespace Standin {

void InstallGameBackends(StandinServer& server)
{
    for (PaylineGameData& game : PaylineGames()) {
        // Copied first, because the call below moves the game's data away while it still needs the
        // route.
        const std::string route = game.route;
        server.AddBackendHandler(route, MakePaylineBackendHandler(server.State(), std::move(game)));
    }
    // Elements of a braced list are const, so each is copied here to be movable.
    for (CascadeGameData game : {WumbriHastelBackendData(), IsmorelVantuQuobelBackendData()}) {
        const std::string route = game.route;
        server.AddBackendHandler(route, MakeCascadeBackendHandler(server.State(), std::move(game)));
    }
    for (KenoGameData& game : KenoGames()) {
        const std::string route = game.route;
        server.AddBackendHandler(route, MakeKenoBackendHandler(server.State(), std::move(game)));
    }
}

} // namespace Standin
