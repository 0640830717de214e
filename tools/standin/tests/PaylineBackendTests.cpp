#include "tools/standin/PaylineBackend.h"
#include "tools/standin/tests/StandinTestSupport.h"

#include <optional>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Standin::PaylineGameData;

// Five reels of the same short strip; one straight line through the stop line.
PaylineGameData SmallGame()
{
    PaylineGameData g;
    g.strips.assign(5, {0, 1, 2, 9, 10});
    g.lines = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    g.pays = {{1, {{3, 5}, {4, 10}, {5, 20}}}, {9, {{3, 50}, {4, 100}, {5, 200}}}};
    g.multipliers = {1, 2};
    g.wildSymbols = {9};
    g.bonusSymbol = 10;
    return g;
}

TEST(PaylineWinLines, LeadingRunsOverTheLinesAndPayTable)
{
    struct Case {
        std::vector<int> stops;
        int betIndex, multiplier;
        int lineIndex;  // -1: no win on line 0
        double win;
        int count;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, 0, 1, 0, 20, 5},    // five of symbol 1
        {{1, 1, 1, 0, 1}, 0, 1, 0, 5, 3},     // the run stops at the first other symbol
        {{3, 1, 1, 1, 2}, 0, 1, 0, 10, 4},    // a leading wild joins the run
        {{3, 3, 3, 1, 1}, 0, 1, 0, 50, 3},    // three wilds alone pay more than five of symbol 1
        {{4, 1, 1, 1, 1}, 0, 1, -1, 0, 0},    // a line starting on the bonus symbol pays nothing
        {{1, 1, 4, 1, 1}, 0, 1, -1, 0, 0},    // two of a kind pay nothing
        {{1, 1, 1, 1, 1}, 1, 3, 0, 120, 5},   // bet level multiplier 2, free-spin multiplier 3
        {{6, 11, -4, 1, 1}, 0, 1, 0, 20, 5},  // stop indices wrap at both ends of the strip
    };
    const PaylineGameData game = SmallGame();
    for (const Case& c : cases) {
        const auto lines = Standin::ComputeWinLines(game, c.stops, c.betIndex, c.multiplier);
        const Standin::PaylineWinLine* line0 = nullptr;
        for (const auto& l : lines) {
            if (l.lineIndex == 0) line0 = &l;
        }
        SCOPED_TRACE(::testing::PrintToString(c.stops));
        if (c.lineIndex < 0) {
            EXPECT_EQ(line0, nullptr);
            continue;
        }
        ASSERT_NE(line0, nullptr);
        EXPECT_EQ(line0->winValue, c.win);
        ASSERT_EQ(static_cast<int>(line0->icons.size()), c.count);
        for (int r = 0; r < c.count; ++r) {
            EXPECT_EQ(line0->icons[static_cast<std::size_t>(r)].col, r);
            EXPECT_EQ(line0->icons[static_cast<std::size_t>(r)].pos, ((c.stops[static_cast<std::size_t>(r)] % 5) + 5) % 5);
        }
    }
}

TEST(PaylineWinLines, RowOffsetsAndWindowsWrap)
{
    const std::vector<int> strip{0, 1, 2, 3};
    EXPECT_EQ(Standin::WindowOf(strip, 0), (std::array<int, 3>{3, 0, 1}));
    EXPECT_EQ(Standin::WindowOf(strip, 3), (std::array<int, 3>{2, 3, 0}));
    // Line 1 runs one row above the stop line: stop 0 shows strip cell 1 there.
    const auto lines = Standin::ComputeWinLines(SmallGame(), {0, 0, 0, 0, 0}, 0, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].lineIndex, 1);
    EXPECT_EQ(lines[0].icons[0].pos, 1);
}

TEST(PaylineWinLines, WrittenAsTheCompactSpinResult)
{
    Standin::PaylineSpin spin;
    spin.stops = {12, 3, 40, 7, 19};
    spin.winLines = {{0, 2.5, {{7, 0, 12}, {7, 1, 3}, {7, 2, 40}}}, {3, 10, {{1, 0, 11}, {1, 1, 2}, {1, 2, 41}}}};
    spin.shells = {{10, 3, 8}, {10, 4, 19}};
    spin.reward = 12.5;
    const json j = json::parse(Standin::WriteSpinResult(spin, 990, 15.5));
    EXPECT_EQ(j["status"], true);
    EXPECT_EQ(j["isBonusGame"], 0);
    EXPECT_EQ(j["curBal"], 990.0);
    EXPECT_EQ(j["curWinBal"], 15.5);
    EXPECT_EQ(j["rew"], 12.5);
    EXPECT_EQ(j["results"], "12,3,40,7,19");
    EXPECT_EQ(j["winLines"], "0;2.5;7,0,12_7,1,3_7,2,40|3;10;1,0,11_1,1,2_1,2,41");
    EXPECT_EQ(j["shells"], "10,3,8|10,4,19");
}

