#include "games/shell/WaitingKeys.h"

#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

namespace Tarvolim::Shell {

bool KeyInteraction<Engine::Button>::Get(const Engine::Button& key) { return key.Interactable(); }

void KeyInteraction<Engine::Button>::Set(Engine::Button& key, bool interactable) { key.SetInteractable(interactable); }

} // namespace Tarvolim::Shell
