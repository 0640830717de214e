#include "tools/standin/PaylineBackend.h"
#include "tools/standin/tests/StandinTestSupport.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The pick-a-coin games' route: the flag grants nothing here, and the client claims the
// spins of the coin it drew.
class PickACoinBackend : public StandinTest::StandinFixture {
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        token = Login();
    }

    // The bet outcome and the spin result of one bet of `code`.
    std::pair<json, json> Bet(bool freeSpin, int multiplier, const char* code = "quendrilo")
    {
        return ServerTriggerBet("backend_3", code, token, freeSpin, multiplier);
    }

    // Reel r shows the bonus symbol 8 on its stop line at stop 5 + r; stop 0 shows none.
    void Script(std::vector<int> stops) { ScriptStops("backend_3", std::move(stops)); }
    bool Flag()
    {
        Script({5, 6, 0, 0, 0});
        return Bet(false, 1).second.value("isBonusGame", 0) == 1;
    }
    bool Played(bool freeSpin, int multiplier)
    {
        Script({0, 0, 0, 0, 0});
        return Bet(freeSpin, multiplier).first.value("status", false);
    }

    std::string token;
};

TEST_F(PickACoinBackend, EveryGameOfTheRouteIsServedAndTwoBonusSymbolsFlag)
{
    for (const char* code :
         {"quendrilo", "ibrond-velsu-quenza", "kelmira-sotrivo", "oskival-nurbeth", "gundrel-pirvane"}) {
        SCOPED_TRACE(code);
        Script({5, 0, 0, 0, 0});
        const auto [bet, one] = Bet(false, 1, code);
        EXPECT_EQ(bet.value("status", false), true);
        EXPECT_EQ(one.value("isBonusGame", -1), 0);
        Script({5, 6, 0, 0, 0});
        EXPECT_EQ(Bet(false, 1, code).second.value("isBonusGame", -1), 1);
    }
}

TEST_F(PickACoinBackend, OnlyAPlausibleClaimAfterAFlagIsPlayed)
{
    struct Case {
        const char* name;
        bool flagged;
        int multiplier;
        // Free spins claimed at the multiplier, and how many of them are played.
        int claims;
        int played;
    };
    const Case cases[] = {
        {"no flag: no free spin", false, 2, 1, 0},     {"ten at 5x, the most a 5x coin gives", true, 5, 11, 10},
        {"a hundred at 2x", true, 2, 101, 100},        {"one super-round spin", true, 300, 2, 1},
        {"a multiplier no coin gives", true, 3, 1, 0}, {"a super round past 500", true, 600, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Played(false, 1)) << "a paid spin ends any claim left";
        if (c.flagged) {
            ASSERT_TRUE(Flag());
        }
        int played = 0;
        for (int i = 0; i < c.claims; ++i) played += Played(true, c.multiplier) ? 1 : 0;
        EXPECT_EQ(played, c.played);
    }
}

TEST_F(PickACoinBackend, TheMultiplierHoldsThroughTheRoundAndANewFlagStartsANewClaim)
{
    ASSERT_TRUE(Flag());
    ASSERT_TRUE(Played(true, 5));
    EXPECT_FALSE(Played(true, 2)) << "the multiplier changed";
    EXPECT_FALSE(Played(false, 5)) << "a paid spin claims no multiplier";
    ASSERT_TRUE(Flag());
    EXPECT_TRUE(Played(true, 200)) << "the new pick's super round";
    EXPECT_FALSE(Played(true, 200));
}

} // namespace
