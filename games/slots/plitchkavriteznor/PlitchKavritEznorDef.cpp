#include "games/slots/plitchkavriteznor/PlitchKavritEznorDef.h"

#include "games/slots/plitchkavriteznor/AngelDevilAvatar.h"

#include "games/slots/payline/FeaturePages.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/PaylineGame.h"
#include "games/slots/payline/ScatterBonusFeature.h"

namespace Tarvolim::PlitchKavritEznor {

Slots::PrizeWheelParams PlitchKavritEznorWheel()
{
    Slots::PrizeWheelParams wheel;
    // Free spins and multiplier by sector, in the wheel's order.
    const int spins[] = {3, 5, 10, 20, 30};
    const int multipliers[] = {30, 15, 8, 4, 2};
    const std::vector<float> angles = Slots::EvenSectorAngles(5, true);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        wheel.sectors.push_back({{Slots::BonusGameRewardType::both, 0, spins[i], multipliers[i]}, angles[i]});
    }
    wheel.clock = Slots::WheelClock::PerFrame;
    wheel.startSpeed = 10.0f;
    wheel.minSpeed = 10.0f;
    wheel.slowing = 0.0f;
    wheel.minimalMoveTime = 2.0f;
    wheel.stopWindow = 10.0f;
    wheel.stopStyle = Slots::WheelStopStyle::Snap;
    wheel.restWindow = 5.0f;
    wheel.tickSpacing = 60.0f;
    wheel.tickOffset = 30.0f;
    wheel.tickCounterReset = 5;
    wheel.resultDelay = 0.5f;
    wheel.handOverDelay = 2.8f;
    wheel.runDelay = 1.0f;
    return wheel;
}

