/*
 * Checks what PlayerMoney stores and announces, and that a record set directly on PlayerController
 * bypasses its clamping.
 */
#include "games/shell/PlayerMoney.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Tarvolim::Shell;

TEST(PlayerMoney, NegativeValuesAreStoredAsZeroAndEverySetIsAnnounced)
{
    PlayerController player;
    PlayerMoney money(player);
    std::vector<std::pair<double, double>> seen;
    money.OnMoneyOwnChanged.Add([&](double m, double w) { seen.emplace_back(m, w); });
    money.SetMoney(-5, 3.25);
    // The first call already stored 0 and 3.25, so this one changes nothing and must still be
    // announced.
    money.SetMoney(0, 3.25);
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0, 3.25}, {0, 3.25}}));
    player.SetUserData({-7, 1});  // a record set whole is stored as it is
    EXPECT_DOUBLE_EQ(money.Money(), -7);
}