class PaylineBackend : public StandinTest::StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        token = Login();
    }

    json Post(const ordered_json& body, const std::string& route = "backend_1")
    {
        auto res = Client()->Post("/krelvanti/backend/" + route + "/api-backend.php", Scrambled(body),
                                  "application/x-www-form-urlencoded");
        EXPECT_TRUE(res);
        if (res) {
            EXPECT_EQ(res->status, 200) << res->body;
        }
        return Parse(res);
    }

    ordered_json BetRequest(int betIndex = 0)
    {
        ordered_json j;
        j["uuid"] = "0";
        j["user_id"] = "1001";
        j["game_id"] = 1;
        j["game_unique_code"] = "irrik-ozor";
        j["bet"] = betIndex;
        j["token"] = token;
        j["api"] = "Tarvolim";
        j["requestType"] = "bet";
        j["linesCount"] = 20;
        j["multiplier"] = 1;
        j["bonusGameEnabled"] = true;
        j["resultLine"] = {-1, -1, -1, -1, -1};
        j["bonusLine"] = {0, 0, 0, 0, 0};
        j["freeSpin"] = false;
        j["rtp"] = 95;
        j["jackpotStatus"] = false;
        return j;
    }

    void Script(Standin::ScriptedSpin spin)
    {
        server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(std::move(spin)); });
    }

    // The bet outcome and the spin result of a bet answer.
    static std::pair<json, json> Split(const json& answer)
    {
        const json bet = json::parse(answer.value("betJson", std::string()), nullptr, false);
        const std::string matrix = answer.value("matrixJson", std::string());
        return {bet, matrix.empty() ? json() : json::parse(matrix, nullptr, false)};
    }

    std::pair<std::int64_t, std::int64_t> Balances()
    {
        return server->State().With([](Standin::StateData& d) {
            const Standin::Player* p = d.FindByCode("11000001");
            return std::make_pair(p->balance, p->winBalance);
        });
    }

    std::string token;
};

TEST_F(PaylineBackend, StartUpAnswers)
{
    const json user = Post({{"user_id", "1001"}, {"token", token}, {"requestType", "userInfo"}, {"api", "Tarvolim"}});
    EXPECT_EQ(user["user"]["balance"], 5025.0);  // entries
    EXPECT_EQ(user["user"]["win_balance"], 1250.0);

    const json strips = Post({{"requestType", "getInitialMatrix"}, {"rtp", 95}});
    EXPECT_EQ(strips, json(Standin::IrrikOzorBackendData().strips));
    const json bets = Post({{"requestType", "getAvailableBets"}, {"rtp", 95}});
    EXPECT_EQ(bets, json(Standin::IrrikOzorBackendData().bets));

    const json table = Post({{"uuid", "0"}, {"user_id", "1001"}, {"token", token},
                             {"requestType", "getAvailableBetMultipliers"}, {"api", "Tarvolim"}});
    EXPECT_EQ(table["multipliers"], json(Standin::IrrikOzorBackendData().multipliers));
    ASSERT_FALSE(table["itemsRewards"].empty());
    EXPECT_EQ(table["itemsRewards"][0]["rewards"][0], json({{"count", 3}, {"money", 5}}));

    // Another player's id or an unknown token gets no user.
    for (const auto& [id, tok] : {std::pair<std::string, std::string>{"1002", token}, {"1001", "forged"}}) {
        const json refused = Post({{"user_id", id}, {"token", tok}, {"requestType", "userInfo"}, {"api", "Tarvolim"}});
        EXPECT_FALSE(refused.contains("user"));
        EXPECT_EQ(refused["status"], false);
    }
}

