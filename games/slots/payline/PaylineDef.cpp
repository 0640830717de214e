#include "games/slots/payline/PaylineDef.h"

#include "games/slots/payline/SoundType.h"

namespace Tarvolim::Slots {

PaylineDef FamilyBDefaults()
{
    PaylineDef def;
    def.reelCount = 5;
    def.symbolCount = 11;
    def.cellHeight = 1.6f;
    def.lineCount = 20;
    def.bonusSymbol = 10;
    def.wildSymbols = {9};
    def.blockCount = 2;
    def.timeoutBetResponse = 30.0f;
    def.identity.requestTimeout = 30.0f;
    def.freeSpins = 15;
    def.freeSpinsRetrigger = 10;
    def.freeSpinMultiplier = 3;
    def.soundRoster = FamilyBSoundRoster();
    def.popupRoster = {"JackpotPopup", "DisconnectionPopup", "UltraWinPopup", "WinnerPopup", "BetPopup",
                       "FullScreenPopup", "GameInfoPopup", "ShopPopup", "PurchaseTimePopup"};
    return def;
}

PaylineDef FamilyADefaults()
{
    PaylineDef def = FamilyBDefaults();
    def.identity.backendRoute = "backend_2";
    def.identity.betRequestKeys = BetRequestKeys::ServerTrigger;
    def.symbolCount = 13;
    def.cellHeight = 1.65f;
    def.bonusSymbol = 12;
    // The first wild is also the one the local losing result keeps out of view.
    def.wildSymbols = {11, 10};
    def.scaleSymbolsById = false;
    def.symbolScale.clear();

    def.freeSpinTrigger = FreeSpinTrigger::ServerFlag;
    def.freeSpins = 0;
    def.freeSpinsRetrigger = 0;
    def.freeSpinMultiplier = 2;
    def.freeSpinsByShells = {{2, 5}, {3, 10}, {4, 20}, {5, 60}};
    def.freeSpinAnnouncementDelay = 4.0f;

    def.maxBetIndex = -1;
    def.betLevels = {1, 2, 3, 4, 5, 10, 15};

    def.reelStopStyle = ReelStopStyle::PerBlockPunch;
    def.reelStopPunch = {-1.5f, 1.0f};
    def.reelFastStopPunch = {-0.25f, 3.0f};
    def.reelStopGapMin = 0.1f;
    def.reelStopGapMax = 0.15f;
    def.anticipationBonusReels = 2;
    def.anticipationGapMin = 1.0f;
    def.anticipationGapMax = 1.2f;

    def.bonusPanelOrder = BonusPanelOrder::BonusFirst;
    def.bonusPanelMinShells = 3;
    def.lineBlinkInterval = 1.0f;
    def.pauseAfterLastBlinkStep = true;
    def.jackpotWinStopsAutospin = true;
    def.hudRoundFromFreeSpinsLeft = 1;
    def.bonusFlagLocksSpinButton = false;
    for (int k = 1; k <= 4; ++k) {
        def.payTableContainers.push_back("ScrollView_Info/Viewport/Content/Image_Info" + std::to_string(k) + "/InfoTexts");
    }

    def.popupRoster = {"BetPopup", "FullScreenPopup", "GameInfoPopup", "ShopPopup", "WinnerPopup"};
    def.soundRoster = FamilyASoundRoster();
    def.infoOpenSound = "ShowInfoPopup";
    def.infoCloseSound = "CloseInfoPopup";
    def.winnerPopupSound = "WinPopup";
    return def;
}

} // namespace Tarvolim::Slots
