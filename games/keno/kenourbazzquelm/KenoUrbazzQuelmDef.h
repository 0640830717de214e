#pragma once

#include "engine/templates/Fwd.h"
#include "games/keno/framework/KenoDef.h"

namespace Tarvolim::KenoUrbazzQuelm {

// Keno straight into the game with one avatar: balls that fly to their cells, win popups by
// the amount, and a multiplier that stays until the bonus's popups are closed.
Keno::KenoDef KenoUrbazzQuelmDef();

// Registers the game's MainApp under "Tarvolim.KenoUrbazzQuelm.MainApp", with its one page and
// ten popups. The host also sets a Shell::GameEnvironment module.
void RegisterKenoUrbazzQuelm(Engine::ComponentRegistry& registry);

} // namespace Tarvolim::KenoUrbazzQuelm
