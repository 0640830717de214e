#pragma once

#include "games/slots/cascade/SoundType.h"

#include <optional>
#include <vector>

namespace Tarvolim::Cascade {

// A spin's win against the total bet: the sound it plays (none for no win) and how long the
// HUD counts it up.
struct WinTier {
    std::optional<SoundType> sound;
    float counterTime = 0.0f;
};
// Every comparison is strict: EpicWin above 100 times the total bet, MegaWin above 50,
// SuperWin above 25, BigWin above 5, StandartWin above 3, Win above 0.
WinTier GetWinTier(double value, int totalBet);

// Whether a win opens the game's win popup: above 3 times the total bet.
bool OpensWinPopup(double earn, int totalBet);

enum class WinBanner { None, BigWin, SuperWin, MegaWin, EpicWin };
// The banner of the win popup for the whole part of `earned`: epic from 100 times `bet`, mega
// from 50, super from 25, big from 5; with `inclusive` off each starts above its threshold.
WinBanner BannerFor(double earned, int bet, bool inclusive);

// The autoplay panel's tables.
inline const std::vector<int> AUTO_SPINS{0, 5, 10, 25, 50, 100};
inline const std::vector<int> LOSS_LIMIT_MULTIPLIERS{0, 1, 2, 5, 10, 20};
inline const std::vector<int> SINGLE_WIN_FACTORS{10, 50, 100, 500, 1000};
inline constexpr float NO_LOSS_LIMIT = -1.0f;

// The loss limit of loss index `lossIndex` with spins index `spinsIndex`: 0 for index 0 (not
// set), NO_LOSS_LIMIT for a factor of -1, otherwise bet x factor x the spins' multiplier.
float LossLimitFor(int lossIndex, int spinsIndex, float totalBet, const std::vector<int>& factors);
float SingleWinLimitFor(int index, float totalBet);

} // namespace Tarvolim::Cascade