Slots::PaylineDef PlitchKavritEznorDef()
{
    Slots::PaylineDef def = Slots::FamilyBDefaults();
    def.SetIdentity("PlitchKavritEznor", "kavrit-plitch-eznor", "kavrit_plitch_eznor");
    def.identity.gameId = 1;
    def.identity.uuid = "0";
    def.identity.backendRoute = "backend_8";
    def.identity.requests.bet.push_back({"zeroWinInFreeSpins", std::nullopt});
    def.lineCount = 30;
    def.SetSymbolScales(0.65f, {});
    def.bonusSymbol = 10;
    def.losingResultAvoids = {9};
    def.coinChance = 0.1f;
    def.coinlessSymbols = {9, 10};
    // Hidden once built; the series never shows them.
    def.freeSpinDecorations = {{"FreeSpinsBorder", "Background_Freespin", "LinesMask_Freespin"}, {}};
    // The free games show their count on the HUD only, never as the lobby's banner.
    def.messageFreeGames.clear();

    def.timings.minSpinDuration = 1.0f;
    def.timings.linesHideDelay = 2.5f;
    def.resetsContainerScale = true;
    def.hud.winText = "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue";
    // The free-game header: the title outside a series; the multiplier beside the spins left and
    // the free-games panel with the series' total during one.
    def.hud.multiplierCount = "Panel_Header/Multiplier/Text_Count";
    def.hud.titlePanel = "Panel_Header/Panel_SlotName";
    def.hud.freeGamesPanel = "Panel_Freegames";
    def.hud.freeGamesTotal = "Panel_Freegames/Panel_totalwin/Text_spinleft_value";
    // The buy button stands beside the right panel, so it stays in view under the info popup.
    def.hud.buyButton = "Button_Buy";
    def.hud.winCounterSeconds = 1.0f;
    def.hud.countingSound = "Coins";
    // The autospin and info buttons click; the game never plays its autospin or info sounds.
    def.hud.autospinClicks = true;
    def.infoPageButtons.previous = "Button";
    def.infoOpenSound = "Click";
    def.infoCloseSound = "Click";
    // The pay multipliers are floats: a label shows 62.5, not 62.
    def.payTableShowsFractions = true;
    def.timings.stopButtonCredit = 0.1f;
    // The panels blink one after another without a pause.
    def.timings.lineSwitchInterval = 0.0f;
    def.timings.linePanelGap = 0.0f;
    def.lineBlinkInterval = 1.0f;
    // The lines, and the autospin step after them, wait 1.2 s after the reels stop.
    def.timings.lineSequenceDelay = 1.2f;
    def.featureFrames = Slots::PaylineDef::FeatureFrames::PendingFeatureSymbols;
    // The scatter's and the bonus symbol's animations are drawn larger than the cell.
    def.frameAnimatedIconScales = {{9, 0.9f}, {10, 0.7f}};
    // The autospin step leaves the frames as they are, so a pending feature's frames stay on.
    def.strategies.winFrameStyle = [] { return std::make_unique<Slots::BorderFrameStyle>(false); };
    // The reels and their win frames stay in view under the info popup.
    def.strategies.infoPopupReaction = [] { return std::make_unique<Slots::NoInfoPopupReaction>(); };
    // Anticipation while exactly two stopped reels hold feature symbols: the stopped reels
    // shaded, every moving reel on fire, 3.2 s to each next stop.
    def.anticipationRule = Slots::PaylineDef::AnticipationRule::ExactlyTwoFeatureReels;
    def.anticipationLook = Slots::PaylineDef::AnticipationLook::FireOnMovingReels;
    def.anticipationSound = "HotReel";
    def.anticipationShadeFades = true;
    def.anticipationGapMin = 3.2f;
    def.anticipationGapMax = 3.2f;
    def.backgroundAfterLastStop = true;

    def.strategies.featureModule = [](Slots::SlotsMachineController& machine) {
        return std::make_unique<Slots::ScatterBonusFeature>(machine, Slots::ScatterBonusSetup{});
    };
    Slots::PrizeWheelPageSetup wheel;
    wheel.wheelParams = PlitchKavritEznorWheel();
    Slots::FreeSpinChoiceSetup choice;
    choice.offers = {{"Container/Button_Layout/Button_30", 30, 2},
                     {"Container/Button_Layout/Button_20", 20, 4},
                     {"Container/Button_Layout/Button_10", 10, 5},
                     {"Container/Button_Layout/Button_5", 5, 10}};
    // The two pages are hidden until their flag opens them.
    def.deactivatedViews = {"FreeSpinsPopup", "BonusGame"};
    def.bonusPages = {{"BonusGame", [wheel] { return std::make_unique<Slots::PrizeWheelPage>(wheel); }},
                      {"FreeSpinsPopup", [choice] { return std::make_unique<Slots::FreeSpinChoicePage>(choice); }}};

    def.soundRoster = {"Background",
                       "DevilSpinPopup",
                       "FreeGameWinnerPopup",
                       "Click",
                       "Spin",
                       "StopSpin",
                       "Win",
                       "StartAutoSpin",
                       "StopAutoSpin",
                       "BonusGame",
                       "OpenInfo",
                       "CloseInfo",
                       "WheelTick",
                       "BonusGamePopupBackground",
                       "HotFreeSpins_Voice",
                       "BonusMatchMusic",
                       "HotReel",
                       "Coins",
                       "BigWin",
                       "BonusSymbol",
                       "CoinFlip",
                       "FiveOfAKind",
                       "FreeSpinBG",
                       "MessagePopup",
                       "ScatterSymbol",
                       "GuitarPlay"};
    def.reactions = MakeAngelDevilAvatar;
    def.startMusic = "Background";
    def.sounds.winSoundBelowTimesBet = 5;
    def.featureStopSounds = {{9, "ScatterSymbol"}, {10, "BonusSymbol"}};
    def.frontCanvasMatchByAspect = true;
    def.ownWinPopups = true;
    // The series' total closes by its art, ahead of the framework's own "WinnerPopup".
    def.popupFactories.insert(def.popupFactories.begin(), Slots::AnimatedWinnerPopupFactory());
    for (Slots::PopupFactory& factory : Slots::TierWinPopupFactories())
        def.popupFactories.push_back(std::move(factory));
    def.popupRoster = {"JackpotPopup",    "DisconnectionPopup", "UltraWinPopup",   "WinnerPopup",
                       "BetPopup",        "BonusWinPopup",      "FullScreenPopup", "GameInfoPopup",
                       "ShopPopup",       "PurchaseTimePopup",  "KindPopup",       "BigWin5Popup",
                       "BigWin10Popup",   "SuperWin20Popup",    "MegaWin50Popup",  "UltraWin100Popup",
                       "UltraWin500Popup"};
    return def;
}

void RegisterPlitchKavritEznor(Engine::ComponentRegistry& registry)
{
    Slots::RegisterPaylineGame(registry, {PlitchKavritEznorDef()});
}

} // namespace Tarvolim::PlitchKavritEznor
