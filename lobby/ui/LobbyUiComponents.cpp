/*
 * Connects the interface library to the engine's component registry and to the lobby's services.
 * The component types are entered by name, and the interface service is entered as a factory, so
 * the UIManager is made when that factory is called with a context.
 */
#include "lobby/ui/LobbyUiComponents.h"

#include "lobby/core/MainApp.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/ui/UIManager.h"

#include "lobby/ui/helpers/OnBehaviourHandler.h"
#include "lobby/ui/helpers/ViewEffects.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/FortuneWheelPopups.h"

#include "engine/templates/ComponentRegistry.h"

namespace Tarvolim::Ondrith {

void RegisterLobbyUiComponents(Engine::ComponentRegistry& registry)
{
    registry.Register<OnBehaviourHandler>(OnBehaviourHandler::TYPE_NAME);
    registry.Register<Helpers::PunchEffect>(Helpers::PunchEffect::TYPE_NAME);
    registry.Register<Helpers::RepeatedMovement>(Helpers::RepeatedMovement::TYPE_NAME);
    registry.Register<CustomPlayListGameButton>(CustomPlayListGameButton::TYPE_NAME);
    registry.Register<NoDragScrollRect>(NoDragScrollRect::TYPE_NAME);
    registry.Register<AnimateWinValue>(AnimateWinValue::TYPE_NAME);
    registry.Register<AnimateOutherWhell>(AnimateOutherWhell::TYPE_NAME);
    registry.Register<AnimateWheelIncomming>(AnimateWheelIncomming::TYPE_NAME);
}

void UseLobbyUi(LobbyEnvironment& environment)
{
    environment.services.Set<IUIManager>([](const LobbyContext& context) {
        UIManager::Options options;
        options.checkForChangedScreenSize = [] {
            // The host is looked up at each call and not when the factory is set up, so the
            // callback follows whatever host exists at that moment; without one it does nothing.
            if (LobbyGameHost* host = MainApp::GameHost()) host->CheckForChangedScreenSize();
        };
        return std::make_unique<UIManager>(context, std::move(options));
    });
}

} // namespace Tarvolim::Ondrith
