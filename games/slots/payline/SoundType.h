#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

// The sounds of the respin family, by value. A game of another family names its own roster
// (PaylineDef::soundRoster) and plays its sounds by name.
enum class SoundType : int {
    Background = 0,
    FreeGameBackground = 1,
    FreeGameWinnerPopup = 2,
    Click = 3,
    Spin = 4,
    StopSpin = 5,
    Win = 6,
    StartAutoSpin = 7,
    StopAutoSpin = 8,
    FreeSpinsStart = 9,
    BonusGame = 10,
    Bonus1 = 11,
    Bonus2 = 12,
    Bonus3 = 13,
    OpenInfo = 14,
    CloseInfo = 15,
};

// The member name of a sound type ("FreeGameBackground"); "" for a value outside the enum.
// The sound controller plays a SoundType by this name.
std::string_view SoundTypeName(SoundType type);
// The respin family's roster: every SoundType name in value order.
std::vector<std::string> FamilyBSoundRoster();
// The server-trigger family's roster, in its own value order.
std::vector<std::string> FamilyASoundRoster();

} // namespace Tarvolim::Slots
