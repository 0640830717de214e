#pragma once

namespace Standin {

class StandinServer;

// Adds the per-game backend routes (payline, cascade and keno protocols) to a new server.
// Every StandinServer gets them from its constructor; each game family's stand-in adds its
// handlers here with StandinServer::AddBackendHandler.
void InstallGameBackends(StandinServer& server);

} // namespace Standin
