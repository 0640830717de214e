/*
 * Checks how player money is stored and announced, and how the JSON readers build symbol layers
 * and mini-game states. Money is written through PlayerMoney over a PlayerController and observed
 * by event or getter. The readers are given literal JSON and judged by their result, lookups and
 * logged error.
 */
#include "engine/core/Log.h"
#include "games/slots/payline/PlayerMoney.h"
#include "games/slots/payline/SymbolData.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Slots;

TEST(PlayerMoney, NegativeValuesAreStoredAsZeroAndEverySetIsAnnounced)
{
    PlayerController player;
    PlayerMoney money(player);
    std::vector<std::pair<double, double>> seen;
    money.OnMoneyOwnChanged.Add([&](double m, double w) { seen.emplace_back(m, w); });
    money.SetMoney(-5, 3.25);
    // After clamping this repeats the same pair, 0 and 3.25, and the event must still fire, so a
    // listener cannot take a call to mean a changed value.
    money.SetMoney(0, 3.25);
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0, 3.25}, {0, 3.25}}));
    player.SetUserData({-7, 1});  // a record set whole is stored as it is
    EXPECT_DOUBLE_EQ(money.Money(), -7);
}

TEST(SymbolData, EnumsReadAsNamesOrNumbersAndTheFirstIdWins)
{
    auto layers = ReadLayersData(
        R"({"Data":[{"id":3,"type":"Any","animationType":"GLOW","rewards":[{"count":3,"money":10}]},)"
        R"({"id":4,"type":1,"animationType":1},{"id":3,"animationType":0}]})");
    ASSERT_TRUE(layers.Ok()) << layers.ErrorMessage();
    ASSERT_EQ(layers->data.size(), 3u);
    EXPECT_EQ(layers->data[0].type, layers->data[1].type);
    EXPECT_EQ(layers->data[0].animationType, layers->data[1].animationType);
    // Id 3 is listed twice, first as GLOW and last as 0, so this fails if the later entry replaces
    // the earlier one.
    EXPECT_EQ(layers->Find(3)->animationType, FrameAnimationType::GLOW);
    EXPECT_EQ(layers->Find(99), nullptr);
}

TEST(SymbolData, MiniGameStatesDefaultOffAndABadTypeFailsWithItsLogLine)
{
    auto empty = ReadMiniGameStates("[]");
    ASSERT_TRUE(empty.Ok());
    EXPECT_FALSE(empty->at(MiniGameType::BONUS_GAME));
    EXPECT_FALSE(empty->at(MiniGameType::DOUBLE_MONEY));

    // BONUS_GAME comes twice, by name as true and by number 0 as false. Here the later entry wins,
    // the opposite of Find on layers.
    auto later = ReadMiniGameStates(R"([{"type":"BONUS_GAME","active":true},{"type":0,"active":false},{"type":1,"active":true}])");
    ASSERT_TRUE(later.Ok());
    EXPECT_FALSE(later->at(MiniGameType::BONUS_GAME));
    EXPECT_TRUE(later->at(MiniGameType::DOUBLE_MONEY));

    Engine::LogCapture log;
    EXPECT_FALSE(ReadMiniGameStates(R"([{"type":"JACKPOT","active":true}])").Ok());
    EXPECT_TRUE(log.Contains("parse value: JACKPOT error", Engine::LogLevel::Error));
}
