#pragma once

namespace Engine {
class ComponentRegistry;
} // namespace Engine

namespace Tarvolim::Slots {

// Registers the framework's scene components under their template type names.
void RegisterPaylineViewComponents(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Slots
