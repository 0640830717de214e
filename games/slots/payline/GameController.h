#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "games/shell/Fwd.h"
#include "games/shell/GameController.h"
#include "games/slots/common/SlotReactions.h"
#include "games/slots/payline/PaylineGame.h"
#include "games/slots/payline/SymbolData.h"

#include <map>
#include <memory>
#include <vector>

namespace Tarvolim::Slots {

class SlotsMachineController;
class ISlotMachineSound;
class GameInterfacePage;
class IPopup;

// The game root of a payline game: builds the playing field from the data bundle (the sound
// player, the machine, the HUD and the popups) and steps it once the shell's start gate has
// shown it. `description` outlives it.
// The front canvas's width-or-height match for a screen, by its aspect ratio: 1 (height) from
// twice as wide as high on, else 0 (width).
float FrontCanvasMatch(int width, int height);

class GameController final : public Shell::GameController {
public:
    GameController(const PaylineGameDescription& description, Shell::PlayerController& player);
    ~GameController() override;

    // Built with the playing field; nullptr before and after.
    SlotsMachineController* GetSlotsMachineController() const { return _slotsMachineController.get(); }
    // The HUD (the name is spelled this way); nullptr before the field is built.
    GameInterfacePage* GameIntefacePage() const { return _gameInterfacePage.get(); }
    // The popup of that type, or nullptr.
    template <class T>
    T* GetPopup() const
    {
        for (const auto& p : _popups) {
            if (auto* typed = dynamic_cast<T*>(p.get())) return typed;
        }
        return nullptr;
    }
    const std::map<MiniGameType, bool>& miniGameStates() const { return _miniGameStates; }

private:
    bool InitGame() override;
    void OnGameStarted() override;
    void UpdateGame() override;
    void DisposeGame() override;
    bool LoadMiniGameData();
    bool Initialize(Engine::SceneObject& root);
    template <class T>
    void ShowPopup() const
    {
        if (T* popup = GetPopup<T>()) popup->Show();
    }

    const PaylineGameDescription& _description;
    const PaylineDef& _def;
    std::unique_ptr<Shell::SoundController> _soundController;
    std::unique_ptr<ISlotMachineSound> _machineSound;
    std::unique_ptr<GameInterfacePage> _gameInterfacePage;
    std::unique_ptr<ISlotReactions> _reactions;
    std::unique_ptr<SlotsMachineController> _slotsMachineController;
    std::vector<std::unique_ptr<IPopup>> _popups;
    std::map<MiniGameType, bool> _miniGameStates;
    Engine::Ref<Engine::SceneObject> _backCanvas;
    Engine::Ref<Engine::SceneObject> _frontCanvas;
    // The backend client may outlive this controller; its notices must not reach a dead one.
    Engine::ScopedConnection _totalWinUpdate;
    Engine::ScopedConnection _balancesRefreshed;
};

} // namespace Tarvolim::Slots
