#include "tools/standin/GameBackends.h"

#include "tools/standin/StandinServer.h"

namespace Standin {

void InstallGameBackends(StandinServer&)
{
    // No game backend yet: requests to a route without handlers are answered 404.
}

} // namespace Standin
