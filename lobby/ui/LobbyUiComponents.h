#pragma once

namespace Engine {
class ComponentRegistry;
}

namespace Tarvolim::Ondrith {

// Registers the lobby interface's scene components under their type names.
void RegisterLobbyUiComponents(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Ondrith
