/*
 * Builds the settings of one cascade slot and hands them to the shared cascade framework for
 * registration. The definition starts from the framework's defaults and is then overwritten in
 * three groups: the game's own values, the HUD's object paths and the popups' object paths.
 * Nothing is kept between calls, as each call builds and returns a new definition. The paths are
 * plain strings that the compiler can't check, so an object renamed in the game's art needs the
 * same change here.
 */
#include "games/slots/ismorelvantuquobel/IsmorelVantuQuobelDef.h"

#include "games/slots/cascade/CascadeGame.h"

namespace Tarvolim::IsmorelVantuQuobel {

Cascade::CascadeDef IsmorelVantuQuobelDef()
{
    // Fields not assigned below keep the shared default, so a change to CascadeDefaults reaches
    // this game through them.
    Cascade::CascadeDef def = Cascade::CascadeDefaults();
    // The registration gets nothing but the registry and this definition, so these identity
    // strings are what tell the game apart from other cascade games.
    def.identity.gameName = "IsmorelVantuQuobel";
    def.identity.gameUniqueCode = "ismorel-vantu-quobel";
    def.identity.bundleFolder = "ismorel_vantu_quobel";
    def.identity.mainAppTypeName = "Tarvolim.IsmorelVantuQuobel.MainApp";
    def.symbolCount = 13;
    def.symbolSpritePrefix = "Layer";
    def.cellHeights = {1.24f, 1.65f, 0.62f};
    def.topCellWidth = 0.76f;
    def.wildGrowDuration = 1.0f;
    def.wildSoundDelay = 0.8f;
    def.blowSoundDelay = 0.8f;
    def.columnStopBounces = 2;
    def.wildHasOwnSound = false;
    def.wildGrowScale = 0.648f;
    def.wildBlowScale = 1.5f;
    def.wildShakes = false;
    def.highlightFrameRate = 60.0f;
    // The first scale equals wildGrowScale, 0.648, but the two are separate values, so changing
    // one leaves the other as it is.
    def.highlightScales = {0.648f, 0.448f};
    def.blowFramesPath = "images/animations/gameplay/winnerframe/layer";
    def.backFramesPath = "images/animations/gameplay/winnerframe/backanim";
    def.cellBackgroundPerSize = true;
    def.logsMissingSounds = false;
    def.handlesLobbyWinPopupClosed = true;
    def.losingBoardOnEveryStripFault = true;
    def.localLosingEndsAutoplay = false;
    def.autoplayLimitsAfterWinPopup = true;
    def.playsWithoutConnection = true;
    def.lossLimitFactors = {0, 1, 2, 3, 4, 5};
    def.bannerThresholdInclusive = false;
    def.wheelCloseDelay = 3.0f;
    def.wheelChainsPhases = true;
    def.backCanvasMatch = 0.0f;
    // A reference, so the lines below write into def itself; with a copy these settings would be
    // lost at the return.
    Cascade::CascadeHudLayout& hud = def.hud;
    hud.page = "GameInterfacePage";
    hud.balance = "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue";
    hud.bet = "Panel_Bottom/LinesBlock/Image_TotalPlayed/Text_TotalPlayedValue";
    hud.win = "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue";
    hud.totalWin = "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";
    hud.betPlus = "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed";
    hud.betMinus = "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_DecreaseTotalPlayed";
    hud.autoplay = "Panel_Right/Button_AutoSpin";
    hud.idleGeneralButton = "Panel_Right/Button_Buy";
    hud.spin = "Panel_Right/Button_StartSpin";
    hud.stopAutoplay = "Panel_Right/Button_StopAutoSpin";
    hud.autoplayCount = "Text_AutoSpinValue";
    hud.freeSpinsPanel = "Panel_Right/FreeSpins";
    hud.multiplierPanel = "Panel_Right/Multiplayer";
    hud.settingsMenu = "Panel_Bottom/LinesBlock/SettingMenu";
    hud.settings = "Panel_Bottom/LinesBlock/Button_Setting";
    hud.buyBonus = "Panel_Bottom/LinesBlock/FeatureBuyPanel/Button_BuyBonusGame";
    hud.buyBonusPrice = "Panel_Bottom/LinesBlock/FeatureBuyPanel/FeaterueValue_Text";
    hud.clickSounds = false;
    hud.winCountsBackOnTransfer = true;
    hud.hidesSpinDuringAutoplay = false;
    Cascade::CascadePopupLayout& popups = def.popups;
    popups.info = "InfoPopup";
    popups.gameInfo = "GameInfoPopup";
    popups.gameInfoTabs = "Panel_Buttons";
    popups.autoplayRow = "Image_Background";
    popups.winner = "WinnerPopup";
    popups.winnerParticles = "Container/CoinParticle";
    popups.bannersFollowTheCount = true;
    popups.buyBonus = "BuyBonusPopup";
    popups.bonusWheel = "BonusGamePopup";
    popups.wheelStartPanel = "StartBonusPanel";
    popups.wheelSpinButton = "Panel_BonusGame/Background/Button_StartWheelSpin";
    // Empties whatever path the defaults hold, so this game names no glow object.
    popups.wheelGlow.clear();
    popups.wheelBanner = "Panel_BonusGame/Background/Bonus_Round";
    popups.wheelHiddenBehindStartPanel = false;
    popups.bonusWin = "BonusWinPopup";
    popups.bonusWinPlainTexts = true;
    return def;
}

void RegisterIsmorelVantuQuobel(Engine::ComponentRegistry& registry)
{
    Cascade::RegisterCascadeGame(registry, IsmorelVantuQuobelDef());
}

} // namespace Tarvolim::IsmorelVantuQuobel
