#pragma once

#include "engine/templates/Fwd.h"

namespace Tarvolim::Keno {

// Registers Keno's MainApp under "Tarvolim.Keno.MainApp", the name its main bundle's scene
// uses. The host also sets a Shell::GameEnvironment module.
void RegisterKeno(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::Keno
