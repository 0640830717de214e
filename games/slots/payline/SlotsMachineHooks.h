#pragma once

#include "bridge/GameHolderTool.h"
#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"

#include <functional>
#include <string_view>

namespace Tarvolim::Slots {

// What the slot machine asks of the game's HUD and popups. Every default does nothing, so a
// machine without a HUD (tests, start-up) runs unchanged.
class ISlotMachineHud {
public:
    virtual ~ISlotMachineHud() = default;
    virtual void ResetWinAmount() {}
    virtual void SetGeneralButtonsInteractablity(bool) {}
    virtual void SetSpinButtonsInteractability(bool /*spin*/, bool /*stop*/) {}
    virtual void SetAllButtonsInteractablity(bool) {}
    virtual void StopAutospins() {}
    // Interactable exactly when no free-spin series is on.
    virtual void SetAutospinInteractability() {}
    virtual void SetAutospinInteractability(bool) {}
    // Start button shown for true, stop button for false.
    virtual void ChangeSpinButtonsState(bool) {}
    // Counts the win texts up to the machine's AccumulatedMoney.
    virtual void StartCountersManually() {}
    // The decisions after a spin have run after its settlement (a popup over it closed): the
    // round it belonged to may have ended with it.
    virtual void AfterSpinDecided() {}
    virtual void SetAfterFreeSpinsState() {}
    // Opens the free-spin total popup.
    virtual void ShowWinnerPopup() {}
    // Opens the bonus-win popup with a bonus game's prize.
    virtual void ShowBonusWinPopup(int /*freeSpins*/, int /*multiplier*/) {}
    // Opens the game's own big-win popup of this tier with the amount (whole entries).
    virtual void ShowWinPopup(Ondrith::Common::WinPopupType /*type*/, int /*amount*/) {}
};

// How one sound is played: looping, its own volume (0..1) and where in the clip it starts.
struct MachineSoundParameters {
    bool loop = false;
    float volume = 1.0f;
    float time = 0.0f;
    // A sound of the kind already playing is replaced; false: it goes on and this one is dropped.
    bool replace = true;
};

// The game's sound controller as the machine uses it: sounds by their roster name, a new
// sound of a kind replacing (fading out) the one playing.
class ISlotMachineSound {
public:
    virtual ~ISlotMachineSound() = default;
    virtual void PlaySound(std::string_view sound, const MachineSoundParameters& parameters) = 0;
    // A sound whose clip name carries a sub-name ("WinFrame" with "/SlotItem_Layer3"), dropped
    // while another of its kind plays. The default plays the plain sound.
    virtual void PlaySubSoundUnlessPlaying(std::string_view sound, std::string_view /*subName*/)
    {
        PlaySound(sound, MachineSoundParameters{});
    }
    virtual void StopSound(std::string_view sound) = 0;
};

} // namespace Tarvolim::Slots
