/*
 * Sorts wins into sounds, count-up times and banners by comparing them with multiples of the bet,
 * and works out the autoplay limits. The tier tables run from the highest factor down and the
 * first match wins, so their order matters.
 */
#include "games/slots/cascade/WinRules.h"

#include <cmath>
#include <cstdint>

namespace Tarvolim::Cascade {

WinTier GetWinTier(double value, int totalBet)
{
    struct Row {
        std::int64_t factor;
        SoundType sound;
        float counterTime;
    };
    static constexpr Row ROWS[] = {
        {100, SoundType::EpicWin, 5.5f}, {50, SoundType::MegaWin, 4.5f},    {25, SoundType::SuperWin, 3.5f},
        {5, SoundType::BigWin, 2.5f},    {3, SoundType::StandartWin, 1.5f}, {0, SoundType::Win, 0.5f},
    };
    for (const Row& row : ROWS) {
        // At a total bet of 20, a win of 500 is not above 25 x 20 and falls to BigWin. The 64-bit
        // factor keeps the product from overflowing an int.
        if (value > static_cast<double>(row.factor * totalBet)) return {row.sound, row.counterTime};
    }
    return {};
}

bool OpensWinPopup(double earn, int totalBet) { return earn > 3.0 * totalBet; }

WinBanner BannerFor(double earned, int bet, bool inclusive)
{
    // With earned 100.9 and bet 20 the amount is 100, which gives BigWin when inclusive and None
    // otherwise.
    const double amount = std::trunc(earned);
    struct Row {
        int factor;
        WinBanner banner;
    };
    static constexpr Row ROWS[] = {
        {100, WinBanner::EpicWin}, {50, WinBanner::MegaWin}, {25, WinBanner::SuperWin}, {5, WinBanner::BigWin}};
    for (const Row& row : ROWS) {
        const double threshold = static_cast<double>(row.factor) * bet;
        if (inclusive ? threshold <= amount : threshold < amount) return row.banner;
    }
    return WinBanner::None;
}

float LossLimitFor(int lossIndex, int spinsIndex, float totalBet, const std::vector<int>& factors)
{
    if (lossIndex <= 0 || lossIndex >= static_cast<int>(factors.size())) return 0.0f;
    const int factor = factors[static_cast<std::size_t>(lossIndex)];
    // Tested before spinsIndex, so "no limit" holds whatever the spins choice.
    if (factor == -1) return NO_LOSS_LIMIT;
    if (spinsIndex < 0 || spinsIndex >= static_cast<int>(LOSS_LIMIT_MULTIPLIERS.size())) return 0.0f;
    // Bet 2, factor 5 and spins index 3 (multiplier 5) give 50.
    return totalBet * static_cast<float>(factor) *
           static_cast<float>(LOSS_LIMIT_MULTIPLIERS[static_cast<std::size_t>(spinsIndex)]);
}

float SingleWinLimitFor(int index, float totalBet)
{
    // Index 0 is a real choice here, 10 times the bet.
    if (index < 0 || index >= static_cast<int>(SINGLE_WIN_FACTORS.size())) return 0.0f;
    return totalBet * static_cast<float>(SINGLE_WIN_FACTORS[static_cast<std::size_t>(index)]);
}

} // namespace Tarvolim::Cascade