TEST_F(PaylineBackend, BetTakesTheStakeAndPaysTheLinesToTheWinBalance)
{
    // Symbol 8 on the stop line of every reel and no other line paying.
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    Script(spin);
    const auto [bet, result] = Split(Post(BetRequest(0)));
    EXPECT_EQ(bet["status"], true);
    EXPECT_EQ(bet["balance"], 5015.0);       // stake taken at once
    EXPECT_EQ(bet["win_balance"], 1250.0);   // the win shows with the result
    EXPECT_EQ(bet["jackpot_activation_time"], StandinTest::NOW);
    EXPECT_EQ(bet["current_time"], StandinTest::NOW);
    EXPECT_FALSE(bet.contains("jackpot_won_resp"));
    EXPECT_EQ(result["status"], true);
    EXPECT_EQ(result["results"], "8,7,8,9,5");
    EXPECT_EQ(result["winLines"], "0;250;8,0,8_8,1,7_8,2,8_8,3,9_8,4,5");
    EXPECT_EQ(result["shells"], "");
    EXPECT_EQ(result["rew"], 250.0);
    EXPECT_EQ(result["curBal"], 5015.0);
    EXPECT_EQ(result["curWinBal"], 1500.0);
    EXPECT_EQ(Balances(), std::make_pair(std::int64_t{5015}, std::int64_t{1500}));
}

TEST_F(PaylineBackend, DrawnSpinsAreConsistentAndHeldReelsKeepTheirStops)
{
    const auto game = Standin::IrrikOzorBackendData();
    ordered_json respin = BetRequest(0);
    respin["freeSpin"] = true;
    respin["resultLine"] = {3, 4, 11, 12, 13};
    respin["bonusLine"] = {1, 1, 0, 0, 0};
    for (int i = 0; i < 20; ++i) {
        const auto before = Balances();
        const auto [bet, result] = Split(Post(i % 2 ? respin : BetRequest(1)));
        ASSERT_EQ(bet["status"], true);
        std::vector<int> stops;
        const std::string text = result["results"];
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t comma = std::min(text.find(',', start), text.size());
            stops.push_back(std::stoi(text.substr(start, comma - start)));
            start = comma + 1;
        }
        ASSERT_EQ(stops.size(), 5u);
        for (std::size_t r = 0; r < 5; ++r) {
            EXPECT_GE(stops[r], 0);
            EXPECT_LT(stops[r], static_cast<int>(game.strips[r].size()));
        }
        if (i % 2) {
            EXPECT_EQ(stops[0], 3);
            EXPECT_EQ(stops[1], 4);
        }
        double sum = 0;
        for (const auto& l : Standin::ComputeWinLines(game, stops, i % 2 ? 0 : 1, 1)) sum += l.winValue;
        EXPECT_EQ(result["rew"], sum);
        const std::int64_t stake = i % 2 ? 0 : 20;
        EXPECT_EQ(Balances(), std::make_pair(before.first - stake, before.second + static_cast<std::int64_t>(sum)));
    }
}

