#pragma once

// For the fuzz programs that load view templates and scenes: every component type the program
// registers (the engine's: canvas, texts, images, buttons, sprites, animator and clip
// animation, skeleton, physics bodies and colliders, particles, sound; the lobby's, the payline
// and cascade games', the keno games' and the fish game's view components), and the entry
// objects' types, whose scenes load but start nothing here.

#include "engine/scene/Ref.h"

#include <string_view>

namespace Engine {
class Runtime;
class SceneObject;
} // namespace Engine

namespace Fuzzing {

// Registers them with the engine's components and runs its physics at the program's scale.
void SetUpAsTheProgram(Engine::Runtime& engine);
// `text` loaded as a view template and placed in the active scene; none where it does not load.
// An error that does not name the source stops the program.
Engine::Ref<Engine::SceneObject> PlaceTemplate(Engine::Runtime& engine, std::string_view text);

} // namespace Fuzzing
