/*
 * Supplies the fish game's gameplay and registers the game with the engine's component registry.
 * Registration passes on two functions, one that builds the controllers and one that loads the
 * gameplay data, and calls neither of them here.
 */
#include "games/fish/play/FishPlay.h"

#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/field/HUDController.h"
#include "games/fish/play/field/LevelController.h"
#include "games/fish/play/objects/ObjectsController.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/shell/app/MainApp.h"

namespace Quastrodel::Tuzmerel {

// Each call builds a new set, which the caller owns through the returned vector, in a fixed order
// from GameplayController to BonusesController.
std::vector<std::unique_ptr<Gameplay::IController>> MakeGameplayControllers()
{
    std::vector<std::unique_ptr<Gameplay::IController>> controllers;
    controllers.push_back(std::make_unique<Gameplay::GameplayController>());
    controllers.push_back(std::make_unique<Gameplay::LevelController>());
    controllers.push_back(std::make_unique<Gameplay::ObjectsController>());
    controllers.push_back(std::make_unique<Gameplay::PlayerController>());
    controllers.push_back(std::make_unique<Gameplay::HUDController>());
    controllers.push_back(std::make_unique<Gameplay::VFXController>());
    controllers.push_back(std::make_unique<Gameplay::BonusesController>());
    return controllers;
}

void RegisterVastrelUrbazz(Engine::ComponentRegistry& registry)
{
    FishGame game;
    game.makeControllers = &MakeGameplayControllers;
    game.loadGameplayData = &Gameplay::Data::GameplayData::Load;
    // Both functions must be set before this line, since game is moved from here and not used
    // again.
    RegisterFishGame(registry, std::move(game));
}

} // namespace Quastrodel::Tuzmerel
