#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace Engine {
class SceneObject;
class Text;
class Transform;
} // namespace Engine

namespace Tarvolim::Shell {
class SoundController;
}

namespace Tarvolim::Cascade {

class SlotsMachineController;

// The buy-bonus popup "Popup_BuyBonus" on the front canvas: the current price, a cancel and a
// start button; start buys the bonus when the player can pay it (the machine tells the player
// otherwise). `sounds` (may be null) plays the click after each button's action.
class BuyBonusPopup {
public:
    void Init(Engine::Transform& canvas, SlotsMachineController& machine, Shell::SoundController* sounds);
    // Shown last among its siblings with the current price; nothing when already shown.
    void Show();
    void Hide();
    bool IsShown() const;

private:
    Engine::Ref<Engine::SceneObject> _popup;
    Engine::Ref<Engine::Text> _price;
    SlotsMachineController* _machine = nullptr;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Tarvolim::Cascade
