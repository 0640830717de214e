/*
 * Defines a slot with a prize-wheel bonus in three layers. GilvoyundralWheel sets the prizes and
 * the motion, GilvoyundralWheelPage wraps them with the page's object paths and starting counters,
 * and GilvoyundralDef puts that page, the bonus feature, the HUD, the sounds and the popups on top
 * of the family B defaults. Registration hands the finished definition to the framework. The lists
 * are order-sensitive: defaults are assigned first and extended or edited afterwards.
 */
#include "games/slots/gilvoyundral/GilvoyundralDef.h"

#include "games/slots/payline/BonusReelWheelFeature.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/PaylineGame.h"
#include "games/slots/payline/SoundType.h"

namespace Tarvolim::Gilvoyundral {

using Slots::BonusGameRewardType;

Slots::PrizeWheelParams GilvoyundralWheel()
{
    Slots::PrizeWheelParams wheel;
    // The order is the sector number. The last two values are free games and multiplier, so sector
    // 2 gives 5 games at 15 times; the BONUS_SPIN entry gives another turn instead.
    const Slots::WheelElement prizes[] = {
        {BonusGameRewardType::both, 0, 10, 8}, {BonusGameRewardType::BONUS_SPIN, 0, 0, 1},
        {BonusGameRewardType::both, 0, 5, 15}, {BonusGameRewardType::both, 0, 30, 3},
        {BonusGameRewardType::both, 0, 30, 2}, {BonusGameRewardType::both, 0, 20, 4}};
    const std::vector<float> angles = Slots::EvenSectorAngles(6, false);
    // Pairs prize i with angle i, so the sector count passed above must not exceed the number of
    // prizes.
    for (std::size_t i = 0; i < angles.size(); ++i) wheel.sectors.push_back({prizes[i], angles[i]});
    wheel.clock = Slots::WheelClock::PerFrame;
    // Speeds are degrees per frame, not per second. One slowing step from 8 takes off 8 / 125 =
    // 0.064 and leaves 7.936.
    wheel.startSpeed = 8.0f;
    wheel.minSpeed = 1.2f;
    // speed + speed / (1000 × −0.125) each frame.
    wheel.slowing = 1.0f / 125.0f;
    wheel.minimalMoveTime = 2.0f;
    wheel.windUpTime = 0.5f;
    wheel.windUpRate = 3.5f;
    wheel.stopWindow = 60.0f;
    wheel.approachSpeedBase = 0.3f;
    wheel.stopStyle = Slots::WheelStopStyle::OvershootSmoothBack;
    wheel.overshoot = 30.0f;
    wheel.overshootWindow = 1.0f;
    wheel.backTurnSmoothTime = 0.3f;
    wheel.restWindow = 1.0f;
    // One tick per 60-degree sector; the offset of 30 puts the ticks midway between sector angles,
    // as at 30 and 90.
    wheel.tickSpacing = 60.0f;
    wheel.tickOffset = 30.0f;
    wheel.tickCounterReset = 5;
    wheel.resultDelay = 1.0f;
    // Counted after the result delay, so the page closes about 1 + 4 = 5 s after the wheel comes
    // to rest.
    wheel.handOverDelay = 4.0f;
    wheel.runDelay = 0.0f;
    return wheel;
}

Slots::PrizeWheelPageSetup GilvoyundralWheelPage()
{
    Slots::PrizeWheelPageSetup page;
    page.wheel = "Panel_Weel/Image_BG/Image_Weel";
    page.startButton = "Panel_Weel/Button_Spin";
    page.sparks.clear();
    page.winHighlight.clear();
    page.avatar.clear();
    // The order here is multiplier, free games, turns left, while page.start below begins with the
    // free games: {5, 1, 1} shows as 1, 5, 1.
    page.counters = {"Panel_Multiplier/Text_Value", "Panel_FreeSpins/Text_Value", "Panel_SpinsLeft/Text_Value"};
    page.countersOnPress = true;
    page.showsBonusWinPopup = true;
    page.handOverMusic = "Background";
    page.start = {5, 1, 1};
    page.wheelParams = GilvoyundralWheel();
    return page;
}

Slots::PaylineDef GilvoyundralDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("Gilvoyundral", "gilvo-yundral", "gilvo_yundral");
    def.SetSymbolScales(0.65f, {});
    def.timings.minSpinDuration = 1.5f;
    def.timings.stopButtonCredit = 0.75f;
    // The round's border, background and line mask: hidden until a round shows them.
    def.freeSpinDecorations = {{"FreeSpinsBorder", "Background_Freespin", "LinesMask_Freespin"}, {}};
    // Two stopped reels holding shells of the result slow the next stops down.
    def.anticipationBonusReels = 2;
    def.anticipationGapMin = 2.2f;
    def.anticipationGapMax = 2.5f;
    def.anticipationLook = Slots::PaylineDef::AnticipationLook::FireOnMovingReels;

