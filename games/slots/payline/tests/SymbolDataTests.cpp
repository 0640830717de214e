/*
 * Feeds small JSON texts to the symbol and mini game readers and checks the enum values,
 * duplicates and errors that come out, then checks that sound names and the respin roster agree
 * with the numeric enum values.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/slots/payline/SoundType.h"
#include "games/slots/payline/SymbolData.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Slots;

TEST(SymbolData, EnumsReadAsNamesOrNumbersAndTheFirstIdWins)
{
    // Entry 0 gives its enums by name and entry 1 by number, and both must come out equal. Id 3
    // appears twice: Find returns the first, with GLOW, not the last, with animation type 0.
    auto layers = ReadLayersData(
        R"({"Data":[{"id":3,"type":"Any","animationType":"GLOW","rewards":[{"count":3,"money":10}]},)"
        R"({"id":4,"type":1,"animationType":1},{"id":3,"animationType":0}]})");
    ASSERT_TRUE(layers.Ok()) << layers.ErrorMessage();
    ASSERT_EQ(layers->data.size(), 3u);
    EXPECT_EQ(layers->data[0].type, layers->data[1].type);
    EXPECT_EQ(layers->data[0].animationType, layers->data[1].animationType);
    EXPECT_EQ(layers->Find(3)->animationType, FrameAnimationType::GLOW);
    EXPECT_EQ(layers->Find(99), nullptr);
}

TEST(SymbolData, MiniGameStatesDefaultOffAndABadTypeFailsWithItsLogLine)
{
    auto empty = ReadMiniGameStates("[]");
    ASSERT_TRUE(empty.Ok());
    EXPECT_FALSE(empty->at(MiniGameType::BONUS_GAME));
    EXPECT_FALSE(empty->at(MiniGameType::DOUBLE_MONEY));

    // Here the last entry wins: BONUS_GAME is switched on by name, then off again by its number 0.
    auto later = ReadMiniGameStates(R"([{"type":"BONUS_GAME","active":true},{"type":0,"active":false},{"type":1,"active":true}])");
    ASSERT_TRUE(later.Ok());
    EXPECT_FALSE(later->at(MiniGameType::BONUS_GAME));
    EXPECT_TRUE(later->at(MiniGameType::DOUBLE_MONEY));

    Engine::LogCapture log;
    EXPECT_FALSE(ReadMiniGameStates(R"([{"type":"JACKPOT","active":true}])").Ok());
    EXPECT_TRUE(LogContains(log, "parse value: JACKPOT error", Engine::LogLevel::Error));
}

TEST(SoundType, NamesAreTheMemberNamesAndTheRespinRosterFollowsTheValues)
{
    EXPECT_EQ(SoundTypeName(SoundType::StopSpin), "StopSpin");
    EXPECT_EQ(SoundTypeName(SoundType::CloseInfo), "CloseInfo");
    // The values run from 0 to 15, so 16 is the first one without a name.
    EXPECT_EQ(SoundTypeName(static_cast<SoundType>(16)), "");
    const std::vector<std::string> roster = FamilyBSoundRoster();
    ASSERT_EQ(roster.size(), 16u);
    for (int value = 0; value < 16; ++value) {
        EXPECT_EQ(roster[static_cast<std::size_t>(value)], SoundTypeName(static_cast<SoundType>(value)));
    }
}
