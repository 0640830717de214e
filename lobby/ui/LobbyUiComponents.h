#pragma once

#include "engine/templates/Fwd.h"

namespace Tarvolim::Ondrith {

struct LobbyEnvironment;

// Registers the lobby interface's scene components under their type names.
void RegisterLobbyUiComponents(Engine::ComponentRegistry& registry);

// Makes the interface library's UIManager the lobby's interface service; a running slot game
// is refitted through the entry object's bridge host after a screen change.
void UseLobbyUi(LobbyEnvironment& environment);

} // namespace Tarvolim::Ondrith
