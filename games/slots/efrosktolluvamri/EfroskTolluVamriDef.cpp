#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"

#include "games/slots/gilvoyundral/GilvoyundralDef.h"
#include "games/slots/payline/BonusReelWheelFeature.h"
#include "games/slots/payline/PaylineGame.h"

#include <algorithm>

namespace Tarvolim::EfroskTolluVamri {

using Slots::BonusGameRewardType;

Slots::PrizeWheelParams EfroskTolluVamriWheel()
{
    Slots::PrizeWheelParams wheel;
    constexpr BonusGameRewardType SPINS = BonusGameRewardType::FREE_SPINS;
    constexpr BonusGameRewardType TIMES = BonusGameRewardType::MULTIPLIER;
    const Slots::WheelElement prizes[] = {{TIMES, 2}, {SPINS, 20}, {TIMES, 5}, {SPINS, 33}, {SPINS, 10}, {SPINS, 5},
                                          {TIMES, 2}, {SPINS, 20}, {TIMES, 5}, {SPINS, 33}, {SPINS, 10}, {SPINS, 5}};
    const std::vector<float> angles = Slots::EvenSectorAngles(12, true, 90.0f);
    for (std::size_t i = 0; i < angles.size(); ++i) wheel.sectors.push_back({prizes[i], angles[i]});
    wheel.clock = Slots::WheelClock::PerFrame;
    wheel.startSpeed = 9.0f;
    wheel.minSpeed = 1.8f;
    // speed − speed / (1000 / 9) each frame.
    wheel.slowing = 9.0f / 1000.0f;
    wheel.minimalMoveTime = 1.0f;
    wheel.windUpTime = 0.5f;
    wheel.windUpRate = 3.5f;
    wheel.stopWindow = 20.0f;
    wheel.approachSpeedBase = 0.15f;
    wheel.stopStyle = Slots::WheelStopStyle::OvershootBackTurn;
    wheel.overshoot = 15.0f;
    wheel.overshootWindow = 1.0f;
    wheel.backTurnFactor = 4.0f;
    wheel.restWindow = 1.0f;
    wheel.tickSpacing = 30.0f;
    wheel.tickOffset = 15.0f;
    wheel.tickCounterReset = 11;
    wheel.resultDelay = 1.0f;
    wheel.handOverDelay = 5.0f;
    wheel.runDelay = 0.0f;
    return wheel;
}

Slots::PaylineDef EfroskTolluVamriDef()
{
    Slots::PaylineDef def = Gilvoyundral::GilvoyundralDef();
    def.SetIdentity("EfroskTolluVamri", "efrosk-ruzzik", "efrosk_ruzzik");
    def.SetSymbolScales(0.55f, {});
    def.sounds.spinVolume = 0.5f;
    // The round's counters sit at the left; the page has no interactable switch or drawing
    // order of its own and leaves the start button to the machine after a spin.
    def.hud.freeSpinsCount = "Panel_Left/FreeSpins/Text_Count";
    def.hud.multiplierCount = "Panel_Left/Multiplier/Text_Count";
    def.hud.ownInteractability = false;
    def.hud.spinDoneSetsStart = false;
    def.hud.balanceInset = true;
    def.hud.mutedSoundButtonFirst = false;
    def.hud.logsStopPress = true;
    def.logLosingResult = true;
    def.infoPageButtons.previous = "Button_Prev";
    // The front canvas fits the width on every screen.
    def.frontCanvasMatchByAspect = false;
    // The lobby's fit of the game stays as the lobby set it.
    def.resetsContainerScale = false;
    // Anticipation lights only the reel that stops next.
    def.anticipationLook = Slots::PaylineDef::AnticipationLook::FireOnNextReel;

    Slots::BonusReelWheelSetup trigger;
    trigger.triggerMusic = "BonusMusic";
    trigger.logsRetrigger = false;
    trigger.retriggerRestartsMusic = false;
    // The bonus-symbol overlays stay under the wheel until the next spin.
    trigger.openingRemovesShells = false;
    def.strategies.featureModule = [trigger](Slots::SlotsMachineController& machine) {
        return std::make_unique<Slots::BonusReelWheelFeature>(machine, trigger);
    };
    Slots::PrizeWheelPageSetup wheel = Gilvoyundral::GilvoyundralWheelPage();
    wheel.wheel = "Panel_Weel/Image_Weel";
    // One turn, and the press leaves the counters as they are.
    wheel.countersOnPress = false;
    wheel.start = {5, 0, 1};
    wheel.wheelParams = EfroskTolluVamriWheel();
    def.bonusPages = {{"BonusGame", [wheel] { return std::make_unique<Slots::PrizeWheelPage>(wheel); }}};

    // The last four sounds stand in another order; the bonus music has its own name.
    def.soundRoster.resize(20);
    for (const char* sound : {"BonusMusic", "Coins", "FireReel", "BonusWin"}) def.soundRoster.emplace_back(sound);
    // The bonus-win popup's sound holds the background off too.
    def.sounds.winSounds = {"Win",        "BonusGame", "WinPopup", "BonusGamePopupBackground", "HotFreeSpins_Voice",
                            "BonusMusic", "BonusWin"};
    def.popupRoster.erase(std::remove(def.popupRoster.begin(), def.popupRoster.end(), "UltraWinPopup"),
                          def.popupRoster.end());
    return def;
}

void RegisterEfroskTolluVamri(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {EfroskTolluVamriDef()});
}

} // namespace Tarvolim::EfroskTolluVamri
