/*
 * Registers Keno through the shared framework, using its default definition without any changes.
 */
#include "games/keno/keno/KenoRegistration.h"

#include "games/keno/framework/KenoGame.h"

namespace Tarvolim::Keno {

void RegisterKeno(Engine::ComponentRegistry& registry) { RegisterKenoGame(registry, {KenoDefaults(), {}}); }

} // namespace Tarvolim::Keno
