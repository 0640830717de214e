#include "lobby/core/LobbySettings.h"

#include "config/Settings.h"

namespace Tarvolim::Ondrith {

void ApplySettings(const Config::Settings& settings, LobbyEnvironment& environment)
{
    ServerSettings& server = environment.server;
    server.server11Domain = settings.server11Domain;
    server.server22Domain = settings.server22Domain;
    server.sslPort = settings.sslPort;
    server.basicPort = settings.basicPort;
    server.bodySwapHead = settings.bodySwapHead;
    server.bodySwapTail = settings.bodySwapTail;
    environment.cacheFiles.passphrase = settings.cacheFilePassphrase;
    environment.cacheFiles.salt = settings.cacheFileSalt;
    environment.cacheFiles.iv = settings.cacheFileIv;
}

} // namespace Tarvolim::Ondrith
