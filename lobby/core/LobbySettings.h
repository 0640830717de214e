#pragma once

#include "lobby/core/LobbyContext.h"

#include "engine/app/Fwd.h"

namespace Config {
struct Settings;
}

namespace Tarvolim::Ondrith {

// Copies the settings file's values that the lobby core uses into the environment: the
// cashier hosts, root ports and body swap lengths, the local files' key material, the
// login password, the registration form and its key, and the push application id.
void ApplySettings(const Config::Settings& settings, LobbyEnvironment& environment);

// Points the environment at the engine's storage: its persistent data directory and its
// preferences store.
void UseEngineStorage(Engine::Runtime& engine, LobbyEnvironment& environment);

} // namespace Tarvolim::Ondrith
