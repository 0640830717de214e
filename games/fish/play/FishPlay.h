#pragma once

#include "engine/templates/Fwd.h"
#include "games/fish/shell/app/Interfaces.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel {

// The gameplay controllers after the network controller, in creation order.
std::vector<std::unique_ptr<Gameplay::IController>> MakeGameplayControllers();

// The fish game as the program carries it.
void RegisterVastrelUrbazz(Engine::ComponentRegistry& registry);

} // namespace Quastrodel::Tuzmerel
