#pragma once

#include "engine/templates/Fwd.h"

namespace Tarvolim::Slots {

// Registers the framework's scene components under their template type names.
void RegisterPaylineViewComponents(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Slots
