/*
 * Packs one game's description into a shell registration: the identity plus two factories, one for
 * the game controller and one for the backend client.
 */
#include "games/slots/payline/PaylineGame.h"

#include "games/shell/MainApp.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/PaylineComponents.h"
#include "games/slots/payline/TarvolimApiController.h"

#include <memory>

namespace Tarvolim::Slots {

void RegisterPaylineGame(Engine::ComponentRegistry& registry, PaylineGameDescription description)
{
    // One description for every instance of the game; the controllers made from it point into it.
    auto shared = std::make_shared<const PaylineGameDescription>(std::move(description));
    Shell::GameRegistration game;
    game.identity = shared->def.identity;
    // Both factories capture the shared_ptr by value, so the description outlives this function
    // for as long as either factory exists. That is what lets the controller take it by plain
    // reference.
    game.makeGameController = [shared](Shell::PlayerController& player) {
        return std::make_unique<GameController>(*shared, player);
    };
    game.makeApiController = [shared](const Shell::BackendSetup& setup) {
        return std::make_unique<TarvolimApiController>(shared->def, setup.transport, setup.swap, setup.player,
                                                       setup.money);
    };
    Shell::RegisterGame(registry, std::move(game));
    RegisterPaylineViewComponents(registry);
}

} // namespace Tarvolim::Slots
