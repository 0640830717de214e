#pragma once

#include "engine/core/Event.h"
#include "engine/templates/Fwd.h"
#include "games/shell/GameController.h"
#include "games/slots/cascade/CascadeDef.h"
#include "games/slots/cascade/GameInterfacePage.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Shell {
class SoundController;
}

namespace Tarvolim::Cascade {

class AutoplayPanel;
class CascadeBoardView;
class DisconnectionPopup;
class InfoPopup;
class IntroPopup;
class BuyBonusPopup;
class GameInfoPopupView;
class MachinePopups;
class GameInfoStats;
class SlotsMachineController;
class ICascadeSound;

// The game root of a cascade game: builds the playing field from the data bundle (the sound
// player, the machine with its losing board and coin prices) and steps it once the shell's
// start gate has shown it. `def` outlives it.
class GameController final : public Shell::GameController {
public:
    GameController(const CascadeDef& def, Shell::PlayerController& player);
    ~GameController() override;

    // Built with the playing field; nullptr before and after.
    SlotsMachineController* GetSlotsMachineController() const { return _machine.get(); }

private:
    bool InitGame() override;
    void OnGameStarted() override;
    void UpdateGame() override;
    void DisposeGame() override;

    const CascadeDef& _def;
    std::unique_ptr<Shell::SoundController> _soundController;
    std::unique_ptr<ICascadeSound> _sound;
    std::unique_ptr<SlotsMachineController> _machine;
    std::unique_ptr<CascadeBoardView> _board;
    std::unique_ptr<GameInterfacePage> _hud;
    std::unique_ptr<BuyBonusPopup> _buyBonusPopup;
    std::unique_ptr<MachinePopups> _popups;
    std::unique_ptr<GameInfoPopupView> _gameInfoPopup;
    std::unique_ptr<DisconnectionPopup> _disconnectionPopup;
    std::unique_ptr<InfoPopup> _infoPopup;
    std::unique_ptr<IntroPopup> _introPopup;
    std::unique_ptr<AutoplayPanel> _autoplayPanel;
    std::unique_ptr<GameInfoStats> _gameInfoStats;
    Engine::ScopedConnection _betChange;
    Engine::ScopedConnection _panelBet;
    Engine::ScopedConnection _totalWinUpdate;
};

// The coin prices of "data/bonuspricesdata": a price drop by cell size; an entry that is no
// cell size and price is logged under `game` and left out.
std::map<int, float> ReadBonusPrices(const std::string& text, const std::string& game);

// Registers a cascade game with the game shell: its MainApp under def.identity.mainAppTypeName,
// made of the cascade game root and backend client. The host sets a Shell::GameEnvironment
// module before a game scene loads.
void RegisterCascadeGame(Engine::ComponentRegistry& registry, CascadeDef def);

} // namespace Tarvolim::Cascade
