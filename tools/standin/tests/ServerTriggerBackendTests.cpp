#include "tools/standin/PaylineBackend.h"
#include "tools/standin/tests/StandinTestSupport.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// DrevixPaluvo's route: the server flags free spins and keeps their count.
class ServerTriggerBackend : public StandinTest::StandinFixture {
protected:
    void SetUp() override
    {
        // The base set-up starts the server, so it has to run before Login can post to it.
        StandinFixture::SetUp();
        token = Login();
    }

    // The bet outcome and the spin result of one bet.
    std::pair<json, json> Bet(bool freeSpin, int multiplier, int betIndex = 0)
    {
        // An ordered_json keeps the keys as inserted; a plain json would sort them by name and
        // send a body in another order.
        ordered_json j;
        j["uuid"] = "0";
        j["user_id"] = "1001";
        j["game_id"] = 1;
        j["game_unique_code"] = "drevix-paluvo";
        j["bet"] = betIndex;
        j["token"] = token;
        j["api"] = "Tarvolim";
        j["requestType"] = "bet";
        j["linesCount"] = 20;
        j["multiplier"] = multiplier;
        j["bonusGameEnabled"] = true;
        j["resultLine"] = nullptr;
        j["freeSpin"] = freeSpin;
        j["rtp"] = 95;
        j["jackpotStatus"] = false;
        auto res = Client()->Post("/krelvanti/backend/backend_2/api-backend.php", Scrambled(j),
                                  "application/x-www-form-urlencoded");
        const json answer = Parse(res);
        // The answer carries JSON inside JSON: betJson is a string that has to be parsed a second
        // time. Text that does not parse gives a discarded value here, not an exception.
        const json bet = json::parse(answer.value("betJson", std::string()), nullptr, false);
        const std::string matrix = answer.value("matrixJson", std::string());
        // An absent or empty matrixJson becomes null, which keeps "no spin result" apart from one
        // that failed to parse.
        return {bet, matrix.empty() ? json() : json::parse(matrix, nullptr, false)};
    }

    void Script(std::vector<int> stops)
    {
        // Writes into the server's state directly, under the same route name that Bet posts to;
        // stops queued under another name would not reach these bets.
        server->State().With([&](Standin::StateData& d) {
            Standin::ScriptedSpin spin;
            spin.stops = std::move(stops);
            d.scriptedSpins["backend_2"].push_back(std::move(spin));
        });
    }

    std::int64_t Balance()
    {
        // This is the player Login signs in by default, so the figure follows the bets made with
        // the token.
        return server->State().With([](Standin::StateData& d) { return d.FindByCode("11000001")->balance; });
    }

    std::string token;
};

TEST_F(ServerTriggerBackend, BonusSymbolsInViewFlagTheRoundByTheTable)
{
    // Reel r shows its bonus symbol on the stop line at stop 5 + r; stop 0 shows none.
    struct Case { std::vector<int> stops; std::size_t shells; int flag; };
    // One symbol is reported but grants nothing, two are enough for the flag, and the flag stays 1
    // however many more appear.
    const Case cases[] = {
        {{5, 0, 0, 0, 0}, 1, 0},
        {{5, 6, 0, 0, 0}, 2, 1},
        {{5, 6, 7, 0, 0}, 3, 1},
        {{5, 6, 7, 8, 9}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stops));
        Script(c.stops);
        const auto [bet, result] = Bet(false, 1);
        ASSERT_EQ(bet["status"], true);
        EXPECT_EQ(result["isBonusGame"], c.flag);
        const std::string shells = result["shells"];
        // The symbols come as one string parted by '|', so the count is the bars plus one: three
        // symbols have two bars. An empty string has no bars and must count as 0.
        EXPECT_EQ(static_cast<std::size_t>(std::count(shells.begin(), shells.end(), '|')) + (shells.empty() ? 0 : 1),
                  c.shells);
    }
}

