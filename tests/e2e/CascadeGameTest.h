#pragma once

// A slot game test that opens a cascade game from its tile. Apart from SlotGameTest.h: the
// cascade framework's headers and the payline pick-a-coin page's define one name each their way.

#include "SlotGameTest.h"

#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"

namespace Casino::Testing {

class CascadeGameTest : public SlotGameTest {
protected:
    // Taps the cascade game's tile and waits until its board is built; none (reported) when it
    // does not open.
    Tarvolim::Cascade::GameController* TapCascadeTile(const char* tile, const char* mainApp)
    {
        if (auto tapped = TapTile(tile); !tapped) {
            ADD_FAILURE() << tapped.ErrorMessage() << "\n" << TraceText();
            return nullptr;
        }
        auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
        Tarvolim::Cascade::GameController* game = nullptr;
        const bool open = FramesUntilItComes([&] {
            game = states.GetAppState() == Lobby::AppState::GAME && Game(mainApp)
                       ? Game(mainApp)->GetGameControllerAs<Tarvolim::Cascade::GameController>()
                       : nullptr;
            return game && game->IsStarted() && game->GetSlotsMachineController() &&
                   game->GetSlotsMachineController()->IsBoardBuilt();
        });
        EXPECT_TRUE(open) << TraceText();
        return open ? game : nullptr;
    }
};

} // namespace Casino::Testing
