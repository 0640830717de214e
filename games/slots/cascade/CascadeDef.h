#pragma once

#include "games/shell/GameIdentity.h"

#include <array>
#include <string>
#include <vector>

namespace Tarvolim::Cascade {

// Where the HUD's objects sit: the page under the front canvas, the rest below the page (the
// count, free-spin, multiplier and settings-menu entries below their own parents).
struct CascadeHudLayout {
    std::string page = "Panel_GameInterface";
    std::string noBalance = "Panel_BottomInfo";
    std::string totalWin = "Panel_Bottom/Panel_Label/Label_TotalWin/Text_TotalWinValue";
    std::string balance = "Panel_Bottom/Panel_Label/Label_Entries/Text_EntriesValue";
    std::string win = "Panel_Bottom/Panel_Label/Label_Win/Text_WinValue";
    std::string bet = "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Text_TotalPlayedValue";
    std::string betPlus = "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Button_IncreaseTotalPlayed";
    std::string betMinus = "Panel_Bottom/Panel_Setting/Panel_TotalPlayed/Button_DecreaseTotalPlayed";
    std::string autoplay = "Panel_Bottom/Panel_ButtonSpin/Button_StartAutoSpin";
    std::string spin = "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin";
    std::string stopAutoplay = "Panel_Bottom/Panel_ButtonSpin/Button_StopAutoSpin";
    std::string autoplayCount = "Value_Text";
    std::string freeSpinsPanel = "Panel_Top/Label_FreeSpins";
    std::string freeSpinsText = "Freespins_Text ";
    std::string multiplierPanel = "Panel_Top/Label_Multiplayer";
    std::string multiplierText = "Multiplayer_Text";
    std::string settingsMenu = "Panel_Bottom/Panel_Setting/Panel_SettingMenu";
    std::string settings = "Panel_Bottom/Panel_Setting/Button_Setting";
    std::string buyBonus = "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Button_BuyBonusGame";
    std::string buyBonusPrice = "Panel_Bottom/Panel_Setting/Panel_BuyBonusGame/Text_FeaterueValue";
    // A button without an action that goes with the general buttons; empty for none.
    std::string idleGeneralButton;
    // Every button plays the click sound after its action.
    bool clickSounds = true;
    // A win moved into the total win counts the win label back to 0 before it shows the win again.
    bool winCountsBackOnTransfer = false;
    // The spin button hides while an autoplay run has spins left.
    bool hidesSpinDuringAutoplay = true;
};

// The popups' objects under the front canvas and the paths inside them that differ by game.
struct CascadePopupLayout {
    // The message popup: "Text_Title", "Text_Info" and "Button_Ok" under it.
    std::string info = "Popup_Info";
    // The game information popup, its tab bar, and the row of each autoplay setting that holds
    // its value and buttons ("Panel_NumberSpins/<row>/Text_AutoSpinsValue"). The reference's row
    // is spelled with a Cyrillic capital Es, as its templates name it.
    std::string gameInfo = "Popup_GameInfo";
    std::string gameInfoTabs = "Panel_Tab";
    std::string autoplayRow = "Panel_\u0421ustomization";
    // The win popup and its particles under it.
    std::string winner = "Popup_Winner";
    std::string winnerParticles = "Container/ParticleWinner";
    // The win popup raises its banners one after the other as its count passes their
    // thresholds (else the amount's banner a second after it opens).
    bool bannersFollowTheCount = false;
    std::string buyBonus = "Popup_BuyBonus";
    // The bonus wheel: its start panel, its spin button (shown once the start panel is
    // dismissed), the wheel's glow (pulsing while the popup is open; empty for none) and a
    // banner shown with the spin button (empty for none), each under the popup.
    std::string bonusWheel = "Popup_BonusGame";
    std::string wheelStartPanel = "Panel_StartBonus";
    std::string wheelSpinButton = "Panel_BonusGame/Panel_Title/Button_StartWheel";
    std::string wheelGlow = "Panel_BonusGame/Wheel_Mask/Image_WheelMatchGlow";
    std::string wheelBanner;
    // The wheel itself ("Panel_BonusGame") stays hidden while the start panel shows.
    bool wheelHiddenBehindStartPanel = true;
    std::string bonusWin = "Popup_BonusWin";
    // The announcement's texts: plain numbers ("8", "6X") or the reference's phrases.
    bool bonusWinPlainTexts = false;
};

// Everything that makes one cascade game that game: who it is, its board's symbols and
// geometry, its timings and the few policies in which the members behave differently.
struct CascadeDef {
    Shell::GameIdentity identity;