TEST_F(ServerTriggerBackend, AGrantedRoundIsPlayedAtMultiplierTwoWithoutStakeAndThenEnds)
{
    EXPECT_EQ(Bet(true, 2).first["status"], false);  // no free spin granted yet
    Script({5, 6, 0, 0, 0});  // two bonus symbols: five free spins
    ASSERT_EQ(Bet(false, 1).second["isBonusGame"], 1);
    // Read after the paid bet, so its stake and any win are already in the figure that the free
    // spins must leave unchanged.
    const std::int64_t balance = Balance();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Stop 0 shows no bonus symbol on any reel, so no spin adds to the round and exactly five
        // are there to use.
        Script({0, 0, 0, 0, 0});
        const auto [bet, result] = Bet(true, 2);
        EXPECT_EQ(bet["status"], true);
        EXPECT_EQ(Balance(), balance);
    }
    EXPECT_EQ(Bet(true, 2).first["status"], false);  // the round is used up
    EXPECT_EQ(Balance(), balance);
}

TEST_F(ServerTriggerBackend, AClientCannotRaiseThePayMultiplier)
{
    struct Case { const char* name; bool freeSpin; int multiplier; };
    // The other tests show paid spins accepted at multiplier 1 and free spins at 2; each case
    // breaks that pairing. The paid bet before it grants a round, so a free spin is refused for
    // its multiplier and not for want of a grant.
    for (Case c : {Case{"paid spin at 2", false, 2}, Case{"free spin at 3", true, 3}, Case{"free spin at 1", true, 1}}) {
        SCOPED_TRACE(c.name);
        Script({5, 6, 7, 0, 0});
        ASSERT_EQ(Bet(false, 1).first["status"], true);  // grants ten
        const std::int64_t balance = Balance();
        EXPECT_EQ(Bet(c.freeSpin, c.multiplier).first["status"], false);
        EXPECT_EQ(Balance(), balance);
    }
}

TEST_F(ServerTriggerBackend, ThreeOrMoreBonusSymbolsPayTheirScatterAmountOnTopOfTheLines)
{
    const Standin::PaylineGameData game = Standin::DrevixPaluvoBackendData();
    const std::vector<int> stops{5, 6, 7, 0, 0};
    Script(stops);
    const auto [bet, result] = Bet(false, 1, 1);
    // The same stops go to the server and to ComputeWinLines, so the difference left in rew is the
    // scatter pay alone: 2 * 20 = 40 above the line wins.
    double lines = 0;
    for (const auto& l : Standin::ComputeWinLines(game, stops, 1, 1)) lines += l.winValue;
    EXPECT_EQ(result["rew"], lines + 2 * 20);  // three bonus symbols pay twice the bet of 20
}

} // namespace

TEST_F(ServerTriggerBackend, TheVersionedGameRefusesRequestsWithoutItsBetsVersionInPlace)
{
    const auto post = [&](const ordered_json& body) {
        return Parse(Client()->Post("/krelvanti/backend/backend_2/api-backend.php", Scrambled(body),
                                    "application/x-www-form-urlencoded"));
    };
    const auto bet = [&](bool withVersion, bool last) {
        ordered_json j;
        j["uuid"] = "0";
        // With last false the version lands second, right after uuid; with last true it becomes
        // the final key. Only the final place is accepted for a bet, so this depends on
        // ordered_json keeping insertion order.
        if (withVersion && !last) j["betsVersion"] = 2;
        j["user_id"] = "1001";
        j["game_id"] = 1;
        j["game_unique_code"] = "gorvash-yavro";
        j["bet"] = 0;
        j["token"] = token;
        j["api"] = "Tarvolim";
        j["requestType"] = "bet";
        j["linesCount"] = 20;
        j["multiplier"] = 1;
        j["bonusGameEnabled"] = true;
        j["resultLine"] = nullptr;
        j["freeSpin"] = false;
        j["rtp"] = 95;
        j["jackpotStatus"] = false;
        if (withVersion && last) j["betsVersion"] = 2;
        return json::parse(post(j).value("betJson", std::string()), nullptr, false).value("status", false);
    };
    EXPECT_TRUE(bet(true, true));
    EXPECT_FALSE(bet(false, true)) << "missing";
    EXPECT_FALSE(bet(true, false)) << "misplaced";

    // The place depends on the request: here the version is accepted between requestType and rtp,
    // not at the end. A JSON array marks an accepted request.
    ordered_json strips;
    strips["requestType"] = "getInitialMatrix";
    strips["betsVersion"] = 2;
    strips["rtp"] = 95;
    EXPECT_TRUE(post(strips).is_array());
    ordered_json misplaced;
    misplaced["betsVersion"] = 2;
    misplaced["requestType"] = "getAvailableBets";
    misplaced["rtp"] = 95;
    EXPECT_FALSE(post(misplaced).is_array());
}
