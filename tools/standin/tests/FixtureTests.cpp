#include "tools/standin/tests/StandinTestSupport.h"

#include <set>

namespace {

TEST(Fixture, DefaultFixtureHoldsPlayersAndEveryGame)
{
    Standin::StandinState state;
    auto loaded = state.LoadFixtureFile(StandinTest::SourceDir() + "/tools/standin/fixtures/default.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    state.With([](Standin::StateData& data) {
        EXPECT_GE(data.players.size(), 3u);
        EXPECT_EQ(data.wheel.size(), 24u);
        EXPECT_EQ(data.sharedJackpots.size(), 4u);
        std::set<std::string> categories;
        std::set<int> ids;
        int withMainBundle = 0;
        for (const Standin::Game& g : data.games) {
            categories.insert(g.category);
            EXPECT_TRUE(ids.insert(g.id).second) << g.uniqueCode;
            withMainBundle += !g.files.empty() && g.files[0].type == "android-main-bundle";
        }
        EXPECT_EQ(withMainBundle, 41) << "the 41 games of the system";
        EXPECT_EQ(categories, (std::set<std::string>{"slots", "keno", "fish"}));
        EXPECT_NE(data.FindByCode("11000001"), nullptr);
        EXPECT_NE(data.FindByCode("22000001"), nullptr);
        EXPECT_EQ(data.backendRoutes.at("11"), "server11");
        EXPECT_EQ(data.backendRoutes.at("22"), "server22");
    });
}

TEST(Fixture, RefusesBadFixturesNamingThePlace)
{
    struct Case { const char* name; const char* text; const char* expected; };
    const Case cases[] = {
        {"not JSON", "[", "not a JSON object"},
        {"player without code", R"({"players":[{"user_id":1}]})", "players[0].access_code is missing"},
        {"code twice", R"({"players":[{"access_code":"1","user_id":1},{"access_code":"1","user_id":2}]})",
         "players[1].access_code is used twice"},
        {"wrong type", R"({"players":[{"access_code":"1","user_id":1,"balance":"lots"}]})", "players[0].balance has the wrong type"},
        {"bad message type", R"({"messages":[{"id":1,"type":3}]})", "messages[0].type"},
        {"game without code", R"({"games":[{"id":1,"name":"x","category":"slots"}]})", "games[0].unique_code is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Standin::StandinState state;
        auto loaded = state.LoadFixture(c.text, "f.json");
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(c.expected), std::string::npos) << loaded.ErrorMessage();
        EXPECT_NE(loaded.ErrorMessage().find("f.json"), std::string::npos);
    }
}

TEST(Fixture, MoneyIsKeptInEntriesAndWheelTimesCountBackFromNow)
{
    Standin::StandinState state;
    state.SetNow(1'000'000);
    ASSERT_TRUE(state.LoadFixture(R"({"players":[{"access_code":"1","user_id":1,"balance":0.1,"win_balance":12.346,
                                   "last_wheel_bet_hours_ago":1.5}]})", "f").Ok());
    state.With([](Standin::StateData& data) {
        EXPECT_EQ(data.players[0].balance, 10);
        EXPECT_EQ(data.players[0].winBalance, 1235);
        EXPECT_EQ(data.players[0].lastWheelBet, 1'000'000 - 5400);
    });
}

} // namespace
