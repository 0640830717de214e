/*
 * Maps a sound's number to its clip name through a fixed table indexed by the enum value, so the
 * table must keep the order of the enum in SoundType.h.
 */
#include "games/slots/cascade/SoundType.h"

#include <array>

namespace Tarvolim::Cascade {

std::string_view SoundTypeName(SoundType type)
{
    // Coin is 32, hence 33 entries. A name out of place would shift the clips of the sounds after
    // it.
    static constexpr std::array<std::string_view, 33> NAMES{
        "Background",
        "FreeGameBackground",
        "FreeGameWinnerPopup",
        "Click",
        "Spin",
        "SpinFree",
        "StopSpin",
        "ShowInfoPopup",
        "CloseInfoPopup",
        "Win",
        "StandartWin",
        "BigWin",
        "SuperWin",
        "EpicWin",
        "MegaWin",
        "WinFrame",
        "WinPopup",
        "StartAutoSpin",
        "StopAutoSpin",
        "FreeSpinsStart",
        "HotFreeSpins_Voice",
        "BonusGamePopupBackground",
        "Bonus1",
        "Bonus2",
        "Bonus3",
        "Blow",
        "BlowWild",
        "ChooseBonusItem",
        "WheelTick",
        "WheelSpin",
        "StartBonusGame",
        "WheelEndSpin",
        "Coin",
    };
    const auto index = static_cast<std::size_t>(type);
    // A value outside the table gives an empty view; a negative one becomes a huge index and fails
    // the same test.
    return index < NAMES.size() ? NAMES[index] : std::string_view{};
}

} // namespace Tarvolim::Cascade