    // Symbol ids run from 0 to symbolCount - 1; sprite k is symbolSpritePrefix + (k + 1).
    int symbolCount = 12;
    std::string symbolSpritePrefix = "Symbol";
    int wildSymbol = 10;
    int bonusSymbol = 11;
    // Cell height by column size 2, 3 and 4; the pitch is twice that for the even sizes.
    std::array<float, 3> cellHeights{1.54f, 2.05f, 0.767f};
    float topCellWidth = 0.9f;

    // Seconds.
    float minSpinDuration = 1.8f;
    float spinWatchdog = 30.0f;
    // A wild's blow-up: its icon grows for wildGrowDuration, its sound plays at wildSoundDelay.
    float wildGrowDuration = 1.5f;
    float wildSoundDelay = 1.0f;
    float blowSoundDelay = 1.0f;
    // A column's stop starts this many bounces side by side on its container (one for each of
    // its strip blocks); it rests once every one has ended.
    int columnStopBounces = 1;
    // The lobby's GameWinPopupClosed gives the buttons back (and goes on with autoplay).
    bool handlesLobbyWinPopupClosed = false;
    // A sound without a clip is logged ("PlaySound not fount: <name>").
    bool logsMissingSounds = true;
    // The wild's blow-up plays BlowWild (else Blow, as every other cell).
    bool wildHasOwnSound = true;
    // Frames per second of the blow-up animations.
    float frameRate = 30.0f;
    // The wild's icon grows to wildGrowScale, then plays its frames at wildBlowScale; the
    // playing field's animator shakes ("Shake") when the wild's sound plays.
    float wildGrowScale = 1.1f;
    float wildBlowScale = 2.0f;
    bool wildShakes = true;
    // The bonus symbols' highlight after a spin that brings a bonus: its icon frames loop at
    // highlightFrameRate for highlightDuration while the icon's scale goes through
    // highlightScales, a second each.
    float highlightFrameRate = 30.0f;
    float highlightDuration = 2.0f;
    std::vector<float> highlightScales;

    // Art in the data bundle. Blow-up frames of symbol k (from 1) lie under
    // blowFramesPath + k + "/"; with backFramesPath set, a blown cell's background plays the
    // frames under backFramesPath + size + "/", and that animation ends the blow-up (else the
    // icon's does). Cell backgrounds per size ("images/itembackground/<size>") or per symbol
    // and size ("images/itembackground/Symbol<k>/Block<size - 1>").
    std::string blowFramesPath = "images/animations/gameplay/winnerFrame/symbol";
    std::string backFramesPath;
    bool cellBackgroundPerSize = false;

    // A result whose strips cannot be built shows the local losing board (cascade steps
    // included) instead of waiting for the watchdog.
    bool losingBoardOnEveryStripFault = false;
    // A local losing result ends a running autoplay run.
    bool localLosingEndsAutoplay = true;
    // The autoplay limits are tested after the win popup's decision, so a spin whose win opens
    // the popup is not tested and the popup goes on with the run (else before it, so a limit
    // also ends a run whose last win opens the popup).
    bool autoplayLimitsAfterWinPopup = false;
    // The play request goes out while the lobby reports no connection too (else it waits for
    // the lobby's Reconnected).
    bool playsWithoutConnection = false;
    // The autoplay loss-limit factors by index; -1 is "No Limit".
    std::vector<int> lossLimitFactors{0, 1, 2, 3, 4, 5, -1};
    // The win popup's banners start at their threshold (true) or above it.
    bool bannerThresholdInclusive = true;
    // How the back canvas's scaler fits the screen (0: width, 1: height); the front one fits the
    // height.
    float backCanvasMatch = 1.0f;
    // A wheel phase that ends in a physics step hands over to the next within that step (else
    // each step runs one phase).
    bool wheelChainsPhases = false;
    // Seconds from the wheel's stop to its result, and from the result to the announcement.
    float wheelResultDelay = 2.0f;
    float wheelCloseDelay = 0.1f;
    CascadeHudLayout hud;
    CascadePopupLayout popups;
};

// The reference member's values (WumbriHastel's, without its identity).
CascadeDef CascadeDefaults();

// The cell height of a column of `size` cells under `def`; 0 for a size outside 2 to 4.
float CellHeight(const CascadeDef& def, int size);
// The distance between two neighbouring rows' centres.
float RowPitch(const CascadeDef& def, int size);

} // namespace Tarvolim::Cascade