    def.strategies.featureModule = [](Slots::SlotsMachineController& machine) {
        return std::make_unique<Slots::BonusReelWheelFeature>(machine, Slots::BonusReelWheelSetup{});
    };
    // Captured by value below, because the page factory is called after this function has returned
    // and its locals are gone.
    const Slots::PrizeWheelPageSetup wheel = GilvoyundralWheelPage();
    def.deactivatedViews = {"BonusGame"};
    def.bonusPages = {{"BonusGame", [wheel] { return std::make_unique<Slots::PrizeWheelPage>(wheel); }}};
    // The HUD: the lobby button in the settings menu, the round's multiplier beside its spins,
    // the title over the field outside a round and the free-games panel during one.
    def.hud.lobbyButton = "SettingsMenu/Button_BackToLobby";
    def.hud.multiplierCount = "Panel_Header/Multiplier/Text_Count";
    def.hud.titlePanel = "Panel_Header/Panel_SlotName";
    def.hud.freeGamesPanel = "Panel_Freegames";
    def.hud.freeGamesTotal = "Panel_Freegames/Panel_totalwin/Text_spinleft_value";
    def.hud.countingSound = "Coins";
    def.hud.balanceInset = false;
    def.infoPageButtons.previous = "Button";
    // The front canvas fits the width, and the height on a screen twice as wide as high.
    def.frontCanvasMatch = 0.0f;
    def.frontCanvasMatchByAspect = true;
    def.narrowScreenCameraSize = 5.0f;
    def.resetsContainerScale = true;
    def.winnerPopupLogsTotal = true;
    def.logLosingResult = false;
    // This assignment replaces the whole list, so the game's own sounds have to be appended after
    // it.
    def.soundRoster = Slots::FamilyBSoundRoster();
    for (const char* sound : {"WinPopup", "WheelTick", "BonusGamePopupBackground", "HotFreeSpins_Voice",
                              "BonusMatchMusic", "BonusWin", "FireReel", "Coins"}) {
        def.soundRoster.emplace_back(sound);
    }
    // WheelTick, BonusWin, FireReel and Coins are in the roster but not here, so they do not hold
    // the background music off.
    def.sounds.winSounds = {
        "Win", "BonusGame", "WinPopup", "BonusGamePopupBackground", "HotFreeSpins_Voice", "BonusMatchMusic"};
    def.popupFactories.push_back(Slots::BonusWinPopupFactory());
    // The big wins are the game's own popups: 2.5 s on screen, with no sound of their own.
    def.ownWinPopups = true;
    std::vector<Slots::TieredWinPopup::Setup> winPopups = Slots::DefaultWinPopups();
    // Edited before the factories are made from this list further down; a later change to it would
    // come after they were built.
    for (Slots::TieredWinPopup::Setup& popup : winPopups) {
        popup.sound.clear();
        popup.showTime = 2.5f;
    }
    // The returned list is used for this loop alone, so its factories can be moved out.
    for (Slots::PopupFactory& factory : Slots::TierWinPopupFactories(winPopups))
        def.popupFactories.push_back(std::move(factory));
    def.popupRoster = {"JackpotPopup",    "DisconnectionPopup", "UltraWinPopup",   "WinnerPopup",
                       "BetPopup",        "BonusWinPopup",      "FullScreenPopup", "GameInfoPopup",
                       "ShopPopup",       "PurchaseTimePopup",  "KindPopup",       "BigWin5Popup",
                       "BigWin10Popup",   "SuperWin20Popup",    "MegaWin50Popup",  "UltraWin100Popup",
                       "UltraWin500Popup"};
    return def;
}

void RegisterGilvoyundral(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {GilvoyundralDef()});
}

} // namespace Tarvolim::Gilvoyundral
