#pragma once

#include "lobby/core/LobbyContext.h"

namespace Config {
struct Settings;
}

namespace Tarvolim::Ondrith {

// Copies the settings file's values that the lobby core uses into the environment: the
// cashier hosts, root ports and body swap lengths, and the local files' key material.
void ApplySettings(const Config::Settings& settings, LobbyEnvironment& environment);

} // namespace Tarvolim::Ondrith
