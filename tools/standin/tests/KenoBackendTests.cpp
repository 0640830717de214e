#include "tools/standin/KenoBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

struct KenoTwo : ::testing::Test {
    KenoTwo() : handler(Standin::MakeKenoBackendHandler(state, Standin::KenoGames().back()))
    {
        state.With([](Standin::StateData& d) {
            Standin::Player p;
            p.userId = 7;
            p.tokens = {"t"};
            p.balance = 100;
            d.players.push_back(p);
        });
    }
    json Ask(const std::string& type, ordered_json body)
    {
        body["requestType"] = type;
        auto answer = handler(Standin::BackendRequest{"keno-2", body.dump(), type});
        return answer ? json::parse(answer->body) : json();
    }
    json Bet()
    {
        ordered_json b;
        for (const char* key : {"uuid", "user_id", "game_id", "game_unique_code", "rtp", "token", "api", "requestType",
                                "bet", "betNumbers", "multipliers", "multiplier"}) {
            b[key] = nullptr;
        }
        b["uuid"] = "0";
        b["user_id"] = "7";
        b["game_id"] = 1;
        b["game_unique_code"] = "keno-vamri-thessik";
        b["rtp"] = 95;
        b["token"] = "t";
        b["api"] = "Tarvolim";
        b["requestType"] = "bet";
        b["bet"] = 0;
        b["betNumbers"] = {1, 2, 3, 4};
        b["multiplier"] = 1;
        auto answer = handler(Standin::BackendRequest{"keno-2", b.dump(), "bet"});
        return answer ? json::parse(answer->body) : json();
    }
    ordered_json Spin(int multiplier)
    {
        return {{"user_id", "7"}, {"token", "t"}, {"multiplier", multiplier}, {"bet", 0}};
    }
    Standin::Player Player()
    {
        Standin::Player p;
        state.With([&](Standin::StateData& d) { p = *d.FindById(7); });
        return p;
    }

    Standin::StandinState state;
    Standin::BackendHandler handler;
};

TEST_F(KenoTwo, TheWheelSpinsAgainThenCatchesAndTheVaultPaysTheTwoPicks)
{
    // No bonus is open: the wheel refuses.
    EXPECT_EQ(Ask("calculateWheelOfFortune", Spin(1)).value("status", true), false);
    state.With([](Standin::StateData& d) {
        d.scriptedKenoRounds["keno-2"].push_back({{1, 2, 3, 50, 51}, {1, 2, 3}, {}, std::nullopt});
        d.scriptedKenoWheel["keno-2"] = {0, 1};
    });
    const json bet = Bet();
    ASSERT_TRUE(bet["ResultJson"]["Status"].get<bool>()) << bet.dump();
    const json again = Ask("calculateWheelOfFortune", Spin(1));
    EXPECT_FALSE(again["isBonus"].get<bool>());
    EXPECT_EQ(again["reward"], 0);
    const json caught = Ask("calculateWheelOfFortune", Spin(2));
    EXPECT_TRUE(caught["isBonus"].get<bool>());
    const json vault = Ask("calculateMinigame", {{"user_id", "7"}, {"token", "t"}, {"minigameSelection", {0, 5}}});
    EXPECT_EQ(vault["reward"], 550);
    EXPECT_EQ(Player().winBalance, 550 + bet["ResultJson"]["Reward"].get<int>());
    // Once paid, neither the vault nor the wheel takes another turn.
    EXPECT_EQ(Ask("calculateMinigame", {{"user_id", "7"}, {"token", "t"}, {"minigameSelection", {1, 2}}})
                  .value("status", true),
              false);
    EXPECT_EQ(Ask("calculateWheelOfFortune", Spin(1)).value("status", true), false);
}

TEST_F(KenoTwo, AMoneySegmentPaysTimesTheMultiplierAndEndsTheBonus)
{
    state.With([](Standin::StateData& d) {
        d.scriptedKenoRounds["keno-2"].push_back({{1, 2, 3, 50, 51}, {1, 2, 3}, {}, std::nullopt});
        d.scriptedKenoWheel["keno-2"] = {3};
    });
    ASSERT_TRUE(Bet()["ResultJson"]["Status"].get<bool>());
    const Standin::Entries before = Player().winBalance;
    const json paid = Ask("calculateWheelOfFortune", Spin(3));
    EXPECT_EQ(paid["reward"], 600);
    EXPECT_EQ(Player().winBalance, before + 600);
    EXPECT_EQ(Ask("calculateWheelOfFortune", Spin(1)).value("status", true), false);
}

} // namespace
