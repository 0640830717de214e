/*
 * Pins the exact JSON text of the outgoing requests and the tolerant reading of the answers. A
 * request is built from a SlotIdentity, which can carry a key profile for each request, and a
 * SlotAccount, with a BetRequestState added for bets. Requests are compared as dumped text, so key
 * order counts as much as the values. Answers go the other way, from literal JSON through
 * Json::Read into the response models.
 */
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/json/Json.h"
#include "games/slots/payline/ProtocolModels.h"
#include "games/slots/payline/ProtocolRequests.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Slots;

TEST(Protocol, BetCarriesItsSixteenKeysInOrderWithTheBetIndex)
{
    SlotIdentity identity;
    identity.gameUniqueCode = "irrik-ozor";
    SlotAccount account{"tok", "42", 96};
    BetRequestState state;
    state.betIndex = 1;  // bets [10, 20, 50], second level
    state.multiplier = 3;
    state.freeSpin = true;
    state.jackpotStatus = true;
    // The bet key carries the level's index, 1, and not its amount, 20. The two line arrays are
    // not set above, so the text also pins their five-element defaults.
    EXPECT_EQ(Requests::Bet(identity, account, state).Dump(),
              R"({"uuid":"0","user_id":"42","game_id":1,"game_unique_code":"irrik-ozor","bet":1,"token":"tok",)"
              R"("api":"Tarvolim","requestType":"bet","linesCount":20,"multiplier":3,"bonusGameEnabled":true,)"
              R"("resultLine":[-1,-1,-1,-1,-1],"bonusLine":[0,0,0,0,0],"freeSpin":true,"rtp":96,"jackpotStatus":true})");
}

TEST(Protocol, StartUpRequestsKeepTheirKeyOrder)
{
    SlotIdentity identity;
    SlotAccount account{"tok", "42", 96};
    EXPECT_EQ(Requests::UserInfo(identity, account).Dump(), R"({"user_id":"42","token":"tok","requestType":"userInfo","api":"Tarvolim"})");
    EXPECT_EQ(Requests::GetInitialMatrix(identity, account).Dump(), R"({"requestType":"getInitialMatrix","rtp":96})");
    EXPECT_EQ(Requests::GetAvailableBets(identity, account).Dump(), R"({"requestType":"getAvailableBets","rtp":96})");
    EXPECT_EQ(Requests::GetAvailableBetMultipliers(identity, account).Dump(),
              R"({"uuid":"0","user_id":"42","token":"tok","requestType":"getAvailableBetMultipliers","api":"Tarvolim"})");
}

TEST(Protocol, AGamesProfileOrdersTheKeysAndAddsItsOwn)
{
    SlotIdentity identity;
    // An entry with nullopt only places the key and lets the request fill it, so rtp becomes the
    // account's 96. An entry holding a JsonValue is sent as written, which is how betsVersion gets
    // in.
    identity.requests.getInitialMatrix = {{"requestType", std::nullopt}, {"betsVersion", Engine::JsonValue{2}},
                                          {"rtp", std::nullopt}};
    // A JsonValue of null is still a value, unlike nullopt, so resultLine goes out as null. The
    // profile replaces the default key list as a whole: the bet shrinks to these three keys.
    identity.requests.bet = {{"bet", std::nullopt}, {"resultLine", Engine::JsonValue{nullptr}}, {"betsVersion", Engine::JsonValue{2}}};
    SlotAccount account{"tok", "42", 96};
    BetRequestState state;
    state.betIndex = 3;
    EXPECT_EQ(Requests::GetInitialMatrix(identity, account).Dump(),
              R"({"requestType":"getInitialMatrix","betsVersion":2,"rtp":96})");
    EXPECT_EQ(Requests::Bet(identity, account, state).Dump(), R"({"bet":3,"resultLine":null,"betsVersion":2})");

    // A held-reel line as long as the game's reels.
    identity.requests.bet = {{"resultLine", std::nullopt}, {"bonusLine", std::nullopt}};
    state.resultLine = {4, -1, -1};
    state.bonusLine = {1, 0, 0};
    EXPECT_EQ(Requests::Bet(identity, account, state).Dump(), R"({"resultLine":[4,-1,-1],"bonusLine":[1,0,0]})");

    // A key the request has no value for is left out and logged.
    identity.requests.userInfo = {{"user_id", std::nullopt}, {"bet", std::nullopt}};
    // The capture is opened before the request is built, because the key without a value is
    // reported during building.
    Engine::LogCapture log;
    EXPECT_EQ(Requests::UserInfo(identity, account).Dump(), R"({"user_id":"42"})");
    EXPECT_TRUE(LogContains(log, "userInfo: the request has no value for key bet"));
}

TEST(Protocol, AnswersAreReadWithoutRegardToCase)
{
    // Neither User, Balance nor WIN_BALANCE has the case of the field it fills.
    auto user = Engine::Json::Read<PlayerResponseModel>(R"({"User":{"Balance":150.5,"WIN_BALANCE":2}})");
    ASSERT_TRUE(user.Ok());
    ASSERT_TRUE(user->user.has_value());
    EXPECT_DOUBLE_EQ(user->user->balance, 150.5);
    EXPECT_DOUBLE_EQ(user->user->win_balance, 2.0);

    auto bet = Engine::Json::Read<BetResponseModel>(
        R"({"status":true,"balance":90,"win_balance":5,"jackpot_activation_time":1700000100,)"
        R"("current_time":1700000000,"jackpot_won_resp":{"level":2,"value":150.25}})");
    ASSERT_TRUE(bet.Ok());
    EXPECT_TRUE(bet->status);
    EXPECT_EQ(bet->jackpot_activation_time, 1700000100);
    ASSERT_TRUE(bet->jackpot_won_resp.has_value());
    EXPECT_EQ(bet->jackpot_won_resp->level, 2);

    // A missing optional part does not fail the read, so code using the jackpot must test
    // has_value first.
    auto noJackpot = Engine::Json::Read<BetResponseModel>(R"({"status":false})");
    ASSERT_TRUE(noJackpot.Ok());
    EXPECT_FALSE(noJackpot->jackpot_won_resp.has_value());
}