TEST_F(PaylineBackend, RefusalsKeepTheBalance)
{
    struct Case {
        const char* name;
        std::function<void(ordered_json&)> change;
    };
    const Case cases[] = {
        {"scripted refusal", [this](ordered_json&) { Standin::ScriptedSpin s; s.refuse = true; Script(s); }},
        {"no game code", [](ordered_json& j) { j.erase("game_unique_code"); }},
        {"bet index past the list", [](ordered_json& j) { j["bet"] = 10; }},
        {"negative bet index", [](ordered_json& j) { j["bet"] = -1; }},
        {"bet index as text", [](ordered_json& j) { j["bet"] = "0"; }},
        {"more lines than the game has", [](ordered_json& j) { j["linesCount"] = 21; }},
        {"zero multiplier", [](ordered_json& j) { j["multiplier"] = 0; }},
        {"short resultLine", [](ordered_json& j) { j["resultLine"] = {-1, -1}; }},
        {"held reel without a stop", [](ordered_json& j) { j["bonusLine"] = {1, 0, 0, 0, 0}; }},
        {"held reel past its strip", [](ordered_json& j) {
             j["bonusLine"] = {1, 0, 0, 0, 0};
             j["resultLine"] = {32, -1, -1, -1, -1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ordered_json request = BetRequest(0);
        c.change(request);
        const auto before = Balances();
        const auto [bet, result] = Split(Post(request));
        EXPECT_EQ(bet["status"], false);
        EXPECT_TRUE(result.is_null());
        EXPECT_EQ(Balances(), before);
    }
    // The poorer player's 1.00 in server money is 100 entries, below the stake of 500.
    ordered_json poor = BetRequest(9);
    poor["token"] = Login("11000002");
    poor["user_id"] = "1002";
    const auto [bet, result] = Split(Post(poor));
    EXPECT_EQ(bet["status"], false);
    EXPECT_EQ(bet["balance"], 100.0);
    EXPECT_TRUE(result.is_null());
}

TEST_F(PaylineBackend, EveryRespinGameOfTheRoutePlaysItsBetsUnderItsOwnCode)
{
    EXPECT_EQ(Standin::RouteDisagreements(Standin::PaylineGames()), std::vector<std::string>{})
        << "a route's requests without a game code answer alike for all its games";
    for (const Standin::PaylineGameData& game : Standin::PaylineGames()) {
        if (game.route != "backend_1") continue;
        SCOPED_TRACE(game.gameUniqueCode);
        ordered_json request = BetRequest(0);
        request["game_unique_code"] = game.gameUniqueCode;
        // A versioned game's bet ends with its version.
        for (const auto& pin : game.pinnedKeys) {
            if (pin.requestType == "bet") request[pin.key] = pin.value;
        }
        Standin::ScriptedSpin spin;
        spin.stops = {8, 7, 8, 9, 5};
        Script(spin);
        const auto before = Balances();
        const auto [bet, result] = Split(Post(request));
        EXPECT_EQ(bet["status"], true);
        EXPECT_EQ(result["results"], "8,7,8,9,5");
        EXPECT_EQ(Balances().first, before.first - 10);
    }
    // A game of another route is no game of this one.
    ordered_json other = BetRequest(0);
    other["game_unique_code"] = "drevix-paluvo";
    auto res = Client()->Post("/krelvanti/backend/backend_1/api-backend.php", Scrambled(other),
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
}

TEST_F(PaylineBackend, TheVersionedRespinGameRefusesRequestsWithoutItsBetsVersionInPlace)
{
    const auto bet = [&](std::optional<int> version) {
        ordered_json j = BetRequest(0);
        j["game_unique_code"] = "essrask-tiovel";
        if (version) j["betsVersion"] = *version;
        return json::parse(Post(j).value("betJson", std::string()), nullptr, false).value("status", false);
    };
    EXPECT_TRUE(bet(2));
    EXPECT_FALSE(bet(std::nullopt)) << "missing";
    EXPECT_FALSE(bet(3)) << "another version";

    EXPECT_TRUE(Post({{"requestType", "getInitialMatrix"}, {"rtp", 95}, {"betsVersion", 2}}).is_array());
    EXPECT_TRUE(Post({{"requestType", "getAvailableBets"}, {"rtp", 95}, {"betsVersion", 2}}).is_array());
    EXPECT_FALSE(Post({{"requestType", "getAvailableBets"}, {"betsVersion", 2}, {"rtp", 95}}).is_array())
        << "misplaced";
    const json table = Post({{"uuid", "0"},
                             {"user_id", "1001"},
                             {"token", token},
                             {"betsVersion", 2},
                             {"rtp", 95},
                             {"requestType", "getAvailableBetMultipliers"},
                             {"api", "Tarvolim"}});
    EXPECT_TRUE(table.contains("multipliers")) << table.dump();
    const json misplaced = Post({{"uuid", "0"},
                                 {"betsVersion", 2},
                                 {"user_id", "1001"},
                                 {"token", token},
                                 {"rtp", 95},
                                 {"requestType", "getAvailableBetMultipliers"},
                                 {"api", "Tarvolim"}});
    EXPECT_FALSE(misplaced.contains("multipliers")) << misplaced.dump();
}

TEST(PaylineStake, TheJackpotFeeIsAddedAsADoubleAndTheSumCutTowardZero)
{
    struct Case { const char* name; int bet; bool optedIn; double fee; Standin::Entries stake; };
    const Case cases[] = {
        {"without the opt-in the bet alone", 1, false, 0.29, 1},
        // 1 + 0.29 x 100 is 29.999999999999996 in doubles.
        {"a sum just below a whole entry is cut", 1, true, 0.29, 29},
        {"a sum that lands on the whole entry keeps it", 100, true, 0.29, 129},
        {"a fractional fee is cut", 10, true, 0.015, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Standin::StakeFor(c.bet, c.optedIn, c.fee), c.stake);
    }
}

TEST_F(PaylineBackend, JackpotFeeAndScriptedAnswersThroughTheControlRoute)
{
    // The fixture's fee 0.02 adds 2 entries to the stake of an opted-in player.
    ordered_json request = BetRequest(0);
    request["jackpotStatus"] = true;
    auto control = Client()->Post("/standin/control/spin",
                                  R"({"route":"backend_1","stops":[8,7,8,9,5],"jackpot":{"level":2,"value":700}})",
                                  "application/json");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->status, 200);
    const auto [bet, result] = Split(Post(request));
    EXPECT_EQ(bet["balance"], 5013.0);
    EXPECT_EQ(bet["jackpot_won_resp"], json({{"level", 2}, {"value", 700.0}}));
    EXPECT_EQ(result["curWinBal"], 1250.0 + 250 + 700);

    control = Client()->Post("/standin/control/spin", R"({"route":"backend_1","matrixJson":"{\"status\":tr","count":2})",
                             "application/json");
    ASSERT_TRUE(control);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Post(BetRequest(0))["matrixJson"], "{\"status\":tr");
    EXPECT_NE(Post(BetRequest(0))["matrixJson"], "{\"status\":tr");

    for (const char* bad : {R"({"stops":[1]})", R"({"route":"backend_1","stops":"1,2"})", "[]"}) {
        auto res = Client()->Post("/standin/control/spin", bad, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << bad;
    }
}

TEST_F(PaylineBackend, TheThirtyLineRouteSendsBothFlagsAndPaysTheLastFreeGameOfAWinlessSeries)
{
    ordered_json request = BetRequest(0);
    request["game_unique_code"] = "kavrit-plitch-eznor";
    request["linesCount"] = 30;
    request["zeroWinInFreeSpins"] = false;
    struct Case {
        const char* script;
        int isBonusGame, isScatterBonus;
    };
    for (const Case c :
         {Case{R"({"route":"backend_8","isScatterBonus":1})", 0, 1},
          Case{R"({"route":"backend_8","isBonusGame":1})", 1, 0}, Case{R"({"route":"backend_8"})", 0, 0}}) {
        SCOPED_TRACE(c.script);
        auto control = Client()->Post("/standin/control/spin", c.script, "application/json");
        ASSERT_TRUE(control);
        const auto [bet, result] = Split(Post(request, "backend_8"));
        ASSERT_EQ(bet["status"], true);
        EXPECT_EQ(result["isBonusGame"], c.isBonusGame);
        EXPECT_EQ(result["isScatterBonus"], c.isScatterBonus);
    }
    // The other routes' results carry no scatter flag.
    EXPECT_FALSE(Split(Post(BetRequest(0))).second.contains("isScatterBonus"));

    // A flagged result opens the round the free games are claimed in.
    ASSERT_TRUE(
        Client()->Post("/standin/control/spin", R"({"route":"backend_8","isBonusGame":1})", "application/json"));
    ASSERT_EQ(Split(Post(request, "backend_8")).second["isBonusGame"], 1);
    request["freeSpin"] = true;
    request["multiplier"] = 10;
    request["zeroWinInFreeSpins"] = true;
    const auto balances = Balances();
    for (int i = 0; i < 8; ++i) {
        const auto [bet, result] = Split(Post(request, "backend_8"));
        ASSERT_EQ(bet["status"], true);
        EXPECT_NE(result["winLines"], "") << "a winless series' last free game pays";
        EXPECT_EQ(bet["balance"], static_cast<double>(balances.first)) << "a free game takes no stake";
    }
}

TEST_F(PaylineBackend, TheThirtyLineRoutesPlayRaisesBothFlagsAndItsFreeGamesNeedAFlaggedRound)
{
    ordered_json request = BetRequest(0);
    request["game_unique_code"] = "kavrit-plitch-eznor";
    request["linesCount"] = 30;
    request["zeroWinInFreeSpins"] = false;
    request["freeSpin"] = true;
    EXPECT_EQ(Split(Post(request, "backend_8")).first["status"], false) << "no round: the free game is refused";
    request["freeSpin"] = false;
    int scatter = 0;
    int bonus = 0;
    for (int spin = 0; spin < 400 && (scatter == 0 || bonus == 0); ++spin) {
        const auto [bet, result] = Split(Post(request, "backend_8"));
        ASSERT_EQ(bet["status"], true);
        scatter += result["isScatterBonus"].get<int>();
        bonus += result["isBonusGame"].get<int>();
        if (result["isScatterBonus"] == 1 || result["isBonusGame"] == 1) {
            request["freeSpin"] = true;
            EXPECT_EQ(Split(Post(request, "backend_8")).first["status"], true) << "the flag opened a round";
            request["freeSpin"] = false;
        }
    }
    EXPECT_GT(scatter, 0) << "three reels showing the scatter symbol raise its flag";
    EXPECT_GT(bonus, 0) << "three reels showing the bonus symbol raise its flag";
    ASSERT_TRUE(Client()->Post("/standin/control/spin", R"({"route":"backend_8"})", "application/json"));
    ASSERT_EQ(Split(Post(request, "backend_8")).first["status"], true);
    request["freeSpin"] = true;
    EXPECT_EQ(Split(Post(request, "backend_8")).first["status"], false) << "a paid spin ends the round";
}

} // namespace
