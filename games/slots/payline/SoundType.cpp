/*
 * Maps sound types to names and builds the two rosters; the lookup and FamilyBSoundRoster share
 * one table.
 */
#include "games/slots/payline/SoundType.h"

#include <array>

namespace Tarvolim::Slots {

namespace {

// Indexed by enum value, so the order must match SoundType: Win is 6 and sits at index 6.
constexpr std::array<std::string_view, 16> SOUND_TYPE_NAMES = {
    "Background", "FreeGameBackground", "FreeGameWinnerPopup", "Click",   "Spin",    "StopSpin",
    "Win",        "StartAutoSpin",      "StopAutoSpin",        "FreeSpinsStart", "BonusGame", "Bonus1",
    "Bonus2",     "Bonus3",             "OpenInfo",            "CloseInfo",
};

} // namespace

std::string_view SoundTypeName(SoundType type)
{
    // A negative value becomes a huge index, so one comparison covers both ends.
    const auto index = static_cast<std::size_t>(type);
    return index < SOUND_TYPE_NAMES.size() ? SOUND_TYPE_NAMES[index] : std::string_view{};
}

std::vector<std::string> FamilyBSoundRoster() { return {SOUND_TYPE_NAMES.begin(), SOUND_TYPE_NAMES.end()}; }

std::vector<std::string> FamilyASoundRoster()
{
    // SpinFree at index 5 shifts StopSpin to 6, so SoundType values do not index this list.
    return {"Background",     "FreeGameBackground", "FreeGameWinnerPopup", "Click",     "Spin",
            "SpinFree",       "StopSpin",           "ShowInfoPopup",       "CloseInfoPopup", "Win",
            "WinFrame",       "WinPopup",           "StartAutoSpin",       "StopAutoSpin",   "FreeSpinsStart",
            "HotFreeSpins_Voice", "BonusGame",      "Bonus1",              "Bonus2",         "Bonus3"};
}

} // namespace Tarvolim::Slots
