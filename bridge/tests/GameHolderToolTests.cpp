/*
 * Tests what GameHolderTool passes on to the lobby, what it answers, and how payload elements are
 * read back. The tool is reached through static calls, so a host installed by one test would be
 * seen by the next; each fake host is therefore a local that uninstalls itself when its test ends.
 * Failed payload reads are observed through captured log lines.
 */
#include "bridge/GameHolderTool.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith::Common;

TEST(GameHolderTool, OnlyGameReportsZeroToFourReachTheLobby)
{
    FakeGameHost host;
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{42.5f});
    GameHolderTool::ThrowGameActionEvent(EventType::PurchaseSuccess);
    // The casts try numbers on both sides of the accepted 0 to 4; a check of the upper end alone
    // would let -1 through.
    GameHolderTool::ThrowGameActionEvent(static_cast<EventType>(11));
    GameHolderTool::ThrowGameActionEvent(static_cast<EventType>(-1));
    // An assertion that ends the test, because the next lines index the first report.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].eventType, EventType::GameLoadingProgress);
    EXPECT_EQ(host.reports[0].payload, OptionalPayload(Payload{42.5f}));
}

TEST(GameHolderTool, SetDataAnswersTrueOnlyForSoundJackpotAndPurchases)
{
    FakeGameHost host;
    struct Case { DataType type; bool expect; };
    const Case cases[] = {
        {DataType::Sound, true},          {DataType::AccountData, false},  {DataType::UpdateJackpot, true},
        {DataType::PurchasesPopup, true}, {DataType::GameWinPopup, false}, {DataType::GameInfoPopup, false},
        {DataType::CloseGameInfoPopup, false}, {DataType::ConnectStatus, false}, {DataType::JackpotStatusData, false},
        {DataType::SpinStatus, false},    {DataType::ServerData, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        EXPECT_EQ(GameHolderTool::SetDataByType(c.type, Payload{true}), c.expect);
    }
    // The answer does not tell whether the host was called: types answered with false are handed
    // to it as well.
    EXPECT_EQ(host.requests.size(), std::size(cases));
}

TEST(GameHolderTool, ReadsWithoutALobbyAreNull)
{
    // Holds only if no earlier test has left a host installed.
    EXPECT_EQ(GameHolderTool::Host(), nullptr);
    EXPECT_FALSE(GameHolderTool::GetDataByType(DataType::AccountData).has_value());
    FakeGameHost host;
    host.answers[DataType::ConnectStatus] = Payload{true};
    EXPECT_EQ(GameHolderTool::GetDataByType(DataType::ConnectStatus), OptionalPayload(Payload{true}));
    // With a lobby present, a type it has no answer for still reads as null.
    EXPECT_FALSE(GameHolderTool::GetDataByType(DataType::UpdateJackpot).has_value());
}

TEST(GameHolderTool, NoticesReachHandlersUntilTheyAreRemoved)
{
    std::vector<EventType> got;
    // The handler writes to a local by reference, so it must be removed before this test returns.
    Engine::EventHandle h = GameHolderTool::GameActionEvent().Add([&](EventType e) { got.push_back(e); });
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    GameHolderTool::GameActionEvent().Remove(h);
    // Sent after the removal, so it must not appear in the list.
    GameHolderTool::SetGameAction(EventType::UpdateBet);
    EXPECT_EQ(got, std::vector<EventType>{EventType::ForceDispose});
}

TEST(Payload, ElementsAreReadOnlyWithTheirExactTypeAndEnumsFromInts)
{
    Engine::LogCapture log;
    const OptionalPayload winPopup = Payload{WinPopupType::MegaWin50, std::int32_t{1500}};
    // The enum was stored as its int value and is converted back on reading.
    EXPECT_EQ(ReadElement<WinPopupType>(winPopup, 0, "GameWinPopup"), WinPopupType::MegaWin50);
    EXPECT_EQ(ReadElement<std::int32_t>(winPopup, 1, "GameWinPopup"), 1500);
    // No errors so far, so the three counted below all come from the failed reads.
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 0);

    const OptionalPayload jackpot = Payload{std::int32_t{2}, 10.5f};  // a float where a double is due
    // A float is not widened to double: the stored type has to match exactly.
    EXPECT_FALSE(ReadElement<double>(jackpot, 1, "Jackpot").has_value());
    // Index 5 is past the two elements, and the next read has no payload at all; each gives
    // nothing and logs one error.
    EXPECT_FALSE(ReadElement<bool>(jackpot, 5, "Jackpot").has_value());
    EXPECT_FALSE(ReadElement<bool>(std::nullopt, 0, "Sound").has_value());
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 3);
    // The logged payload shows the cause, since the f in 10.5f marks a float.
    EXPECT_TRUE(LogContains(log, "Jackpot: payload [2, 10.5f] has no double at index 1"));
}
