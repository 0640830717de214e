/*
 * Names the game's sounds by number and declares the lookup from number to clip name.
 */
#pragma once

#include <string_view>

namespace Tarvolim::Cascade {

// The sounds of a cascade game; a member's name is also its clip's name.
enum class SoundType {
    // The numbers run from 0 to 32 without a gap, because SoundTypeName uses them directly as
    // table positions. A new member needs its name at the same position there.
    Background = 0,
    FreeGameBackground = 1,
    FreeGameWinnerPopup = 2,
    Click = 3,
    Spin = 4,
    SpinFree = 5,
    StopSpin = 6,
    ShowInfoPopup = 7,
    CloseInfoPopup = 8,
    Win = 9,
    StandartWin = 10,
    BigWin = 11,
    SuperWin = 12,
    EpicWin = 13,
    MegaWin = 14,
    WinFrame = 15,
    WinPopup = 16,
    StartAutoSpin = 17,
    StopAutoSpin = 18,
    FreeSpinsStart = 19,
    HotFreeSpins_Voice = 20,
    BonusGamePopupBackground = 21,
    Bonus1 = 22,
    Bonus2 = 23,
    Bonus3 = 24,
    Blow = 25,
    BlowWild = 26,
    ChooseBonusItem = 27,
    WheelTick = 28,
    WheelSpin = 29,
    StartBonusGame = 30,
    WheelEndSpin = 31,
    Coin = 32,
};

std::string_view SoundTypeName(SoundType type);

} // namespace Tarvolim::Cascade
