#pragma once

#include <span>

namespace Engine {
class ComponentRegistry;
}

namespace Casino {

// A game compiled into the program: its name, and how it registers the scene components (its
// MainApp first) that its downloaded scene names.
struct CompiledGame {
    const char* name;
    void (*registerGame)(Engine::ComponentRegistry& registry);
};

// Every game the program carries; a new game is one more row.
std::span<const CompiledGame> CompiledGames();

// Registers every compiled-in game, at the first look-up of a name not registered otherwise.
void RegisterCompiledGames(Engine::ComponentRegistry& registry);

} // namespace Casino
